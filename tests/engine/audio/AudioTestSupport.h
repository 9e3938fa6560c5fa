/*
 * Gives the audio tests throwaway asset folders, clips built in code and simple measurements of
 * sample buffers. TempAssets supplies a folder into which sound files are written; the clip
 * builders skip files and synthesis, so a mix can be predicted sample by sample. The measuring
 * functions turn a waveform into a few numbers, such as its crossings and its peak, that a test
 * can compare with a frequency or a level.
 */
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClips.h"

namespace bs::audiotest {

// An assets folder of its own under the system's temporary directory, removed afterwards.
class TempAssets {
 public:
  // The process id separates test programs running side by side, and the counter separates folders
  // within one program.
  TempAssets() {
    static int counter = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("broadside-audio-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir() / "sounds");
  }
  ~TempAssets() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // A copy would remove the same folder a second time, perhaps while the other still used it.
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  std::filesystem::path dir() const { return root_ / "assets"; }
  // An existing file is replaced, and it is closed before the call returns, so it can be loaded at
  // once.
  void write(const std::string& fileName, const std::string& text) const {
    std::ofstream(dir() / "sounds" / fileName, std::ios::binary) << text;
  }

 private:
  std::filesystem::path root_;
};

// The samples are complete from the start, so such a clip is ready to mix without being written
// first.
inline std::shared_ptr<const AudioClip> makeClip(std::string name, std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->samples = std::move(samples);
  return clip;
}

// `count` samples of one value: mixes of these are exact sums, easy to check.
inline std::shared_ptr<const AudioClip> constantClip(std::string name, float value,
                                                     std::size_t count) {
  return makeClip(std::move(name), std::vector<float>(count, value));
}

inline std::shared_ptr<const AudioClip> sineClip(std::string name, float hz, std::size_t count) {
  std::vector<float> s(count);
  for (std::size_t i = 0; i < count; ++i) {
    s[i] = std::sin(2 * std::numbers::pi_v<float> * hz * static_cast<float>(i) / kAudioSampleRate);
  }
  return makeClip(std::move(name), std::move(s));
}

// Rises through zero: once per period of a wave.
inline int upwardCrossings(std::span<const float> s) {
  int n = 0;
  // A sample of exactly 0 counts as having risen. A wave that starts at 0 has no earlier negative
  // sample there, so its start is not counted and totals may be one short.
  for (std::size_t i = 1; i < s.size(); ++i) n += s[i - 1] < 0 && s[i] >= 0;
  return n;
}

// An empty span gives 0, the same as silence.
inline float peak(std::span<const float> s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

inline std::size_t samplesFor(double seconds) {
  return static_cast<std::size_t>(std::lround(seconds * kAudioSampleRate));
}

}  // namespace bs::audiotest
