#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace bs {

// The shared random source. The game seeds it from the clock; tests and replays seed it.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0) { reseed(seed); }

  void reseed(std::uint64_t seed) {
    seed_ = seed;
    engine_.seed(seed);
  }
  std::uint64_t seed() const { return seed_; }

  // Uniform in [0, 1], both ends included.
  float value();
  // Uniform in the closed interval between a and b; the bounds may come high-to-low.
  float range(float a, float b);
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int rangeInt(int minInclusive, int maxExclusive);

  static std::uint64_t seedFromClock();

  // The generator's whole state as text, and back: a replay goes on from where a recording
  // started. restore() returns false, changing nothing, for text that is not such a state.
  std::string state() const;
  bool restore(const std::string& state);

 private:
  std::mt19937_64 engine_;
  std::uint64_t seed_ = 0;
};

}  // namespace bs
