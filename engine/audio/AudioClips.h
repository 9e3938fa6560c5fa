#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Sound.h"

namespace bs {

class Log;

// A playable sound: mono float samples at kAudioSampleRate.
struct AudioClip {
  std::string name;
  std::vector<float> samples;
  bool music = false;  // plays on the mixer's music bus, else on its effects bus

  double seconds() const { return static_cast<double>(samples.size()) / kAudioSampleRate; }
};

// The clips the game plays, by name: synthesised from <assets>/sounds/NAME.json on first use
// and kept, so a clip is built once however often it plays.
class AudioClips {
 public:
  explicit AudioClips(std::filesystem::path assetsDir);

  // Clip names become file names: letters, digits, '_', '-' and '.', never "..".
  static bool isClipName(std::string_view name);

  // The clip, synthesised on first use. Throws LoadError naming the file and the JSON path.
  std::shared_ptr<const AudioClip> get(const std::string& name);
  // The same, but a clip that cannot be had is logged once as an error and gives null, so a bad
  // sound never stops the game.
  std::shared_ptr<const AudioClip> find(const std::string& name, Log& log);
  // Whether a clip of that name is loaded or has a file.
  bool has(const std::string& name) const;
  // Makes a clip available under its name, replacing any other (sounds made in code, tests).
  void add(std::shared_ptr<const AudioClip> clip);

  // Synthesises a clip from its description. Throws LoadError naming `file`.
  static std::shared_ptr<const AudioClip> fromJson(const Json& description, std::string name,
                                                   const std::string& file);

 private:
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
