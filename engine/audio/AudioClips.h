#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Sound.h"

namespace bs {

class Log;

class ClipFill;

// A playable sound: mono float samples at kAudioSampleRate.
//
// A clip synthesised from data may still be being written: its size() is known from the start,
// and prepare(end) makes sure the samples before `end` are there (writing them on the calling
// thread unless a worker got there first); `samples` is filled out to the whole length when the
// first of them is written. The mixer prepares what it mixes; AudioClips::get() hands out clips
// already complete.
struct AudioClip {
  std::string name;
  std::vector<float> samples;
  std::shared_ptr<ClipFill> fill;  // how it is being written; null for a clip made whole
  bool music = false;              // plays on the mixer's music bus, else on its effects bus

  std::size_t size() const;
  double seconds() const { return static_cast<double>(size()) / kAudioSampleRate; }
  void prepare(std::size_t end) const;
  void prepareAll() const { prepare(size()); }
};

// Writes a synthesised clip's samples in order, from whichever thread needs them first.
class ClipFill {
 public:
  ClipFill(SoundDesc sound, std::vector<float>& samples);
  std::size_t size() const { return size_; }
  // Samples written so far; those before it may be read without a lock.
  std::size_t ready() const { return ready_.load(std::memory_order_acquire); }
  // Writes up to `end` unless that is there already.
  void fillTo(std::size_t end);

 private:
  std::mutex mutex_;
  SoundWriter writer_;
  std::vector<float>& samples_;
  std::size_t size_;
  std::atomic<std::size_t> ready_{0};
};

inline std::size_t AudioClip::size() const { return fill ? fill->size() : samples.size(); }

inline void AudioClip::prepare(std::size_t end) const {
  if (fill && fill->ready() < end) fill->fillTo(end);
}

// The clips the game plays, by name, from <assets>/sounds/NAME.json.
//
// A clip is synthesised once per process, whatever world asks for it: clips are kept in a store
// shared by every AudioClips, keyed by file and checked against the file's text. Its samples are
// written when something reads them (the mixer writes what it mixes, a frame's worth at a time,
// so a long clip never stalls the frame that starts it). Once an output device listens
// (prefetch()), a worker, where the platform has threads, writes every clip ahead of the mixer;
// until then nothing is synthesised that nobody reads, so a headless run pays for lengths only.
class AudioClips {
 public:
  explicit AudioClips(std::filesystem::path assetsDir);

  // Clip names become file names: letters, digits, '_', '-' and '.', never "..".
  static bool isClipName(std::string_view name);

  // The clip, complete. Throws LoadError naming the file and the JSON path.
  std::shared_ptr<const AudioClip> get(const std::string& name);
  // The clip to play, which may still be being written. A clip that cannot be had is logged
  // once as an error and gives null, so a bad sound never stops the game.
  std::shared_ptr<const AudioClip> find(const std::string& name, Log& log);
  // Has the worker read and synthesise every clip of the sounds folder ahead of their first
  // play, and from then on, in this process, every clip as soon as it is made; does nothing
  // where there are no threads.
  void prefetch() const;
  // Whether a clip of that name is loaded or has a file.
  bool has(const std::string& name) const;
  // Makes a clip available under its name, replacing any other (sounds made in code, tests).
  void add(std::shared_ptr<const AudioClip> clip);

  // Synthesises a clip from its description. Throws LoadError naming `file`.
  static std::shared_ptr<const AudioClip> fromJson(const Json& description, std::string name,
                                                   const std::string& file);

 private:
  // The clip, which may still be being written. Throws LoadError.
  std::shared_ptr<const AudioClip> lookup(const std::string& name);

  std::filesystem::path assetsDir_;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
  std::set<std::string, std::less<>> reported_;  // names whose failure has been logged
};

// The file a clip's errors name: its path from the folder above the assets, such as
// "assets/sounds/Click.json".
std::string soundFileName(const std::filesystem::path& assetsDir, std::string_view name);

// Validates every file under <assetsDir>/sounds (every sound file must synthesise; nothing else
// may be there) and returns how many files it looked at. Each error names its file and JSON path.
int checkSounds(const std::filesystem::path& assetsDir, std::vector<std::string>& errors);

}  // namespace bs
