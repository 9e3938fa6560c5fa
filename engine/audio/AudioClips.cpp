#include "engine/audio/AudioClips.h"

#include <algorithm>

#include "engine/data/Assets.h"
#include "engine/services/Log.h"

namespace bs {

namespace {
constexpr const char* kSoundsFolder = "sounds";
constexpr const char* kSoundExtension = ".json";

std::string shownPath(const std::filesystem::path& assetsDir, const std::filesystem::path& file) {
  return shownRelative(file, assetsDir);
}
}  // namespace

std::string soundFileName(const std::filesystem::path& assetsDir, std::string_view name) {
  return shownPath(assetsDir, assetsDir / kSoundsFolder / (std::string(name) + kSoundExtension));
}

AudioClips::AudioClips(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}

bool AudioClips::isClipName(std::string_view name) {
  return AssetLibrary::isSafeName(name) && name.find(' ') == std::string_view::npos;
}

std::shared_ptr<const AudioClip> AudioClips::fromJson(const Json& description, std::string name,
                                                      const std::string& file) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  const SoundDesc sound = parseSound(description, file);
  clip->samples = synthesise(sound);
  clip->music = sound.music;
  return clip;
}

std::shared_ptr<const AudioClip> AudioClips::get(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  if (!isClipName(name)) {
    // Such a name would not make a file name worth showing: name the folder instead.
    throw LoadError(shownPath(assetsDir_, assetsDir_ / kSoundsFolder), "",
                    "\"" + name + "\" is not a clip name");
  }
  const std::string file = soundFileName(assetsDir_, name);
  auto clip =
      fromJson(AssetLibrary::readJson(assetsDir_ / kSoundsFolder / (name + kSoundExtension), file),
               name, file);
  clips_[name] = clip;
  return clip;
}

std::shared_ptr<const AudioClip> AudioClips::find(const std::string& name, Log& log) {
  try {
    return get(name);
  } catch (const LoadError& e) {
    if (reported_.insert(name).second) log.error(std::string("sound not played: ") + e.what());
    return nullptr;
  }
}

bool AudioClips::has(const std::string& name) const {
  if (clips_.count(name)) return true;
  std::error_code ec;
  return isClipName(name) && std::filesystem::is_regular_file(
                                 assetsDir_ / kSoundsFolder / (name + kSoundExtension), ec);
}

void AudioClips::add(std::shared_ptr<const AudioClip> clip) {
  reported_.erase(clip->name);
  clips_[clip->name] = std::move(clip);
}

int checkSounds(const std::filesystem::path& assetsDir, std::vector<std::string>& errors) {
  const auto folder = assetsDir / kSoundsFolder;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return 0;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());  // errors in a stable order
  int checked = 0;
  for (const auto& path : files) {
    ++checked;
    const std::string shown = shownPath(assetsDir, path);
    const std::string name = path.stem().string();
    if (path.extension() != kSoundExtension || !std::filesystem::is_regular_file(path, ec)) {
      errors.push_back(shown + ": sounds are described in data, as sounds/NAME.json");
      continue;
    }
    if (!AudioClips::isClipName(name)) {
      errors.push_back(shown + ": \"" + name +
                       "\" is not a clip name (letters, digits, '_', '-', '.')");
      continue;
    }
    try {
      AudioClips::fromJson(AssetLibrary::readJson(path, shown), name, shown);
    } catch (const LoadError& e) {
      errors.push_back(e.what());
    }
  }
  return checked;
}

}  // namespace bs
