// Scene loads, headless, for every scene of the build list: the first load in a process of its
// own (nothing read, checked or synthesised before it), the frame that follows it, and a repeated
// load of the same scene in that process (the median of kRepeats); then the start-up of a
// headless game to its first frame (types registered, world made, main menu loaded, one frame).
//
// A load is the scene manager's load and the scene put in place (objects built, creation and
// activation hooks run, music that plays on activation started).
//
//     build/default/bench/load_bench [--scene NAME [--first]]
//
// `--scene` measures one scene in this process, to profile (`--first`: its first load alone).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "apps/common/ShippedTypes.h"
#include "engine/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "game/Game.h"

namespace {
using namespace bs;
using Clock = std::chrono::steady_clock;

constexpr double kDt = 1.0 / 60;
constexpr int kRepeats = 21;   // repeated loads in a process
constexpr int kProcesses = 7;  // processes per figure

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Milliseconds of CPU this thread has had: on a busy machine the wall time of a load is mostly
// other processes' turns, its CPU time much less so.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Span {
  double wall = 0;
  double cpu = 0;
};

struct Game {
  TypeRegistry types;
  std::unique_ptr<World> world;

  Game() {
    registerShippedTypes(types);
    game::resetGameStatics();
    WorldOptions o;
    o.assetsDir = BROADSIDE_ASSETS_DIR;
    o.seed = 1;
    world = std::make_unique<World>(types, o);
    installScenes(*world).readBuildList();
    installEngineSystems(*world);
  }

  // Milliseconds for a load of `scene` put in place.
  Span load(const std::string& scene) {
    const auto start = Clock::now();
    const double cpuStart = cpuMs();
    if (!scenes(*world).load(*world, scene)) {
      std::cerr << "scene \"" << scene << "\" did not load\n";
      std::exit(1);
    }
    scenes(*world).applyPending(*world);
    return {msSince(start), cpuMs() - cpuStart};
  }
};

// Runs `measure` in a child process, so that it starts from nothing loaded, and returns the
// figures it gives.
template <class F>
std::vector<double> inFreshProcess(F measure) {
  int fds[2];
  if (pipe(fds) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (child == 0) {
    close(fds[0]);
    const std::vector<double> figures = measure();
    const auto bytes = static_cast<ssize_t>(figures.size() * sizeof(double));
    const bool sent = write(fds[1], figures.data(), static_cast<std::size_t>(bytes)) == bytes;
    std::_Exit(sent ? 0 : 1);
  }
  close(fds[1]);
  std::vector<double> figures;
  double figure = 0;
  while (read(fds[0], &figure, sizeof figure) == static_cast<ssize_t>(sizeof figure)) {
    figures.push_back(figure);
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
  return figures;
}

double median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The first load (wall and CPU time), the frame after it, and the median repeated load (wall and
// CPU time).
std::vector<double> measureScene(const std::string& scene) {
  Game game;
  const Span first = game.load(scene);
  auto start = Clock::now();
  game.world->frame(kDt);
  const double firstFrame = msSince(start);
  std::vector<double> repeated;
  std::vector<double> repeatedCpu;
  for (int i = 0; i < kRepeats; ++i) {
    const Span again = game.load(scene);
    repeated.push_back(again.wall);
    repeatedCpu.push_back(again.cpu);
    game.world->frame(kDt);
  }
  return {first.wall, first.cpu, firstFrame, median(repeated), median(repeatedCpu)};
}

std::vector<double> measureStartUp() {
  const auto start = Clock::now();
  const double cpuStart = cpuMs();
  Game game;
  game.load(scenes(*game.world).buildList().front());
  game.world->frame(kDt);
  return {msSince(start), cpuMs() - cpuStart};
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--scene") {
    if (argc == 4 && std::string(argv[3]) == "--first") {
      Game game;
      const Span first = game.load(argv[2]);
      std::printf("first load %.2f (cpu %.2f)\n", first.wall, first.cpu);
      std::fflush(stdout);
      std::_Exit(0);  // the world's teardown is not a load's
    }
    const std::vector<double> figures = measureScene(argv[2]);
    std::printf("first load %.2f (cpu %.2f), repeated load %.2f (cpu %.2f)\n", figures[0],
                figures[1], figures[3], figures[4]);
    return 0;
  }
  std::vector<std::string> buildList;
  {
    TypeRegistry types;
    World probe(types, {BROADSIDE_ASSETS_DIR, {}, 1});
    installScenes(probe).readBuildList();
    buildList = scenes(probe).buildList();
  }
  inFreshProcess([&] { return measureScene(buildList.front()); });  // warms the file cache
  std::printf("medians of %d processes; milliseconds of wall time (of CPU time)\n", kProcesses);
  for (const std::string& scene : buildList) {
    std::vector<std::vector<double>> runs(5);
    for (int i = 0; i < kProcesses; ++i) {
      const std::vector<double> figures = inFreshProcess([&] { return measureScene(scene); });
      for (std::size_t k = 0; k < runs.size(); ++k) runs[k].push_back(figures.at(k));
    }
    std::printf(
        "scene %-17s first load %6.2f (%5.2f)  the frame after it %5.2f  repeated load %5.2f "
        "(%5.2f)\n",
        ("\"" + scene + "\"").c_str(), median(runs[0]), median(runs[1]), median(runs[2]),
        median(runs[3]), median(runs[4]));
  }
  std::vector<double> startUps;
  std::vector<double> startUpsCpu;
  for (int i = 0; i < kProcesses; ++i) {
    const std::vector<double> figures = inFreshProcess(measureStartUp);
    startUps.push_back(figures.at(0));
    startUpsCpu.push_back(figures.at(1));
  }
  std::printf("start-up to the first frame of the main menu %.2f (%.2f)\n", median(startUps),
              median(startUpsCpu));
  return 0;
}
