/*
 * Turns each button press into one cycle of reading, changing, storing and applying the options,
 * after which the active appliers redo their layout and colours. The panel keeps no copy of the
 * options, so the settings store is the state that both classes share. An applier records
 * placements and colours at creation, and each later pass computes from those records and not from
 * what is on screen, so repeated passes do not add up.
 */
#include "game/menus/Options_Script.h"

#include <algorithm>
#include <cctype>

#include "engine/core/World.h"

namespace bs::game {
namespace {

const char* onOff(bool on) { return on ? "ON" : "OFF"; }

void show(const ComponentRef<Text>& label, const std::string& text) {
  if (label) label->setText(text);
}

std::string upper(std::string s) {
  // toupper is undefined for negative values other than EOF, so a plain char goes through unsigned
  // char first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

template <class Change>
void Options_Script::change(Change&& f) {
  // The write has to come before applyAll and showLabels, because both read the options back from
  // the settings.
  PlayerOptions o = PlayerOptions::read(world().settings());
  f(o);
  o.write(world().settings());
  o.apply(world());
  Options_Apply_Script::applyAll(world());
  showLabels();
}

void Options_Script::showLabels() {
  const PlayerOptions o = PlayerOptions::read(world().settings());
  show(LeftHanded_Text, std::string("LEFT-HANDED: ") + onOff(o.leftHanded));
  show(Music_Text, "MUSIC: " + std::to_string(o.musicVolume) + "%");
  show(Effects_Text, "EFFECTS: " + std::to_string(o.effectsVolume) + "%");
  show(Vibration_Text, world().vibration().available()
                           ? std::string("VIBRATION: ") + onOff(o.vibration)
                           : std::string("VIBRATION: NOT ON THIS DEVICE"));
  show(ReducedMotion_Text, std::string("REDUCED MOTION: ") + onOff(o.reducedMotion));
  show(HighContrast_Text, std::string("HIGH-CONTRAST HUD: ") + onOff(o.highContrast));
  const QualitySettings& q = world().quality();
  // A stored level past the last preset shows the last preset's name, the same cap that
  // PlayerOptions::apply uses: with 3 presets, level 5 shows preset 2.
  show(Quality_Text,
       "QUALITY: " +
           (o.quality < 0
                ? std::string("AUTOMATIC")
                : upper(q.presets()[static_cast<std::size_t>(std::min(o.quality, q.count() - 1))]
                            .name)));
}

void Options_Script::Options_Open() { object().setActive(true); }
void Options_Script::Options_Close() { object().setActive(false); }

void Options_Script::LeftHanded_Toggle() {
  change([](PlayerOptions& o) { o.leftHanded = !o.leftHanded; });
}
void Options_Script::Music_Down() {
  change([](PlayerOptions& o) {
    // Stops at 0: a volume of 5 goes down to 0, not to -5.
    o.musicVolume = std::max(0, o.musicVolume - PlayerOptions::kVolumeStep);
  });
}
void Options_Script::Music_Up() {
  change([](PlayerOptions& o) {
    o.musicVolume = std::min(100, o.musicVolume + PlayerOptions::kVolumeStep);
  });
}
void Options_Script::Effects_Down() {
  change([](PlayerOptions& o) {
    o.effectsVolume = std::max(0, o.effectsVolume - PlayerOptions::kVolumeStep);
  });
}
void Options_Script::Effects_Up() {
  change([](PlayerOptions& o) {
    o.effectsVolume = std::min(100, o.effectsVolume + PlayerOptions::kVolumeStep);
  });
}
void Options_Script::Vibration_Toggle() {
  change([](PlayerOptions& o) { o.vibration = !o.vibration; });
}
void Options_Script::ReducedMotion_Toggle() {
  change([](PlayerOptions& o) { o.reducedMotion = !o.reducedMotion; });
}
void Options_Script::HighContrast_Toggle() {
  change([](PlayerOptions& o) { o.highContrast = !o.highContrast; });
}
void Options_Script::Quality_Next() {
  const int levels = world().quality().count();
  // With 3 levels, presses run through -1, 0, 1, 2 and back to -1.
  change([levels](PlayerOptions& o) { o.quality = o.quality + 1 >= levels ? -1 : o.quality + 1; });
}

void Options_Apply_Script::onCreate() {
  for (std::string_view name : kHandedControls) {
    Object* o = object().find(name);
    Rect* r = o ? o->get<Rect>() : nullptr;
    if (r)
      handed_.push_back(
          {ComponentRef<Rect>(r), r->anchorMin(), r->anchorMax(), r->pivot(), r->position()});
  }
  // Everything the HUD shows, active or not: a panel shown later is in contrast too.
  auto collect = [this](auto& self, Object& o) -> void {
    if (auto* t = o.get<Text>()) coloured_.push_back({ComponentRef<Text>(t), {}, t->color()});
    if (auto* i = o.get<Image>()) coloured_.push_back({{}, ComponentRef<Image>(i), i->color()});
    for (const auto& child : o.children()) self(self, *child);
  };
  // Colours are recorded only when at least one handed control was found; without one, high
  // contrast recolours nothing through this applier.
  if (!handed_.empty()) collect(collect, object());
  apply();
}

void Options_Apply_Script::apply() {
  const PlayerOptions o = PlayerOptions::read(world().settings());
  o.apply(world());
  for (const Placed& p : handed_) {
    if (!p.rect) continue;
    if (o.leftHanded) {
      // The anchors trade places as well as being mirrored, so that the minimum stays left of the
      // maximum: 0.7 to 0.9 becomes 0.1 to 0.3.
      p.rect->setAnchors({1 - p.anchorMax.x, p.anchorMin.y}, {1 - p.anchorMin.x, p.anchorMax.y});
      p.rect->setPivot({1 - p.pivot.x, p.pivot.y});
      p.rect->setPosition({-p.position.x, p.position.y});
    } else {
      p.rect->setAnchors(p.anchorMin, p.anchorMax);
      p.rect->setPivot(p.pivot);
      p.rect->setPosition(p.position);
    }
  }
  for (const Coloured& c : coloured_) {
    // Starting from the recorded colour means that switching contrast off brings back the
    // original, including an image's partial alpha.
    Color color = c.color;
    if (o.highContrast) {
      color = c.text ? kContrastText : Color{c.color.r, c.color.g, c.color.b, 1.0f};
    }
    if (c.text) c.text->setColor(color);
    if (c.image) c.image->setColor(color);
  }
}

void Options_Apply_Script::applyAll(World& world) {
  std::vector<Options_Apply_Script*> all;
  world.visit([&](Object& o) {
    // An applier that is inactive in the scene is passed over here and keeps its present layout
    // until a later apply.
    if (auto* a = o.get<Options_Apply_Script>(); a && o.activeInScene()) all.push_back(a);
    return false;
  });
  for (auto* a : all) a->apply();
}

}  // namespace bs::game
