/*
 * Draws floats and integers from one 64-bit Mersenne Twister, so the order of calls decides what
 * each one gets. state() writes the seed and the engine as text. restore() reads them back, and
 * the draws then go on from the same point.
 */
#include "engine/time/Random.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <sstream>

namespace bs {

float Random::value() {
  // 53 bits over the full closed interval: the largest draw maps to exactly 1.
  constexpr auto kMax = static_cast<double>((std::uint64_t{1} << 53) - 1);
  return static_cast<float>(static_cast<double>(engine_() >> 11) / kMax);
}

float Random::range(float a, float b) {
  const float lo = std::min(a, b);
  const float hi = std::max(a, b);
  const double u = static_cast<double>(value());
  // Rounding to float can step past an end, so the result is clamped. Swapped ends give the same
  // range.
  return std::clamp(static_cast<float>(lo + (static_cast<double>(hi) - lo) * u), lo, hi);
}

int Random::rangeInt(int minInclusive, int maxExclusive) {
  // An empty range returns without a draw and leaves the engine where it was.
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<long long> pick(minInclusive,
                                                static_cast<long long>(maxExclusive) - 1);
  return static_cast<int>(pick(engine_));
}

std::uint64_t Random::seedFromClock() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
             std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) %
         std::numeric_limits<std::uint32_t>::max();
}

std::string Random::state() const {
  std::ostringstream out;
  out << seed_ << ' ' << engine_;
  return out.str();
}

bool Random::restore(const std::string& state) {
  std::istringstream in(state);
  std::uint64_t seed = 0;
  std::mt19937_64 engine;
  in >> seed >> engine;
  // Tested before skipping blanks, which can itself set the fail bit at the end of the text.
  if (in.fail()) return false;
  in >> std::ws;
  if (!in.eof()) return false;
  seed_ = seed;
  engine_ = engine;
  return true;
}

}  // namespace bs
