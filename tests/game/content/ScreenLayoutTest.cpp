// The shipped interface on every screen shape: phones of 19.5:9 to 21:9, tablets of 4:3 and
// 16:10, with and without safe-area insets. A tour goes through the menus, the stage panel, a
// stage's shop, HUD and panels and the advert overlays at each size, and reads every rectangle
// from the UI system.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apps/common/ShippedTypes.h"
#include "apps/sim/GameRunnerHooks.h"
#include "apps/sim/Runner.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Font.h"
#include "engine/services/Settings.h"
#include "engine/ui/Element.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/LandscapeCard.h"
#include "engine/ui/Languages.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"
#include "game/options/Options_Script.h"
#include "game/options/PlayerOptions.h"
#include "game/shop/Shop_Control_Script.h"

namespace {
using namespace bs;

constexpr float kTolerance = 0.5f;  // pixels or canvas units

// One object with visible elements, as laid out.
struct Laid {
  bool control = false;
  bool coversScreen = false;  // it or a rectangle above it ignores the safe area
  ScreenRect pixels;
  ScreenRect units;  // relative to the safe area's bottom-left corner, in its canvas's units
  glm::vec2 safeUnits{0.0f};  // the safe area's size in those units
  float textPixels = 0.0f;    // a label's line height in pixels (0: no label)
  std::string text;           // the label's text, in its canvas units' size below
  float textUnits = 0.0f;
  std::string shown;  // the label's words as the player reads them, in the language in use
  FontFace face = FontFace::Body;
  TextAlign align = TextAlign::Center;
  bool forFingers = false;  // a control a finger works (a slider that only shows is not)
  bool covered = false;     // a control under a panel's backdrop, out of a finger's reach
  // For a row of a grid in pages (which has more rows a page on more room): the panel the grid
  // is on, whose own controls are the ones the row must keep clear of.
  std::string pagedOn;
};
using Snapshot = std::map<std::string, Laid>;  // by object path
using Tour = std::vector<std::pair<std::string, Snapshot>>;

bool inside(const ScreenRect& r, const ScreenRect& area) {
  return r.min.x >= area.min.x - kTolerance && r.min.y >= area.min.y - kTolerance &&
         r.max.x <= area.max.x + kTolerance && r.max.y <= area.max.y + kTolerance;
}

bool coversScreen(const Object& o) {
  for (const Object* p = &o; p; p = p->parent()) {
    const Rect* rect = p->get<Rect>();
    if (rect && rect->ignoresSafeArea()) return true;
  }
  return false;
}

Snapshot snapshot(World& world) {
  const UiSystem& ui = *world.system<UiSystem>();
  const ScreenRect safe = ui.safeArea();
  Snapshot out;
  // What takes pointers and is no control, by where it is drawn: a panel's backdrop.
  std::vector<std::pair<std::size_t, ScreenRect>> panels;
  const std::vector<UiSystem::Drawn> drawn = ui.placedDrawList();
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i].element->raycastTarget() && !drawn[i].control) {
      panels.emplace_back(i, drawn[i].pixels);
    }
  }
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const UiElement* e = drawn[i].element;
    const Object& o = e->object();
    Laid& laid = out[o.path()];
    laid.control = laid.control || dynamic_cast<const Control*>(e) != nullptr;
    laid.coversScreen = coversScreen(o);
    if (const Object* grid = o.parent(); grid && grid->get<GridLayout>() && grid->parent()) {
      laid.pagedOn = grid->parent()->path() + "/";
    }
    const Placement p = placementOf(o);
    laid.pixels = p.pixels();
    const glm::vec2 origin = safe.min / p.scale;
    laid.units = {p.units.min - origin, p.units.max - origin};
    laid.safeUnits = safe.size() / p.scale;
    const auto* slider = dynamic_cast<const Slider*>(e);
    laid.forFingers = laid.forFingers || (dynamic_cast<const Control*>(e) != nullptr &&
                                          (!slider || slider->interactable()));
    laid.covered = std::any_of(panels.begin(), panels.end(), [&](const auto& panel) {
      return panel.first > i && inside(laid.pixels, panel.second);
    });
    if (const auto* text = dynamic_cast<const Text*>(e); text && !text->text().empty()) {
      laid.textPixels = text->size() * p.scale;
      laid.text = text->text();
      laid.textUnits = text->size();
      laid.shown = text->shown();
      laid.face = text->font() == "display" ? FontFace::Display : FontFace::Body;
      laid.align = text->alignment();
    }
  }
  return out;
}

// Plays through the screens a player meets, at one screen size, and lays out each.
class Tourist {
 public:
  // `language`: the option's value, 0 for the game's own words.
  Tourist(const TypeRegistry& types, glm::vec2 screen, Insets insets, bool leftHanded = false,
          int interfaceSize = 100, int language = 0) {
    game::resetGameStatics();
    RunnerOptions options;
    options.assetsDir = BROADSIDE_ASSETS_DIR;
    options.seed = 5;
    options.echoLog = false;
    options.screenSize = screen;
    // Stored on disk, so that the stage panel shows the best run the tour leaves.
    static int tourists = 0;
    settingsDir_ =
        std::filesystem::temp_directory_path() /
        ("broadside-layout-" + std::to_string(::getpid()) + "-" + std::to_string(++tourists));
    std::filesystem::remove_all(settingsDir_);
    options.settingsDir = settingsDir_;
    runner_ = std::make_unique<Runner>(types, gameRunnerHooks(), options, out_, err_);
    runner_->openWorld();
    ui().setInsets(insets);
    if (leftHanded) world().settings().set(std::string(game::PlayerOptions::kLeftHanded), 1);
    world().settings().set(std::string(game::PlayerOptions::kInterfaceSize), interfaceSize);
    // The frame-rate label too, which the options show, so that it is laid out with the rest.
    world().settings().set(std::string(game::PlayerOptions::kShowFrameRate), 1);
    world().settings().set(std::string(game::PlayerOptions::kLanguage), language);
    game::applyLanguage(world());
  }
  ~Tourist() {
    runner_.reset();
    game::resetGameStatics();
    std::filesystem::remove_all(settingsDir_);
  }

  Tour tour() {
    enter("TQD_MainMenu");
    see("main menu cover", "Menu/Cover");
    until("Menu/Story", true);
    until("Menu/Cover", false);
    see("main menu story", "Menu/Story/Skip");
    tap("Menu/Story/Skip");
    until("Menu/Story", false);
    see("main menu", "Menu/Play");
    tap("Menu/Options");
    see("options", "Menu/Options_Panel/Options_Back");
    // The rest of the rows, where they take more than one page.
    if (object("Menu/Options_Panel/Options_More").activeInScene()) {
      tap("Menu/Options_Panel/Options_More");
    }
    see("options, last page", "Menu/Options_Panel/Options_Back");
    tap("Menu/Options_Panel/Options_Back");

    enter("TQD_PanelStages");
    until("Panel/Fade_In", false);
    see("stage panel", "Panel/1");
    tap("Panel/Promo");
    see("promotion", "Panel/Promo_Panel/Close");

    enter("2");
    see("shop", "Kit/HUD/ShopControl/Shop/Return_Button");
    wait(1.0);  // the rewarded advert loads
    tap("Kit/HUD/ShopControl/Shop/Reward_Button");
    until("AdvertOverlay", true);
    see("rewarded advert", "AdvertOverlay/AdvertCountdown");
    until("AdvertOverlay", false);
    tap("Kit/HUD/ShopControl/Shop/Return_Button");
    see("in play", "Kit/HUD/Shot_Button");
    tap("Kit/HUD/Pause_Button");
    see("paused", "Kit/HUD/Paused_Menu/Options");
    tap("Kit/HUD/Paused_Menu/Options");
    see("options in a stage", "Kit/HUD/Options_Panel/Options_Back");
    tap("Kit/HUD/Options_Panel/Options_Back");
    tap("Kit/HUD/Play_Button");
    tap("Kit/HUD/Back_Button");
    until("Kit/HUD/ReturnPlayPanel", true);
    see("game over", "Kit/HUD/ReturnPlayPanel/Menu");
    if (until("AdvertOverlay", true, 5.0, false))
      see("interstitial advert", "AdvertOverlay/AdvertClose");

    enter("4");
    // With the crossbow, whose turn buttons show beside the shot button.
    world()
        .findFirstWithType("Shop_Control_Script")
        ->get<game::Shop_Control_Script>()
        ->Canon02Buy(nullptr);
    tap("Kit/HUD/ShopControl/Shop/Return_Button");
    see("boss stage in play", "Kit/HUD/Boss_Health");
    object("Kit/HUD/GameCompletedPanel").setActive(true);
    runner_->runFrame();
    see("stage completed", "Kit/HUD/GameCompletedPanel/Menu");

    enter("TQD_PanelStages");
    until("Panel/Fade_In", false);
    see("stage panel with a best run", "Panel/Best_1");
    return std::move(tour_);
  }

  UiSystem& ui() { return *runner_->world().system<UiSystem>(); }
  World& world() { return runner_->world(); }
  void enter(const std::string& scene) {
    ASSERT_TRUE(runner_->requestScene(scene)) << err_.str();
    runner_->runFrame();  // the load takes effect at its end
    runner_->runFrame();  // and the scene's start hooks run in the next
  }
  Object& object(const std::string& path) {
    Object* o = Runner::resolve(world(), path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }

 private:
  // Lays out the screen as it is now; `shows` is what makes it the state it is named.
  void see(const std::string& state, const std::string& shows) {
    tour_.emplace_back(state, snapshot(world()));
    EXPECT_TRUE(tour_.back().second.count(shows)) << state << " does not show " << shows;
  }
  void tap(const std::string& path) {
    until(path, true, 10.0);
    EXPECT_TRUE(ui().click(object(path))) << path << " is not on screen";
    runner_->runFrame();
    runner_->runFrame();
  }
  void wait(double seconds) {
    for (double t = 0; t < seconds; t += runner_->frameTime()) runner_->runFrame();
  }
  // Runs frames until the object is (in)active in the scene; false when it does not come to it.
  bool until(const std::string& path, bool active, double seconds = 40.0, bool required = true) {
    for (double t = 0; t < seconds; t += runner_->frameTime()) {
      const Object* o = Runner::resolve(world(), path);
      if ((o && o->activeInScene()) == active) return true;
      runner_->runFrame();
    }
    if (required) ADD_FAILURE() << path << " never became " << (active ? "active" : "inactive");
    return false;
  }

  std::filesystem::path settingsDir_;
  std::ostringstream out_, err_;
  std::unique_ptr<Runner> runner_;
  Tour tour_;
};

bool overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.min.x < b.max.x - kTolerance && b.min.x < a.max.x - kTolerance &&
         a.min.y < b.max.y - kTolerance && b.min.y < a.max.y - kTolerance;
}

// Pairs of controls a finger could reach that overlap (one under a panel is out of reach).
std::set<std::pair<std::string, std::string>> overlappingControls(const Snapshot& s) {
  const auto reachable = [](const Laid& e) { return e.control && !e.covered; };
  std::set<std::pair<std::string, std::string>> out;
  for (auto a = s.begin(); a != s.end(); ++a) {
    for (auto b = std::next(a); b != s.end(); ++b) {
      // A panel's paged rows over what the panel covers are not in each other's way.
      const auto beside = [](const auto& row, const auto& other) {
        return row.second.pagedOn.empty() || other.first.rfind(row.second.pagedOn, 0) == 0;
      };
      if (!beside(*a, *b) || !beside(*b, *a)) continue;
      if (reachable(a->second) && reachable(b->second) &&
          overlap(a->second.pixels, b->second.pixels)) {
        out.emplace(a->first, b->first);
      }
    }
  }
  return out;
}

// Along one axis of the reference layout: an element wholly on one side of the centre line
// belongs to that side's edge and keeps its distance from it; one across the centre line keeps
// its offset from it. An element of a group centred on the screen (a panel's columns of rows)
// keeps its offset from the centre line wherever it lies.
void expectKeepsItsEdge(float refMin, float refMax, float refSafe, float min, float max, float safe,
                        const char* axis) {
  const float offCentre = (min + max - safe) / 2 - (refMin + refMax - refSafe) / 2;
  if (std::abs(offCentre) <= kTolerance) return;
  if (refMax <= refSafe / 2 + kTolerance) {
    EXPECT_NEAR(min, refMin, kTolerance) << "off its " << axis << " low edge";
  } else if (refMin >= refSafe / 2 - kTolerance) {
    EXPECT_NEAR(safe - max, refSafe - refMax, kTolerance) << "off its " << axis << " high edge";
  } else {
    ADD_FAILURE() << "off the centre line across " << axis << " by " << offCentre;
  }
}

// Every element on screen and inside the safe area, and no two controls overlapping that do not
// on the reference tour; with `edges`, each control also keeps its edge of the reference layout
// (not at another interface size, where the same screen shows fewer canvas units).
void expectFits(const Tour& reference, const Tour& tour, glm::vec2 screen, bool edges = true) {
  ASSERT_EQ(tour.size(), reference.size());
  for (std::size_t i = 0; i < tour.size(); ++i) {
    const auto& [state, laid] = tour[i];
    const Snapshot& ref = reference[i].second;
    SCOPED_TRACE(state);
    ASSERT_EQ(state, reference[i].first);
    ASSERT_FALSE(laid.empty());
    const ScreenRect whole{glm::vec2(0.0f), screen};
    for (const auto& [path, e] : laid) {
      SCOPED_TRACE(path);
      EXPECT_TRUE(inside(e.pixels, whole)) << "off screen";
      if (!e.coversScreen) {
        EXPECT_TRUE(inside(e.units, {glm::vec2(0.0f), e.safeUnits})) << "outside the safe area";
      }
      // A control over the whole screen (the cover a tap takes away) has no edge to keep, nor
      // has a row of a grid in pages: the grid lays as many rows a page as the room takes, so a
      // row's place (and its page) follow the screen; the grid itself keeps its edges.
      if (!edges || !e.control || e.coversScreen || !e.pagedOn.empty()) continue;
      const auto at = ref.find(path);
      ASSERT_NE(at, ref.end()) << "a control the reference screen does not show";
      const Laid& r = at->second;
      expectKeepsItsEdge(r.units.min.x, r.units.max.x, r.safeUnits.x, e.units.min.x, e.units.max.x,
                         e.safeUnits.x, "x");
      expectKeepsItsEdge(r.units.min.y, r.units.max.y, r.safeUnits.y, e.units.min.y, e.units.max.y,
                         e.safeUnits.y, "y");
    }
    const auto before = overlappingControls(ref);
    for (const auto& pair : overlappingControls(laid)) {
      EXPECT_TRUE(before.count(pair)) << pair.first << " overlaps " << pair.second;
    }
  }
}

// Phones at their own pixel density (CSS pixels are the browser's; a phone's density is its
// device pixels to one), and a tablet (1180x820 CSS pixels at two).
struct Phone {
  glm::vec2 pixels;
  float density;
};
const Phone kPhones[] = {{{2400, 1080}, 2.625f},
                         {{2340, 1080}, 3.0f},
                         {{2560, 1080}, 3.0f},
                         {{1920, 1080}, 3.0f},
                         {{2960, 1440}, 4.0f}};
constexpr glm::vec2 kTablet{2360, 1640};

class ScreenLayout : public ::testing::Test {
 protected:
  ScreenLayout() { registerShippedTypes(types); }
  Tour tourAt(glm::vec2 screen, Insets insets = {}, bool leftHanded = false,
              int interfaceSize = 100, int language = 0) {
    return Tourist(types, screen, insets, leftHanded, interfaceSize, language).tour();
  }
  TypeRegistry types;
};

TEST_F(ScreenLayout, EveryControlStaysOnScreenAtItsEdgeAndClearOfTheOthers) {
  const glm::vec2 reference{1280, 720};
  const Tour ref = tourAt(reference);
  expectFits(ref, ref, reference);  // the reference screen itself: all on screen
  for (const glm::vec2 screen :
       {glm::vec2{1920, 1080}, glm::vec2{2400, 1080}, glm::vec2{2560, 1080}, glm::vec2{2048, 1536},
        glm::vec2{1280, 800}, glm::vec2{2960, 1440}, kTablet}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    expectFits(ref, tourAt(screen), screen);
  }
}

TEST_F(ScreenLayout, ControlsKeepInsideTheSafeArea) {
  // A phone in landscape: the notch on the left, rounded corners, the home bar at the bottom.
  const Tour ref = tourAt({1280, 720});
  expectFits(ref, tourAt({2400, 1080}, {132, 48, 63, 20}), {2400, 1080});
}

// Left-handed: the pad and the firing hand's controls change sides, on every screen and inside
// the safe area; every other control stays where it was, and no control comes to overlap
// another.
TEST_F(ScreenLayout, LeftHandedThePadAndTheShotButtonChangeSidesAndTheRestStays) {
  const glm::vec2 reference{1280, 720};
  const Tour right = tourAt(reference);
  const Tour left = tourAt(reference, {}, true);
  expectFits(left, left, reference);
  for (const glm::vec2 screen :
       {glm::vec2{1920, 1080}, glm::vec2{2400, 1080}, glm::vec2{2560, 1080}, glm::vec2{2048, 1536},
        glm::vec2{1280, 800}, glm::vec2{2960, 1440}}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    expectFits(left, tourAt(screen, {}, true), screen);
  }
  expectFits(left, tourAt({2400, 1080}, {132, 48, 63, 20}, true), {2400, 1080});

  ASSERT_EQ(left.size(), right.size());
  std::set<std::string> handed;
  for (const auto& control : game::Options_Hud_Script::kHandedControls) {
    handed.insert("Kit/HUD/" + std::string(control.name));
  }
  for (std::size_t i = 0; i < left.size(); ++i) {
    SCOPED_TRACE(left[i].first);
    const Snapshot& l = left[i].second;
    const Snapshot& r = right[i].second;
    for (const auto& [path, e] : l) {
      SCOPED_TRACE(path);
      ASSERT_TRUE(r.count(path)) << "shown left-handed only";
      const Laid& was = r.at(path);
      // The HUD's control that the element belongs to (itself or its label's button).
      const std::string hud = "Kit/HUD/";
      const std::string top =
          path.rfind(hud, 0) == 0 ? path.substr(0, path.find('/', hud.size())) : path;
      if (!handed.count(top)) {
        for (const glm::vec2 d : {e.units.min - was.units.min, e.units.max - was.units.max}) {
          EXPECT_NEAR(d.x, 0.0f, kTolerance) << "moved";
          EXPECT_NEAR(d.y, 0.0f, kTolerance) << "moved";
        }
      } else if (top == path && top != "Kit/HUD/Left" && top != "Kit/HUD/Right" &&
                 top != "Kit/HUD/Up" && top != "Kit/HUD/Down") {
        // A control of its own is mirrored: as far from the left edge as it was from the right.
        EXPECT_NEAR(e.units.min.x, was.safeUnits.x - was.units.max.x, kTolerance);
        EXPECT_NEAR(e.units.min.y, was.units.min.y, kTolerance);
      }
    }
    // Where the HUD is open to the hands (no panel over it), no control comes to overlap another.
    const std::string& state = left[i].first;
    if (state == "in play" || state == "paused" || state == "boss stage in play") {
      const auto before = overlappingControls(r);
      for (const auto& pair : overlappingControls(l)) {
        EXPECT_TRUE(before.count(pair)) << pair.first << " overlaps " << pair.second;
      }
    }
    const float middle = l.count("Kit/HUD/Pad") ? l.at("Kit/HUD/Pad").safeUnits.x / 2 : 0;
    if (state == "in play") {
      EXPECT_GT(l.at("Kit/HUD/Pad").units.min.x, middle);
      EXPECT_LT(l.at("Kit/HUD/Shot_Button").units.max.x, middle);
    }
    if (state == "boss stage in play") {
      // The crossbow's turn buttons go with its shot button, and keep their order.
      EXPECT_LT(l.at("Kit/HUD/Shot_Button_Cannon_02").units.max.x, middle);
      EXPECT_LT(l.at("Kit/HUD/Right").units.max.x, middle);
      EXPECT_LT(l.at("Kit/HUD/Left").units.max.x, l.at("Kit/HUD/Right").units.min.x);
    }
  }
}

TEST_F(ScreenLayout, APortraitScreenSaysTheGameIsPlayedInLandscape) {
  const glm::vec2 screen{1080, 2400};
  for (const int size : game::PlayerOptions::kInterfaceSizes) {
    SCOPED_TRACE(testing::Message() << "interface at " << size << "%");
    Tourist tourist(types, screen, {}, false, size);
    for (const char* scene : {"TQD_MainMenu", "2"}) {
      SCOPED_TRACE(scene);
      tourist.enter(scene);
      std::vector<std::string> texts;
      for (const UiElement* e : tourist.ui().drawList()) {
        EXPECT_EQ(e->object().root()->name(), LandscapeCard::kRootName) << e->object().path();
        EXPECT_TRUE(inside(e->screenRect(), {glm::vec2(0.0f), screen})) << e->object().path();
        if (const auto* text = dynamic_cast<const Text*>(e)) texts.push_back(text->text());
      }
      EXPECT_EQ(texts, (std::vector<std::string>{std::string(LandscapeCard::kTitle.english),
                                                 std::string(LandscapeCard::kHint.english)}));
    }
  }
}

// Thumbs and eyes on a phone: every control a finger needs is at least 44 CSS pixels across
// (about 7-9 mm, what touch guidelines ask) and no label is under 12 CSS pixels, on each phone
// at its own pixel density.
void expectThumbSizedAndReadable(const Tour& tour, float density) {
  constexpr float kThumb = 44.0f, kSmallestText = 12.0f;
  for (const auto& [state, laid] : tour) {
    SCOPED_TRACE(state);
    for (const auto& [path, e] : laid) {
      if (e.forFingers && !e.coversScreen) {
        const float across = std::min(e.pixels.width(), e.pixels.height()) / density;
        EXPECT_GE(across + kTolerance, kThumb) << path << " is too small for a thumb";
      }
      if (e.textPixels > 0) {
        EXPECT_GE(e.textPixels / density + kTolerance, kSmallestText)
            << path << " is too small to read";
      }
    }
  }
}

TEST_F(ScreenLayout, ControlsFitAThumbAndLabelsCanBeReadOnEveryPhone) {
  for (const Phone phone : kPhones) {
    SCOPED_TRACE(testing::Message()
                 << phone.pixels.x << "x" << phone.pixels.y << " at " << phone.density);
    expectThumbSizedAndReadable(tourAt(phone.pixels), phone.density);
  }
}

// Where a label's words are drawn in its box, in canvas units: as wide as the widest line, placed
// by the label's alignment, as tall as its lines about the box's middle.
ScreenRect wordsOf(const Font& font, const Laid& e) {
  const float k = e.textUnits / Font::kBakedSize;
  float widest = 0;
  std::size_t lines = 0;
  for (std::size_t start = 0; start <= e.shown.size(); ++lines) {
    const std::size_t end = std::min(e.shown.find('\n', start), e.shown.size());
    widest = std::max(
        widest, font.measure(std::string_view(e.shown).substr(start, end - start), e.face) * k);
    start = end + 1;
  }
  const float tall = static_cast<float>(lines) * (font.ascent(e.face) + font.descent(e.face)) * k;
  const float left = e.align == TextAlign::Left    ? e.units.min.x
                     : e.align == TextAlign::Right ? e.units.max.x - widest
                                                   : e.units.center().x - widest / 2;
  const float middle = e.units.center().y;
  return {{left, middle - tall / 2}, {left + widest, middle + tall / 2}};
}

// Every label's words, as the player reads them, inside the label's box.
void expectWordsFit(const Tour& tour, const Font& font) {
  for (const auto& [state, laid] : tour) {
    SCOPED_TRACE(state);
    for (const auto& [path, e] : laid) {
      if (e.shown.empty()) continue;
      const ScreenRect words = wordsOf(font, e);
      // One line may stand taller than a snug box (its height is the font's line, accents and all).
      const bool oneLine = e.shown.find('\n') == std::string::npos;
      const ScreenRect across{{words.min.x, e.units.min.y}, {words.max.x, e.units.max.y}};
      EXPECT_TRUE(inside(oneLine ? across : words, e.units))
          << path << ": \"" << e.shown << "\" is " << words.width() << "x" << words.height()
          << " in its box of " << e.units.width() << "x" << e.units.height();
    }
  }
}

// In every language, on a phone and on a tablet: the controls lie as they do in English, and no
// label's words run out of their box or over another control.
TEST_F(ScreenLayout, EveryLanguageKeepsItsWordsInTheirBoxesAndItsControlsInPlace) {
  const auto font = Font::loadForLanguages(BROADSIDE_ASSETS_DIR);
  ASSERT_TRUE(font);
  const std::vector<std::string> tags =
      Tourist(types, {1280, 720}, {}).world().system<Languages>()->tags();
  ASSERT_GT(tags.size(), 1u);
  for (const glm::vec2 screen : {kPhones[0].pixels, kTablet}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    const Tour english = tourAt(screen);
    for (std::size_t i = 0; i < tags.size(); ++i) {
      SCOPED_TRACE(tags[i]);
      const Tour tour = tourAt(screen, {}, false, 100, static_cast<int>(i) + 1);
      expectFits(english, tour, screen);
      expectWordsFit(tour, *font);
      // The tour is in the language: the play button says its words.
      const Laid& play = tour[2].second.at("Menu/Play/Label");
      EXPECT_EQ(play.shown != play.text, tags[i] != "en") << play.shown;
    }
  }
}

// A larger interface, on every screen the layout tests use (each at its own density): every
// control stays on screen, inside the safe area and clear of the others, fits a thumb, every
// label reads, and the HUD in play and the options panel are drawn larger by the size chosen.
TEST_F(ScreenLayout, AtEveryInterfaceSizeTheControlsStayOnScreenApartAndGrow) {
  struct Screen {
    glm::vec2 pixels;
    float density;
    Insets insets;
  };
  std::vector<Screen> screens = {{{1280, 720}, 1.0f, {}},
                                 {{1280, 800}, 1.0f, {}},
                                 {{2048, 1536}, 2.0f, {}},
                                 {kTablet, 2.0f, {}},
                                 {{2400, 1080}, 2.625f, {132, 48, 63, 20}}};
  for (const Phone phone : kPhones) screens.push_back({phone.pixels, phone.density, {}});
  for (const Screen& screen : screens) {
    SCOPED_TRACE(testing::Message()
                 << screen.pixels.x << "x" << screen.pixels.y << " at " << screen.density
                 << (screen.insets.left > 0 ? " notched" : ""));
    const Tour normal = tourAt(screen.pixels, screen.insets);
    const auto stateOf = [](const Tour& tour, const std::string& name) {
      const auto at = std::find_if(tour.begin(), tour.end(),
                                   [&](const auto& state) { return state.first == name; });
      return at->second;
    };
    for (const int size : game::PlayerOptions::kInterfaceSizes) {
      if (size == 100) continue;
      SCOPED_TRACE(testing::Message() << "interface at " << size << "%");
      const Tour large = tourAt(screen.pixels, screen.insets, false, size);
      expectFits(normal, large, screen.pixels, false);
      expectThumbSizedAndReadable(large, screen.density);
      for (const auto& [state, control] :
           {std::pair{"in play", "Kit/HUD/Shot_Button"},
            {"in play", "Kit/HUD/Pad"},
            {"in play", "Kit/HUD/Pause_Button"},
            {"options", "Menu/Options_Panel/Options_Back"},
            {"options in a stage", "Kit/HUD/Options_Panel/Options_Back"}}) {
        EXPECT_NEAR(
            stateOf(large, state).at(control).pixels.width(),
            stateOf(normal, state).at(control).pixels.width() * static_cast<float>(size) / 100,
            kTolerance)
            << control;
      }
    }
  }
}

// On tablets and wide phones each panel keeps its parts together as on the reference phone:
// every part of the shop, the end panels and the options panel lies as far above or below the
// panel's title as it does at 1280x720 (its content grouped in the middle, not spread to the
// screen's edges), and the main menu's emblems keep clear of the title's letters.
TEST_F(ScreenLayout, PanelsKeepTheirPartsTogetherOnTallScreensAndTheEmblemsClearOfTheTitle) {
  const auto font = Font::load(Font::defaultPath());
  ASSERT_TRUE(font);
  const auto stateOf = [](const Tour& tour, const std::string& name) -> const Snapshot& {
    const auto at = std::find_if(tour.begin(), tour.end(),
                                 [&](const auto& state) { return state.first == name; });
    if (at == tour.end()) throw std::runtime_error("no state " + name);
    return at->second;
  };
  const std::pair<const char*, std::string> panels[] = {
      {"shop", "Kit/HUD/ShopControl/Shop/"},
      {"game over", "Kit/HUD/ReturnPlayPanel/"},
      {"stage completed", "Kit/HUD/GameCompletedPanel/"},
      {"options", "Menu/Options_Panel/"},
      {"options in a stage", "Kit/HUD/Options_Panel/"}};
  const Tour ref = tourAt({1280, 720});
  for (const glm::vec2 screen : {glm::vec2{1280, 720}, glm::vec2{2048, 1536}, kTablet,
                                 glm::vec2{2400, 1080}, glm::vec2{2560, 1080}}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    const Tour tour = tourAt(screen);
    for (const auto& [state, prefix] : panels) {
      SCOPED_TRACE(state);
      const Snapshot& laid = stateOf(tour, state);
      const Snapshot& was = stateOf(ref, state);
      const std::string title = prefix + "Title";
      ASSERT_TRUE(laid.count(title) && was.count(title));
      for (const auto& [path, e] : laid) {
        if (path.rfind(prefix, 0) != 0 || e.coversScreen || !was.count(path)) continue;
        EXPECT_NEAR(e.units.max.y - laid.at(title).units.max.y,
                    was.at(path).units.max.y - was.at(title).units.max.y, kTolerance)
            << path << " is not where it was below the title";
      }
    }
    const Snapshot& menu = stateOf(tour, "main menu");
    const Laid& title = menu.at("Menu/Title");
    const float half = font->measure(title.text) * title.textUnits / Font::kBakedSize / 2;
    constexpr float kClear = 8.0f;  // canvas units between an emblem and the letters
    EXPECT_LE(menu.at("Menu/Logo/Emblem_Left").units.max.x + kClear, title.units.center().x - half);
    EXPECT_GE(menu.at("Menu/Logo/Emblem_Right").units.min.x - kClear,
              title.units.center().x + half);
  }
}

// The frame-rate label of the main menu is a small figure in the bottom-left corner, clear
// of every control, on every screen.
TEST_F(ScreenLayout, TheFrameRateLabelKeepsOutOfThePlayersWay) {
  for (const glm::vec2 screen :
       {glm::vec2{1280, 720}, glm::vec2{2400, 1080}, glm::vec2{2048, 1536}}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    const Tour tour = tourAt(screen);
    const auto menu = std::find_if(tour.begin(), tour.end(),
                                   [](const auto& state) { return state.first == "main menu"; });
    ASSERT_NE(menu, tour.end());
    const auto label = menu->second.find("Menu/FPS_Text");
    ASSERT_NE(label, menu->second.end());
    const ScreenRect r = label->second.units;
    EXPECT_LE(r.height(), 30.0f) << "a small label";
    EXPECT_LE(r.min.x, 10.0f);
    EXPECT_LE(r.min.y, 10.0f) << "in the corner";
    for (const auto& [path, e] : menu->second) {
      if (e.control) {
        EXPECT_FALSE(overlap(e.pixels, label->second.pixels)) << path;
      }
    }
  }
}

}  // namespace
