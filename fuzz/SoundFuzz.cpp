// A sound description from outside: parsed and synthesised. A bad one is a LoadError. Written a
// stretch at a time, as a long clip is written while it plays, it must give the same samples.
#include <algorithm>
#include <cmath>

#include "engine/audio/Sound.h"
#include "engine/data/Assets.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bs;
  try {
    const Json j = AssetLibrary::parseJson(fuzz::text(data, size), "sounds/Fuzzed.json");
    const SoundDesc sound = parseSound(j, "sounds/Fuzzed.json");
    const std::vector<float> samples = synthesise(sound);
    for (float s : samples) {
      if (!std::isfinite(s)) __builtin_trap();  // the mixer would spread it over every voice
    }
    // Stretches of 1 to about 9,000 samples, their lengths taken from the input's bytes.
    SoundWriter writer(sound);
    std::vector<float> stretched(writer.size(), 0.0f);
    for (std::size_t i = 0; writer.written() < writer.size(); ++i) {
      const std::size_t length = 1 + std::size_t{data[i % size]} * 37;
      writer.write(std::min(writer.written() + length, writer.size()), stretched.data());
    }
    if (stretched != samples) __builtin_trap();
  } catch (const LoadError&) {
  }
  return 0;
}
