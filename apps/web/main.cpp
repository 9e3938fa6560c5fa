// The game in a phone's browser. The page passes its query as arguments ("?scene=2&seed=1" gives
// --scene=2 --seed=1):
//   --scene=NAME     start at that scene of the build list rather than the main menu
//   --seed=N         the random source's seed (else the clock's)
//   --autoplay       first let the pilot play (--scene, else the whole game from the main menu)
//                    at a fixed step, as broadside-sim --autoplay does, printing its lines to the
//                    console; then the game starts as usual, with the settings the pilot left
//   --bench          no game: the bench's page (apps/web/PageBench.h, driven by
//   tests/web/bench.mjs)
// The stored settings live in IndexedDB; the build's files are read from the page's own file
// system, which the build fills (assets under /assets, the font where the desktop finds it).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <charconv>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "apps/common/ShippedTypes.h"
#include "apps/sim/Autoplay.h"
#include "apps/sim/GameRunnerHooks.h"
#include "apps/sim/Runner.h"
#include "apps/web/PageBench.h"
#include "apps/web/WebFrontEnd.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/web/WebStorage.h"
#include "engine/render/Icons.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/services/Log.h"
#include "engine/services/Settings.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"

// clang-format off
EM_JS(void, bs_page_no_game, (const char* why), {
  if (Module.onNoGame) Module.onNoGame(UTF8ToString(why));
});
// When the first frame was drawn, in milliseconds from the navigation (for the bench).
EM_JS(void, bs_page_first_frame, (), {
  Module.firstFrameAt = performance.now();
  if (Module.onFirstFrame) Module.onFirstFrame();
});
EM_JS(void, bs_page_bench_ready, (), {
  Module.benchReady = true;
});
// clang-format on

namespace {

constexpr const char* kAssets = "/assets";
constexpr const char* kSettings = "/settings";

struct Options {
  std::string scene;
  std::optional<std::uint64_t> seed;
  bool autoplay = false;
  bool bench = false;
};

Options parseArguments(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? "" : arg.substr(eq + 1);
    if (name == "--scene") {
      o.scene = value;
    } else if (name == "--seed") {
      std::uint64_t seed = 0;
      const auto r = std::from_chars(value.data(), value.data() + value.size(), seed);
      if (r.ec == std::errc() && r.ptr == value.data() + value.size()) o.seed = seed;
    } else if (name == "--autoplay") {
      o.autoplay = value != "0";
    } else if (name == "--bench") {
      o.bench = value != "0";
    }
  }
  return o;
}

void toConsole(const bs::LogEntry& e) {
  const std::string text = "Broadside: " + e.text;
  if (e.level == bs::LogLevel::Error) {
    emscripten_log(EM_LOG_CONSOLE | EM_LOG_ERROR, "%s", text.c_str());
  } else if (e.level == bs::LogLevel::Warning) {
    emscripten_log(EM_LOG_CONSOLE | EM_LOG_WARN, "%s", text.c_str());
  } else {
    emscripten_log(EM_LOG_CONSOLE, "%s", text.c_str());
  }
}

// The game and everything around it in the page; it lives as long as the page.
struct Page {
  Options options;
  bs::TypeRegistry types;
  std::unique_ptr<bs::WebFrontEnd> frontEnd;
  std::unique_ptr<bs::Runner> runner;    // holds the world, and dumps it as broadside-sim does
  std::unique_ptr<bs::PageBench> bench;  // with --bench, instead of the game
  double lastFrame = 0;
  bool drawn = false;
  // With the frame log on (tests/web/frames.mjs), each animation frame's interval since the one
  // before and its work (WebFrontEnd::FrameWork), in milliseconds.
  bool logFrames = false;
  std::vector<std::array<float, 6>> frameLog;

  bs::RunnerOptions runnerOptions(const std::string& settingsDir) const {
    bs::RunnerOptions r;
    r.assetsDir = kAssets;
    r.settingsDir = settingsDir;
    r.seed = options.seed;
    r.echoLog = false;
    return r;
  }

  // The pilot plays first, at a fixed step, with nothing drawn; its lines go to the console.
  void autoplay(const std::string& settingsDir) {
    std::ostringstream out;
    bs::Runner pilot(types, bs::gameRunnerHooks(), runnerOptions(settingsDir), out, std::cout);
    const int status = bs::runAutoplay(pilot, options.scene, out, std::cout);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) std::cout << line << '\n';
    std::cout << "autoplay: exit status " << status << std::endl;
    pilot.world().settings().flush();
    if (pilot.world().settings().persistent()) {
      bs::WebStorage::keep(pilot.world().settings().filePath().filename().string());
    }
    bs::game::resetGameStatics();
  }

  // The game itself, driven by the browser's animation frames.
  void start(const std::string& settingsDir) {
    if (options.bench) {
      // The bench's page runs no game: its driver calls the timed parts (bs_bench_*).
      bench = std::make_unique<bs::PageBench>(kAssets);
      std::cout << "bench: " << bench->about().dump() << std::endl;
      bs_page_bench_ready();
      return;
    }
    if (options.autoplay) autoplay(settingsDir);
    bs::RunnerHooks hooks = bs::gameRunnerHooks();
    const auto setUp = hooks.setUpWorld;
    hooks.setUpWorld = [this, setUp](bs::World& world) {
      if (setUp) setUp(world);
      world.log().setEcho(toConsole);
      // Recordings live beside the settings, in the browser's store: each is synced once saved.
      if (auto* recorder = world.system<bs::ReplayRecorder>()) {
        recorder->setOnSaved([](const std::filesystem::path&) { bs::WebStorage::sync(); });
      }
      frontEnd->attach(world);
    };
    runner = std::make_unique<bs::Runner>(types, hooks, runnerOptions(settingsDir), std::cout,
                                          std::cout);
    runner->openWorld();
    const std::string scene = options.scene.empty() || options.autoplay ? "0" : options.scene;
    if (!runner->requestScene(scene)) runner->requestScene("0");
    lastFrame = emscripten_get_now();
    emscripten_set_main_loop_arg([](void* page) { static_cast<Page*>(page)->frame(); }, this, 0, 0);
  }

  void frame() {
    const double now = emscripten_get_now();
    // A stall (a hidden page, a debugger) counts as a tenth of a second, not a leap.
    const double dt = std::min((now - lastFrame) / 1000.0, 0.1);
    const double interval = now - lastFrame;
    lastFrame = now;
    frontEnd->frame(dt);
    if (logFrames) {
      const bs::WebFrontEnd::FrameWork& w = frontEnd->lastWork();
      frameLog.push_back({static_cast<float>(interval), static_cast<float>(w.world),
                          static_cast<float>(w.drawList), static_cast<float>(w.gl),
                          static_cast<float>(w.sound), static_cast<float>(w.other)});
    }
    if (!drawn && !frontEnd->held()) {
      drawn = true;
      bs_page_first_frame();
    }
  }
};

Page* thePage = nullptr;

}  // namespace

// Test hooks, wrapped for the page's scripts in hooks.js.
extern "C" {

// The state as broadside-sim dumps it, JSON.
EMSCRIPTEN_KEEPALIVE const char* bs_dump_state() {
  static std::string text;
  text = thePage && thePage->runner ? thePage->runner->dump("web").dump() : "null";
  return text.c_str();
}

// Draws the current state and reads the canvas back: width, height, then RGBA rows top first.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* bs_read_pixels(int* width, int* height) {
  static bs::Picture picture;
  if (!thePage || !thePage->frontEnd) return nullptr;
  picture = thePage->frontEnd->screenshot();
  *width = picture.width;
  *height = picture.height;
  return picture.rgba.data();
}

// Where an element of the user interface is (named as a scenario names it), top-left origin:
// {"pixels": [x0, y0, x1, y1]} in the canvas's pixels and {"css": [...]} in the page's, and
// whether a finger at its centre would reach it ("reachable": nothing covers it); null when it is
// not on screen.
EMSCRIPTEN_KEEPALIVE const char* bs_screen_rect(const char* name) {
  static std::string text;
  text = "null";
  if (!thePage || !thePage->runner) return text.c_str();
  bs::World& world = thePage->runner->world();
  const bs::Object* o = bs::Runner::resolve(world, name);
  const bs::UiSystem* ui = world.system<bs::UiSystem>();
  if (!o || !ui || !o->activeInScene()) return text.c_str();
  const bs::ScreenRect r = bs::placementOf(*o).pixels();
  if (r.width() <= 0 || r.height() <= 0) return text.c_str();
  const glm::vec2 screen = ui->screenSize();
  const glm::vec2 perCss =
      glm::vec2(thePage->frontEnd->drawableSize()) / thePage->frontEnd->cssSize();
  const bs::Json pixels = {r.min.x, screen.y - r.max.y, r.max.x, screen.y - r.min.y};
  bs::Json css = bs::Json::array();
  for (std::size_t i = 0; i < 4; ++i) css.push_back(pixels[i].get<float>() / perCss[i % 2]);
  const bs::Control* top = ui->controlAt(r.center());
  const bool reachable = top && &top->object() == o;
  text = bs::Json{{"pixels", pixels}, {"css", css}, {"reachable", reachable}}.dump();
  return text.c_str();
}

// The frame log: on (1) or off (0); taking it returns {"frames": [[interval, world, drawList,
// gl, sound, other], ...]} in milliseconds since it was last taken, and empties it.
EMSCRIPTEN_KEEPALIVE void bs_frame_log(int on) {
  if (thePage) thePage->logFrames = on != 0;
}
EMSCRIPTEN_KEEPALIVE const char* bs_frame_log_take() {
  static std::string text;
  bs::Json frames = bs::Json::array();
  if (thePage) {
    for (const auto& f : thePage->frameLog) frames.push_back(f);
    thePage->frameLog.clear();
  }
  text = bs::Json{{"frames", frames}}.dump();
  return text.c_str();
}

// The back gesture, from the page's history (web/site/page.js).
EMSCRIPTEN_KEEPALIVE void bs_back() {
  if (thePage && thePage->frontEnd) thePage->frontEnd->back();
}

EMSCRIPTEN_KEEPALIVE int bs_sound_running() {
  return thePage && thePage->frontEnd && thePage->frontEnd->soundRunning() ? 1 : 0;
}

// The bench's timed parts (--bench): each returns the wall-clock milliseconds per frame or build.
EMSCRIPTEN_KEEPALIVE void bs_bench_prepare_simulation() {
  if (thePage && thePage->bench) thePage->bench->prepareSimulation();
}
EMSCRIPTEN_KEEPALIVE double bs_bench_simulate(int frames) {
  return thePage && thePage->bench ? thePage->bench->simulate(frames) : 0;
}
EMSCRIPTEN_KEEPALIVE double bs_bench_draw_lists(int count) {
  return thePage && thePage->bench ? thePage->bench->buildDrawLists(count) : 0;
}

EMSCRIPTEN_KEEPALIVE double bs_settings_syncs() {
  return static_cast<double>(bs::WebStorage::syncsDone());
}

EMSCRIPTEN_KEEPALIVE double bs_settings_kept_ahead() {
  return static_cast<double>(bs::WebStorage::writeAheadCopy());
}

}  // extern "C"

int main(int argc, char** argv) {
  static Page page;
  thePage = &page;
  page.options = parseArguments(argc, argv);
  // IndexedDB answers from the browser's event loop: asked first, it opens while the renderer
  // and the font are made.
  bs::WebStorage::open(kSettings, [](bool ok, const std::string& why) {
    if (!ok) {
      emscripten_log(EM_LOG_CONSOLE | EM_LOG_WARN,
                     "Broadside: the browser keeps no stored data here (%s); the settings last "
                     "until the page is closed",
                     why.c_str());
    }
    if (thePage->frontEnd) thePage->start(ok ? kSettings : "");
  });
  bs::registerShippedTypes(page.types);
  bs::game::resetGameStatics();
  try {
    page.frontEnd = std::make_unique<bs::WebFrontEnd>(kAssets);
  } catch (const std::exception& e) {
    emscripten_log(EM_LOG_CONSOLE | EM_LOG_ERROR, "Broadside cannot start: %s", e.what());
    bs_page_no_game(e.what());
    return 1;
  }
  // The first frame draws icons; they need no settings, so they are built while the browser is
  // still busy opening the store and laying out the canvas. (Models are built as they are first
  // drawn.)
  bs::IconLibrary::shared(kAssets);
  return 0;
}
