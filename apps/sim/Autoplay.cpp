#include "apps/sim/Autoplay.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/geometric.hpp>
#include <ostream>
#include <utility>

#include "apps/sim/NovicePilot.h"
#include "apps/sim/Runner.h"
#include "apps/sim/ShotTally.h"
#include "apps/sim/Sighting.h"
#include "apps/sim/StagePilot.h"
#include "engine/adverts/AdvertOverlay.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/services/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchPad.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AD_Manager.h"
#include "game/options/PlayerOptions.h"
#include "game/score/Score_Script.h"
#include "game/shop/Shop_Control_Script.h"
#include "game/stage/Stages.h"
#include "game/weapons/ShotButtons.h"

namespace bs {
namespace {

using autoplay::Command;
using autoplay::Gun;
using autoplay::Role;
using autoplay::Sight;

constexpr const char* kMainMenu = "TQD_MainMenu";
constexpr const char* kStagePanel = "TQD_PanelStages";
constexpr const char* kClosingScene = "TQD_Finish";

// How long the pilot waits for what should come: a screen, a load, an advert. Real seconds.
constexpr double kPatience = 30.0;
// Game seconds a stage may last before the pilot gives up on it.
constexpr double kStageLimit = 300.0;
// The reward of the rewarded advert and the prices of the shop's cannons, as the shop shows.
constexpr int kAdvertReward = static_cast<int>(game::AD_Manager::kReward);
constexpr int kCannon12Price = game::Shop_Control_Script::kCannon12Price;
constexpr int kCannon3Price = game::Shop_Control_Script::kCannon3Price;

// The cannons to buy, best first, with their shop buttons and prices.
struct Cannon {
  const char* name;
  const char* buyButton;
  int price;
};
constexpr Cannon kCannons[] = {{"Cannon_03", "Cannon_03_Button", kCannon3Price},
                               {"Cannon_02", "Cannon_02_Button", kCannon12Price},
                               {"Cannon_01", "Cannon_01_Button", kCannon12Price}};
// The free cannon the shop starts with.
constexpr const char* kGeneralCannon = "general";

// The shop's SET SAIL button.
constexpr const char* kSetSail = "Return_Button";

// The witch's behaviour: a stage lost with health left was lost to her escape.
constexpr const char* kWitchType = "WichHeart_Script";
// Shown when a stage has been completed.
constexpr const char* kCompletedTag = "Completed";

// What the pilot looks for by name in every frame of play.
constexpr std::string_view kWatched[] = {AdvertOverlay::kCloseName,
                                         AdvertOverlay::kRootName,
                                         "GameCompletedPanel",
                                         "ReturnPlayPanel",
                                         "Green_Image",
                                         game::kShotButtonsToPress[0],
                                         game::kShotButtonsToPress[1],
                                         game::kShotButtonsToPress[2],
                                         game::kShotButtonsToPress[3],
                                         game::kShotButtonsToPress[4]};

// The first active object of each watched name, of the completion tag and with the witch's
// behaviour, in scene order: what World::findByName, findByTag and findFirstWithType give, found
// in one walk over the scene. It holds until the next frame runs, as the pilot's taps and pad
// moves only queue pointer events.
class Glance {
 public:
  void invalidate() { taken_ = false; }
  const Glance& of(World& world) {
    if (taken_) return *this;
    begin(world);
    for (const auto& root : world.roots()) walk(*root);
    taken_ = true;
    return *this;
  }
  // The same glance taken in another walk over the active objects in scene order (the pilot's
  // sighting): begin, every active object seen, done.
  void begin(World& world) {
    named_.fill(nullptr);
    completed_ = nullptr;
    witch_ = nullptr;
    witchType_ = world.types().find(kWitchType);
  }
  void see(Object& o) {
    if (kWatchedLengths & (std::uint64_t{1} << (o.name().size() % 64))) {
      for (std::size_t i = 0; i < std::size(kWatched); ++i) {
        if (!named_[i] && o.name() == kWatched[i]) named_[i] = &o;
      }
    }
    if (!completed_ && o.compareTag(kCompletedTag)) completed_ = &o;
    if (!witch_ && witchType_ && o.getByType(witchType_)) witch_ = &o;
  }
  void done() { taken_ = true; }
  // The object of a watched name; false for a name not watched.
  bool named(std::string_view name, Object*& out) const {
    for (std::size_t i = 0; i < std::size(kWatched); ++i) {
      if (kWatched[i] == name) {
        out = named_[i];
        return true;
      }
    }
    return false;
  }
  Object* completed() const { return completed_; }
  Object* witch() const { return witch_; }

 private:
  // Names of these lengths (modulo 64) are worth comparing.
  static constexpr std::uint64_t kWatchedLengths = [] {
    std::uint64_t lengths = 0;
    for (std::string_view name : kWatched) lengths |= std::uint64_t{1} << (name.size() % 64);
    return lengths;
  }();

  void walk(Object& o) {
    if (!o.activeInScene()) return;
    see(o);
    for (const auto& child : o.children()) walk(*child);
  }

  bool taken_ = false;
  std::array<Object*, std::size(kWatched)> named_{};
  Object* completed_ = nullptr;
  Object* witch_ = nullptr;
  const TypeInfo* witchType_ = nullptr;
};

// Outcome lines keep their fields in the order written, the scene first.
using Line = nlohmann::ordered_json;

// To hundredths, written as short as they read.
double hundredths(double v) { return std::round(v * 100) / 100; }

class Autoplay {
 public:
  Autoplay(Runner& runner, std::ostream& out, std::ostream& err, AutoplayOptions options = {})
      : runner_(runner), out_(out), err_(err), options_(std::move(options)) {}

  bool openStage(const std::string& scene);
  int playScene(const std::string& scene);
  int playFromMenu();
  int sail(const std::string& scene, double seconds, bool wantDump);

 private:
  struct StageResult {
    Line line;
    bool won = false;
    bool stuck = false;
    bool unsaved = false;  // what the ending should have stored could not be written
  };

  World& world() { return runner_.world(); }
  UiSystem& ui() { return *world().system<UiSystem>(); }

  // Runs a frame; on a new scene one more, so that what it starts has started before the pilot
  // acts. An interstitial advert on screen gets its close button tapped first.
  void frame();
  // Runs frames, doing `act` before each, until `done` holds; false if it does not within
  // `seconds` (real time), or the game quits.
  bool runUntil(const std::function<bool()>& done, double seconds,
                const std::function<void()>& act = {});
  void wait(double seconds) {
    runUntil([] { return false; }, seconds);
  }

  // The active object of that name, or null.
  Object* shown(std::string_view name) {
    Object* found = nullptr;
    return glance_.of(world()).named(name, found) ? found : world().findByName(name);
  }
  // A new frame or a new world: what the pilot saw is looked at again.
  void runFrame() {
    runner_.runFrame();
    glance_.invalidate();
  }
  void openWorld() {
    runner_.openWorld();
    if (options_.autoFire) world().settings().set(std::string(game::PlayerOptions::kAutoFire), 1);
    glance_.invalidate();
  }
  // On screen, interactable, and what a finger at its centre would reach.
  bool reachable(const Object* element);
  bool reachable(std::string_view name) { return reachable(shown(name)); }
  // Taps it if a finger can; false otherwise.
  bool tap(std::string_view name);
  bool advertShowing();
  bool inStage() const { return runner_.world().findByTag("Character") != nullptr; }
  // The number the game gives the scene in play as a stage, or null for a scene that is none.
  Json stageNumber() const;

  int score();
  float health();
  Line settings() const;
  void noteSaves(StageResult& r);

  StageResult playStage();
  // Buys what the score affords, or the cannon asked for; returns the cannon chosen.
  std::string shop();
  // Watches rewarded adverts until the score reaches `price`; false if they stop paying.
  bool watchAdvertsFor(int price);
  // Watches the rewarded advert once; false if it does not show or pay.
  bool watchAdvert();
  StageResult stuck(const std::string& why);
  int finish(const StageResult& r);

  Runner& runner_;
  std::ostream& out_;
  std::ostream& err_;
  const AutoplayOptions options_;
  Glance glance_;
  std::string scene_;
  int lastScore_ = 0;
  double playSeconds_ = 0;
};

void Autoplay::frame() {
  if (Object* close = shown(AdvertOverlay::kCloseName); reachable(close)) ui().click(*close);
  runFrame();
  if (world().sceneName() != scene_) {
    scene_ = world().sceneName();
    runFrame();
  }
}

bool Autoplay::runUntil(const std::function<bool()>& done, double seconds,
                        const std::function<void()>& act) {
  const long limit = std::lround(seconds / runner_.frameTime());
  for (long i = 0; !done(); ++i) {
    if (i >= limit || world().quitRequested()) return false;
    if (act) act();
    frame();
  }
  return true;
}

bool Autoplay::reachable(const Object* element) {
  if (!element) return false;
  if (const auto* button = element->get<Button>(); button && !button->interactable()) return false;
  return ui().reachable(*element);
}

bool Autoplay::tap(std::string_view name) {
  Object* element = shown(name);
  if (!reachable(element)) return false;
  ui().click(*element);
  return true;
}

bool Autoplay::advertShowing() { return shown(AdvertOverlay::kRootName) != nullptr; }

int Autoplay::score() {
  const Object* label = shown(game::Score_Script::kScoreLabel);
  const Text* text = label ? label->get<Text>() : nullptr;
  if (!text) return 0;
  int value = 0;
  const std::string& s = text->text();
  std::from_chars(s.data(), s.data() + s.size(), value);
  return value;
}

float Autoplay::health() {
  const Object* bar = shown("Heart_Bar");
  const Rect* rect = bar ? bar->get<Rect>() : nullptr;
  return rect ? rect->width() : 0.0f;
}

// The settings as the ending left them are written now, and the run's recording was saved as it
// ended: a line whose stage could not keep them says so, rather than print them as if kept.
void Autoplay::noteSaves(StageResult& r) {
  SettingsStore& stored = world().settings();
  if (!stored.persistent()) return;
  std::string error;
  if (!stored.flush()) error = "the settings could not be written to " + stored.filePath().string();
  if (const auto* recorder = world().system<ReplayRecorder>();
      recorder && !recorder->lastSaveError().empty()) {
    error += (error.empty() ? "" : "; ") + recorder->lastSaveError();
  }
  if (error.empty()) return;
  r.line["saved"] = false;
  r.line["saveError"] = error;
  r.unsaved = true;
}

Line Autoplay::settings() const {
  Line s = Line::object();
  for (const auto& [name, value] : runner_.world().settings().all()) s[name] = value;
  return s;
}

bool Autoplay::watchAdvert() {
  const int before = score();
  if (!tap("Reward_Button") || !runUntil([&] { return advertShowing(); }, 2.0)) return false;
  runUntil([&] { return !advertShowing(); }, kPatience);
  const bool paid = runUntil([&] { return score() != before; }, 1.0);
  frame();  // the offer follows the new score
  return paid;
}

bool Autoplay::watchAdvertsFor(int price) {
  // The next advert loads a moment after the last one closed: a few looks before giving up.
  for (int tries = 0; score() < price && tries < 10; ++tries) {
    if (!watchAdvert()) wait(1.0);
  }
  return score() >= price;
}

std::string Autoplay::shop() {
  if (options_.passive || options_.cannon == kGeneralCannon) return kGeneralCannon;
  // A look at the offer while the adverts load.
  wait(1.0);
  if (!options_.cannon.empty()) {
    for (const Cannon& c : kCannons) {
      if (options_.cannon == c.name && watchAdvertsFor(c.price) && tap(c.buyButton)) {
        frame();
        return c.name;
      }
    }
  }
  // The rewarded advert only when its reward buys a better cannon than the score does.
  const int now = score();
  auto tier = [](int points) {
    return points >= kCannon3Price ? 2 : points >= kCannon12Price ? 1 : 0;
  };
  if (tier(now + kAdvertReward) > tier(now)) watchAdvert();
  for (const Cannon& c : kCannons) {
    if (tap(c.buyButton)) {
      frame();
      return c.name;
    }
  }
  return kGeneralCannon;
}

Json Autoplay::stageNumber() const {
  const std::optional<int> number =
      game::Stages::of(runner_.world()).number(runner_.world().sceneName());
  return number ? Json(*number) : Json();
}

Autoplay::StageResult Autoplay::stuck(const std::string& why) {
  StageResult r;
  r.stuck = true;
  r.line["scene"] = world().sceneName();
  if (inStage()) r.line["stage"] = stageNumber();
  r.line["outcome"] = "stuck";
  r.line["how"] = why;
  // A frozen game explains many a wait.
  r.line["timeScale"] = static_cast<int>(world().time().timeScale());
  r.line["score"] = inStage() ? score() : lastScore_;  // the last stage's, off the water
  r.line["settings"] = settings();
  return r;
}

Autoplay::StageResult Autoplay::playStage() {
  const std::string scene = world().sceneName();
  const Json stage = stageNumber();
  if (!runUntil([&] { return reachable(kSetSail); }, kPatience)) {
    return stuck("the shop did not open");
  }
  const std::string cannon = shop();
  if (!tap(kSetSail)) return stuck("the shop's set-sail button cannot be tapped");
  frame();

  autoplay::Sighting sighting;
  autoplay::StagePilot pilot;
  autoplay::NovicePilot novice(options_.seed);
  autoplay::ShotTally tally;
  Gun gun;
  int shots = 0;
  float gaugeBefore = 1.0f;  // with auto-fire, a shot shows as the gauge emptied
  bool bossSeen = false;
  bool bossThere = false;  // in the latest sight
  bool markerSeen = false;
  bool witchSeen = false;
  const ObjectRef pad = world().findFirstWithType("TouchPad");
  const double start = world().time().time();
  const long frameLimit = std::lround(2 * kStageLimit / runner_.frameTime());
  std::string end;
  for (long frames = 0;; ++frames) {
    // One walk over the scene a frame: the sighting takes the glance on its way.
    glance_.begin(world());
    const Sight sight = sighting.look(world(), [&](Object& o) { glance_.see(o); });
    glance_.done();
    tally.see(sight, world().time().deltaTime());
    bossThere = std::any_of(sight.things.begin(), sight.things.end(),
                            [](const autoplay::Sighted& s) { return s.role == Role::Boss; });
    bossSeen |= bossThere;
    markerSeen |= glance_.of(world()).completed() != nullptr;
    witchSeen |= glance_.of(world()).witch() != nullptr;
    if (shown("GameCompletedPanel")) {
      end = "won";
      break;
    }
    if (shown("ReturnPlayPanel")) {
      end = "lost";
      break;
    }
    if (world().sceneName() != scene) return stuck("the stage was left during play");
    if (world().time().time() - start > kStageLimit || frames > frameLimit) {
      return stuck("no end after " + std::to_string(int(kStageLimit)) + " s of play");
    }
    if (world().quitRequested()) return stuck("the game quit");
    if (options_.passive) {
      frame();
      continue;
    }

    if (!sight.balls.empty()) gun.ballSpeed = glm::length(sight.balls.back().velocity);

    Object* shotButton = nullptr;
    for (std::string_view name : game::kShotButtonsToPress) {
      if (reachable(name)) {
        shotButton = shown(name);
        break;
      }
    }
    gun.loaded = shotButton != nullptr;
    if (const Object* gauge = shown(game::FireControl::kGauge); gauge && gauge->get<Image>()) {
      const float fill = gauge->get<Image>()->fillAmount();
      gun.reloadLeft = std::max(0.0f, 1.0f - fill);
      if (options_.autoFire && fill < gaugeBefore) ++shots;
      gaugeBefore = fill;
    }
    const Command command = options_.novice ? novice.decide(sight, gun, world().time().deltaTime())
                                            : pilot.decide(sight, gun);
    if (pad && !advertShowing()) {
      if (command.pad == glm::vec2(0.0f)) {
        ui().release(*pad);
      } else {
        ui().holdPad(*pad, command.pad);
      }
    }
    if (command.fire && shotButton && !options_.autoFire && !advertShowing()) {
      ui().click(*shotButton);
      ++shots;
    }
    frame();
  }
  const double seconds = world().time().time() - start;
  if (pad) ui().release(*pad);

  std::string how;
  if (end == "won") {
    if (bossSeen && !bossThere) {
      how = "boss destroyed";
    } else if (markerSeen) {
      how = "completion marker";
    } else {
      how = "next-stage cube";
    }
  } else {
    how = health() <= 0 ? "vessel destroyed" : witchSeen ? "witch reached the cube" : "stage lost";
  }
  StageResult r;
  r.won = end == "won";
  r.line = {{"scene", scene},
            {"stage", stage},
            {"outcome", end},
            {"how", how},
            {"seconds", hundredths(seconds)},
            {"score", score()},
            {"shots", shots},
            {"hits", tally.hits()},
            {"birdHits", tally.birdHits()},
            {"health", hundredths(health())},
            {"cannon", cannon}};
  lastScore_ = score();
  playSeconds_ += seconds;
  // The advert an ending brings, closed; then the settings as the ending left them.
  wait(0.25);
  runUntil([&] { return !advertShowing(); }, kPatience);
  r.line["settings"] = settings();
  noteSaves(r);
  return r;
}

int Autoplay::finish(const StageResult& r) {
  out_ << r.line.dump() << '\n';
  out_.flush();
  return r.stuck ? 1 : r.unsaved ? kUnsavedStatus : 0;
}

// Opens a world on the given scene and checks that it is a stage (it has a vessel).
bool Autoplay::openStage(const std::string& scene) {
  openWorld();
  if (!runner_.requestScene(scene)) return false;
  frame();
  if (!inStage()) {
    err_ << "broadside-sim: \"" << scene << "\" is no stage: it has no vessel\n";
    return false;
  }
  return true;
}

int Autoplay::playScene(const std::string& scene) {
  if (!openStage(scene)) return 2;
  return finish(playStage());
}

int Autoplay::sail(const std::string& scene, double seconds, bool wantDump) {
  if (!openStage(scene)) return 2;
  if (!runUntil([&] { return reachable(kSetSail); }, kPatience) || !tap(kSetSail)) {
    err_ << "broadside-sim: the shop's set-sail button never came\n";
    return 1;
  }
  const long frames =
      seconds > 0 ? std::lround(std::ceil(seconds / runner_.frameTime() - 1e-9)) : 0;
  for (long i = 0; i < frames && !world().quitRequested(); ++i) runFrame();
  if (wantDump) out_ << runner_.dump("end").dump() << '\n';
  out_.flush();
  return 0;
}

int Autoplay::playFromMenu() {
  openWorld();
  if (!runner_.requestScene(kMainMenu)) return 2;
  frame();
  int played = 0;
  int won = 0;
  bool finished = false;
  bool unsaved = false;
  auto summary = [&](int status) {
    Line line{{"summary", true},
              {"played", played},
              {"won", won},
              {"finished", finished},
              {"seconds", hundredths(playSeconds_)},
              {"score", lastScore_},
              {"settings", settings()}};
    if (unsaved) line["saved"] = false;
    out_ << line.dump() << '\n';
    out_.flush();
    return status == 0 && unsaved ? kUnsavedStatus : status;
  };
  auto gotStuck = [&](const std::string& why) {
    finish(stuck(why));
    return summary(1);
  };

  // Past the cover and the story to the play button, then the stage panel's first stage.
  if (!runUntil([&] { return reachable("Play"); }, kPatience, [&] { tap("Skip"); })) {
    return gotStuck("the main menu's play button never came");
  }
  tap("Play");
  if (!runUntil([&] { return world().sceneName() == kStagePanel; }, kPatience)) {
    return gotStuck("the play button did not lead to the stage panel");
  }
  if (!runUntil([&] { return tap("1"); }, kPatience)) {
    return gotStuck("the stage panel's first stage cannot be tapped");
  }
  if (!runUntil([&] { return inStage(); }, kPatience)) {
    return gotStuck("the first stage did not load");
  }
  for (;;) {
    const StageResult r = playStage();
    if (finish(r) == 1) return summary(1);
    unsaved = unsaved || r.unsaved;
    ++played;
    if (!r.won) break;
    ++won;
    const std::string from = world().sceneName();
    if (!runUntil([&] { return tap("Next"); }, kPatience)) {
      return gotStuck("the completed panel's Next cannot be tapped");
    }
    if (!runUntil([&] { return world().sceneName() != from; }, kPatience)) {
      return gotStuck("Next after scene \"" + from + "\" leads nowhere");
    }
    if (world().sceneName() == kClosingScene) {
      finished = runUntil([&] { return world().sceneName() == kMainMenu; }, kPatience);
      if (!finished) return gotStuck("the closing scene did not return to the main menu");
      break;
    }
    if (!inStage()) return gotStuck("Next led to \"" + world().sceneName() + "\", no stage");
  }
  return summary(0);
}

}  // namespace

int runSailing(Runner& runner, const std::string& scene, double seconds, bool dump,
               std::ostream& out, std::ostream& err) {
  return Autoplay(runner, out, err).sail(scene, seconds, dump);
}

bool isAutoplayCannon(const std::string& cannon) {
  return cannon == kGeneralCannon || std::any_of(std::begin(kCannons), std::end(kCannons),
                                                 [&](const Cannon& c) { return cannon == c.name; });
}

int runAutoplay(Runner& runner, const std::string& scene, std::ostream& out, std::ostream& err,
                const AutoplayOptions& options) {
  Autoplay pilot(runner, out, err, options);
  if (scene.empty() || scene == kMainMenu || scene == "0") return pilot.playFromMenu();
  return pilot.playScene(scene);
}

}  // namespace bs
