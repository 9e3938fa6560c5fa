// A sound description from outside: parsed and synthesised. A bad one is a LoadError.
#include <cmath>

#include "engine/audio/Sound.h"
#include "engine/data/Assets.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bs;
  try {
    const Json j = AssetLibrary::parseJson(fuzz::text(data, size), "sounds/Fuzzed.json");
    const std::vector<float> samples = synthesise(parseSound(j, "sounds/Fuzzed.json"));
    for (float s : samples) {
      if (!std::isfinite(s)) __builtin_trap();  // the mixer would spread it over every voice
    }
  } catch (const LoadError&) {
  }
  return 0;
}
