// Recordings from outside (a damaged file, a downloaded run): read by the recording reader, then
// played by the headless runner under a small frame bound. Input that does not begin with a
// version line is the lines after a real start line (fuzz/seeds/recording-start), so that what it
// holds reaches the player. Refused or played, never a crash.
#include <fstream>
#include <sstream>

#include "apps/sim/Runner.h"
#include "engine/replay/Recording.h"
#include "fuzz/FuzzSupport.h"
#include "game/Game.h"

namespace {

const std::string& realStart() {
  static const std::string line = [] {
    std::ifstream in(std::string(BROADSIDE_FUZZ_SEEDS) + "/recording-start/start.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }();
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bs;
  std::string text = fuzz::text(data, size);
  if (!text.starts_with("{\"replay\"")) {
    text = Json({{"replay", Recording::kVersion}}).dump() + "\n" + realStart() + "\n" + text;
  }
  RecordingRead read = parseRecording(text, "fuzzed.jsonl");
  if (!read.recording) return 0;
  game::resetGameStatics();
  RunnerOptions options;
  options.assetsDir = BROADSIDE_ASSETS_DIR;
  options.echoLog = false;
  options.maxFrames = 240;  // a longer recording is refused, as --max-frames refuses it
  std::ostringstream out, err;
  Runner runner(fuzz::shippedTypes(), fuzz::shippedRunnerHooks(), options, out, err);
  runner.runReplay(*read.recording);
  game::resetGameStatics();
  return 0;
}
