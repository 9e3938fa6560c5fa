/*
 * Changes the stored options and makes the change felt. Options edited on the panel, by button or
 * slider, go through change, which stores them, applies them to the engine and the HUDs and
 * refreshes the labels. The stored settings are the shared state, read afresh by each step.
 * Options_Hud_Script records positions and colours once at creation and works out each later
 * layout from those records, so switching back and forth does not drift.
 */
#include "game/options/Options_Script.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/core/World.h"
#include "engine/services/Quality.h"
#include "engine/services/Vibration.h"
#include "game/Phrases.h"
#include "game/options/PlayerOptions.h"

namespace bs::game {
namespace {

// A label the scene did not set is skipped, so a panel need not have them all.
void show(const ComponentRef<Text>& label, const Phrase& words,
          std::vector<std::string> args = {}) {
  if (label) label->setPhrase(words, std::move(args));
}

// A slider's value as a stored volume: a whole step from 0 to 100.
int volumeOf(const Slider& slider) {
  // Rounded to whole steps before the multiplication: with a step of 10, a slider at 47 is 4.7
  // steps, becomes 5 and gives 50.
  const float steps = std::round(slider.value() / PlayerOptions::kVolumeStep);
  return std::clamp(static_cast<int>(steps) * PlayerOptions::kVolumeStep, 0, 100);
}

}  // namespace

template <class Change>
void Options_Script::change(Change&& f) {
  // A fresh read, so that the write below does not put back an old value of an option changed
  // elsewhere, such as the sound by Sound_Toggle_Script.
  PlayerOptions o = PlayerOptions::read(world().settings());
  f(o);
  // Must come before the HUDs and the labels, which read the settings for themselves and would
  // otherwise show the old values.
  o.write(world().settings());
  o.apply(world());
  Options_Hud_Script::applyAll(world());
  showLabels();
}

void Options_Script::showLabels() {
  const PlayerOptions o = PlayerOptions::read(world().settings());
  using namespace phrases;
  show(LeftHanded_Text, o.leftHanded ? kLeftHandedOn : kLeftHandedOff);
  show(Music_Text, kMusic, {std::to_string(o.musicVolume)});
  show(Effects_Text, kEffects, {std::to_string(o.effectsVolume)});
  // Puts the slider on the stored step, so a handle dragged to 47 settles at 50 and the next
  // onUpdate finds nothing changed.
  if (Music_Slider) Music_Slider->setValue(static_cast<float>(o.musicVolume));
  if (Effects_Slider) Effects_Slider->setValue(static_cast<float>(o.effectsVolume));
  // A device without vibration says so whatever the option holds; the stored choice is kept.
  show(Vibration_Text, !world().vibration().available() ? kVibrationNone
                       : o.vibration                    ? kVibrationOn
                                                        : kVibrationOff);
  show(ReducedMotion_Text, o.reducedMotion ? kReducedMotionOn : kReducedMotionOff);
  show(HighContrast_Text, o.highContrast ? kHighContrastOn : kHighContrastOff);
  show(FrameRate_Text, o.showFrameRate ? kFrameRateShown : kFrameRateHidden);
  show(AutoFire_Text, o.autoFire ? kAutoFireOn : kAutoFireOff);
  show(ColourSafe_Text, o.colourSafe ? kColourSafeOn : kColourSafeOff);
  show(Captions_Text, o.captions ? kCaptionsOn : kCaptionsOff);
  show(InterfaceSize_Text, kInterfaceSize, {std::to_string(o.interfaceSize)});
  show(Quality_Text, o.quality.empty() ? kQualityAutomatic : qualityLevel(o.quality).phrase());
}

void Options_Script::onUpdate() {
  const PlayerOptions o = PlayerOptions::read(world().settings());
  // The sliders are polled. A missing one stands for its own stored volume and so can never cause
  // a change.
  const int music = Music_Slider ? volumeOf(*Music_Slider) : o.musicVolume;
  const int effects = Effects_Slider ? volumeOf(*Effects_Slider) : o.effectsVolume;
  if (music != o.musicVolume || effects != o.effectsVolume) {
    change([&](PlayerOptions& changed) {
      changed.musicVolume = music;
      changed.effectsVolume = effects;
      changed.sound = true;  // a volume turned is a volume to be heard
    });
  }
}

// The pointer to member picks the option, so one function serves all the on/off options of the
// panel.
void Options_Script::toggle(bool PlayerOptions::*option) {
  change([option](PlayerOptions& o) { o.*option = !(o.*option); });
}

void Options_Script::Options_Open() { object().setActive(true); }
void Options_Script::Options_Close() { object().setActive(false); }

void Options_Script::LeftHanded_Toggle() { toggle(&PlayerOptions::leftHanded); }
void Options_Script::Vibration_Toggle() { toggle(&PlayerOptions::vibration); }
void Options_Script::ReducedMotion_Toggle() { toggle(&PlayerOptions::reducedMotion); }
void Options_Script::HighContrast_Toggle() { toggle(&PlayerOptions::highContrast); }
void Options_Script::Quality_Next() {
  // Automatic, then each level from the lowest up, then automatic again.
  const QualitySettings& q = world().quality();
  change([&q](PlayerOptions& o) {
    // Automatic is the empty name, for which find has to give -1, so that next is 0, the lowest
    // level. With three presets the last gives 3, which is out of range and leads back to the
    // empty name.
    const std::size_t next = static_cast<std::size_t>(q.find(o.quality) + 1);
    o.quality = next < q.presets().size() ? q.presets()[next].name : std::string();
  });
}

void Options_Script::FrameRate_Toggle() { toggle(&PlayerOptions::showFrameRate); }

void Options_Script::Language_Next() { nextLanguage(world()); }
void Options_Script::AutoFire_Toggle() { toggle(&PlayerOptions::autoFire); }
void Options_Script::ColourSafe_Toggle() { toggle(&PlayerOptions::colourSafe); }
void Options_Script::Captions_Toggle() { toggle(&PlayerOptions::captions); }

void Options_Script::InterfaceSize_Next() {
  change([](PlayerOptions& o) {
    const auto& sizes = PlayerOptions::kInterfaceSizes;
    const auto at = std::find(std::begin(sizes), std::end(sizes), o.interfaceSize);
    // The end checks keep at[1] inside the array: the last size, and a stored size that is not in
    // the list, both go to the first.
    o.interfaceSize = at == std::end(sizes) || at + 1 == std::end(sizes) ? sizes[0] : at[1];
  });
}

void Sound_Toggle_Script::Sound_Toggle() {
  // Repeats the steps of change except the HUD's, whose apply looks only at handedness and the two
  // colour options.
  PlayerOptions o = PlayerOptions::read(world().settings());
  o.sound = !o.sound;
  o.write(world().settings());
  o.apply(world());
  showLabel();
}

void Sound_Toggle_Script::showLabel() {
  show(Label,
       PlayerOptions::read(world().settings()).sound ? phrases::kSoundOn : phrases::kSoundOff);
}

// Keeps the laid-out size before onUpdate can shrink it to 0; the label returns to this size when
// shown.
void FrameRateLabel_Script::onStart() {
  if (const Rect* r = object().get<Rect>()) {
    width_ = r->width();
    height_ = r->height();
  }
}

void FrameRateLabel_Script::onUpdate() {
  Rect* r = object().get<Rect>();
  if (!r) return;
  const bool shown = PlayerOptions::read(world().settings()).showFrameRate;
  // Hidden by a size of 0 rather than by deactivating the object, which would stop these updates
  // and leave nothing to notice the option coming back on.
  const float width = shown ? width_ : 0.0f;
  const float height = shown ? height_ : 0.0f;
  if (r->width() != width) r->setWidth(width);
  if (r->height() != height) r->setHeight(height);
}

// Records first and applies last. Handed controls are gathered by group, each group gets its
// mirrored positions, and then the colours of the whole tree are noted.
void Options_Hud_Script::onCreate() {
  struct Member {
    Rect* rect;
    float low, high;  // its extent along x from its anchor
  };
  std::map<int, std::vector<Member>> groups;
  for (const HandedControl& control : kHandedControls) {
    Object* o = object().find(control.name);
    Rect* r = o ? o->get<Rect>() : nullptr;
    // A control stretched along x spans the sides already, and keeps its place.
    if (!r || r->anchorMin().x != r->anchorMax().x) continue;
    const float x = r->position().x;
    const float pivot = r->pivot().x;
    // With x 100, pivot 0.5 and width 40 the extent is 80 to 120. Working from extents lets the
    // mirroring leave pivots alone.
    groups[control.group].push_back({r, x - pivot * r->width(), x + (1 - pivot) * r->width()});
  }
  for (const auto& entry : groups) {
    // Never empty, as a group comes into being when its first member is added, so front() is
    // valid.
    const std::vector<Member>& members = entry.second;
    const bool shareAnchor = std::all_of(members.begin(), members.end(), [&](const Member& m) {
      return m.rect->anchorMin() == members.front().rect->anchorMin();
    });
    float low = members.front().low, high = members.front().high;
    for (const Member& m : members) {
      low = std::min(low, m.low);
      high = std::max(high, m.high);
    }
    // Extents 80 to 120 and 130 to 150 with a shared anchor give a shift of -230, so they land at
    // -150 to -110 and -100 to -80: the group is mirrored as a block and its members keep their
    // order from left to right.
    for (const Member& m : members) {
      // Mirrored as a group, or alone when the group's members hang from different corners.
      const float shift = shareAnchor ? -(low + high) : -(m.low + m.high);
      handed_.push_back({ComponentRef<Rect>(m.rect), m.rect->anchorMin(), m.rect->anchorMax(),
                         m.rect->position(), m.rect->position().x + shift});
    }
  }
  // Everything the HUD shows, active or not: a panel shown later is in contrast too.
  auto collect = [this](auto& self, Object& o) -> void {
    std::optional<Color> safe;
    if (const auto* look = o.get<ColourSafe_Look>()) safe = look->color;
    if (auto* t = o.get<Text>())
      coloured_.push_back({ComponentRef<Text>(t), {}, {}, t->color(), safe});
    if (auto* i = o.get<Image>()) {
      coloured_.push_back({{}, ComponentRef<Image>(i), {}, i->color(), safe});
    }
    // An icon is recorded only if it has a colour-safe colour, since high contrast does not touch
    // icons.
    if (auto* i = o.get<Icon>(); i && safe) {
      coloured_.push_back({{}, {}, ComponentRef<Icon>(i), i->color(), safe});
    }
    for (const auto& child : o.children()) self(self, *child);
  };
  collect(collect, object());
  // Has to follow the recording: it moves and recolours the same objects, and records taken
  // afterwards would hold changed values as the originals.
  apply();
}

void Options_Hud_Script::apply() {
  const PlayerOptions o = PlayerOptions::read(world().settings());
  if (o.leftHanded != leftHanded_) {
    leftHanded_ = o.leftHanded;
    for (const Placed& p : handed_) {
      if (!p.rect) continue;
      if (leftHanded_) {
        // An anchor at x 0 goes to 1 and the other way round; leftHandedX is the offset from that
        // mirrored anchor.
        p.rect->setAnchors({1 - p.anchorMax.x, p.anchorMin.y}, {1 - p.anchorMin.x, p.anchorMax.y});
        p.rect->setPosition({p.leftHandedX, p.position.y});
      } else {
        p.rect->setAnchors(p.anchorMin, p.anchorMax);
        p.rect->setPosition(p.position);
      }
    }
  }
  // Colours change only when an option does, so that colours the game sets meanwhile stay.
  if (o.highContrast != contrast_ || o.colourSafe != colourSafe_) {
    contrast_ = o.highContrast;
    colourSafe_ = o.colourSafe;
    recolour();
  }
}

void Options_Hud_Script::recolour() {
  for (const Coloured& c : coloured_) {
    // The colour without high contrast: the colour-safe one if that option is on and the object
    // has one, else the recorded one.
    const Color own = colourSafe_ && c.safe ? *c.safe : c.color;
    if (c.text) c.text->setColor(contrast_ ? kContrastText : own);
    if (c.icon) c.icon->setColor(own);
    if (c.image) {
      // Judged by the recorded alpha, not the current one, which high contrast may already have
      // raised. An opaque image with no colour-safe colour is never written to.
      const bool seeThrough = c.color.a < 1.0f;
      const Color back{kContrastBack.r, kContrastBack.g, kContrastBack.b,
                       std::max(kContrastBack.a, c.color.a)};
      if (seeThrough || c.safe) c.image->setColor(contrast_ && seeThrough ? back : own);
    }
  }
}

void Options_Hud_Script::applyAll(World& world) {
  // Gathered first and applied afterwards, so that nothing is changed while the world is being
  // walked.
  std::vector<Options_Hud_Script*> all;
  world.visit([&](Object& o) {
    if (auto* h = o.get<Options_Hud_Script>(); h && o.activeInScene()) all.push_back(h);
    return false;
  });
  for (Options_Hud_Script* h : all) h->apply();
}

}  // namespace bs::game
