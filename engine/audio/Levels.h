#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace bs {

// A running measure of a signal's level: its peak and its mean square, read in dBFS (0 dBFS is a
// full-scale sample; silence reads kSilentDb).
struct Levels {
  static constexpr double kSilentDb = -120;

  float peak = 0;
  double sumSquares = 0;
  std::size_t samples = 0;

  void add(const float* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      const float a = std::abs(s[i]);
      if (a > peak) peak = a;
      sumSquares += static_cast<double>(s[i]) * s[i];
    }
    samples += n;
  }
  void add(const Levels& other) {
    if (other.peak > peak) peak = other.peak;
    sumSquares += other.sumSquares;
    samples += other.samples;
  }
  double rms() const { return samples ? std::sqrt(sumSquares / static_cast<double>(samples)) : 0; }

  static double toDb(double amplitude) {
    return amplitude > 0 ? std::max(kSilentDb, 20 * std::log10(amplitude)) : kSilentDb;
  }
  double peakDb() const { return toDb(peak); }
  // The loudness as the mean power over every sample, in dBFS.
  double rmsDb() const { return toDb(rms()); }
};

}  // namespace bs
