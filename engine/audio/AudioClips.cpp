#include "engine/audio/AudioClips.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <set>
#include <thread>

#include "engine/data/Assets.h"
#include "engine/services/Log.h"

// A worker writes clips where the platform has threads; the web build without them has the
// mixer write every clip as it plays it.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define BROADSIDE_CLIP_WORKER 0
#else
#define BROADSIDE_CLIP_WORKER 1
#endif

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

ClipFill::ClipFill(SoundDesc sound, std::vector<float>& samples)
    : writer_(std::move(sound)), samples_(samples), size_(writer_.size()) {}

void ClipFill::fillTo(std::size_t end) {
  const std::lock_guard lock(mutex_);
  if (writer_.written() >= end) return;
  // Held whole from the first sample written, so that what has been read never moves.
  if (samples_.size() != size_) samples_.assign(size_, 0.0f);
  writer_.write(end, samples_.data());
  ready_.store(writer_.written(), std::memory_order_release);
}

namespace {

// Samples the worker writes at a time: short enough that the mixer, needing the same clip,
// never waits long for the lock.
constexpr std::size_t kStretch = 4096;

std::shared_ptr<AudioClip> unwrittenClip(SoundDesc sound, std::string name) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->music = sound.music;
  clip->fill = std::make_shared<ClipFill>(std::move(sound), clip->samples);
  return clip;
}

// Every clip synthesised in this process, by file, and the worker that writes them.
class ClipStore {
 public:
  static ClipStore& instance() {
    static ClipStore store;
    return store;
  }

  ClipStore() = default;
  ClipStore(const ClipStore&) = delete;
  ClipStore& operator=(const ClipStore&) = delete;
  ~ClipStore() {
#if BROADSIDE_CLIP_WORKER
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
#endif
  }

  // The clip of the file at `path` whose text is `text`: the one made before for the same text,
  // or a new one, whose samples are written later. Throws LoadError naming `shown`.
  std::shared_ptr<const AudioClip> clip(const std::filesystem::path& path, const std::string& text,
                                        const std::string& name, const std::string& shown) {
    const std::string key = path.lexically_normal().generic_string();
    {
      const std::lock_guard lock(mutex_);
      if (auto it = entries_.find(key); it != entries_.end() && it->second.text == text) {
        return it->second.clip;
      }
    }
    auto made = unwrittenClip(parseSound(AssetLibrary::parseJson(text, shown), shown), name);
    {
      const std::lock_guard lock(mutex_);
      Entry& entry = entries_[key];
      if (entry.clip && entry.text == text) return entry.clip;  // another thread was first
      entry = {text, made};
    }
    if (writingAhead()) post([this, made] { write(*made); });
    return made;
  }

  // Reads and synthesises every clip of `folder` on the worker, once per folder, and from now on
  // every new clip as soon as it is made. Nothing is written ahead before the first call: a
  // process that only ever plays without a listener (headless) needs the clips' lengths alone,
  // and samples are written when something reads them.
  void prefetch(const std::filesystem::path& assetsDir) {
    if (!BROADSIDE_CLIP_WORKER) return;
    std::vector<std::shared_ptr<const AudioClip>> unwritten;
    {
      const std::lock_guard lock(mutex_);
      if (!writingAhead_) {
        writingAhead_ = true;
        for (const auto& [key, entry] : entries_) {
          if (entry.clip->fill && entry.clip->fill->ready() < entry.clip->size()) {
            unwritten.push_back(entry.clip);
          }
        }
      }
    }
    for (auto& made : unwritten) post([this, made] { write(*made); });
    if (assetsDir.empty()) return;
    {
      const std::lock_guard lock(mutex_);
      if (!prefetched_.insert(assetsDir.lexically_normal().generic_string()).second) return;
    }
    post([this, assetsDir] {
      std::error_code ec;
      for (const auto& entry : std::filesystem::directory_iterator(assetsDir / kSoundsFolder, ec)) {
        const auto& path = entry.path();
        const std::string name = path.stem().string();
        if (path.extension() != kSoundExtension || !AudioClips::isClipName(name)) continue;
        try {
          const std::string shown = soundFileName(assetsDir, name);
          clip(path, AssetLibrary::readText(path, shown), name, shown);
        } catch (const LoadError&) {
          // Reported when the game asks for the clip.
        }
      }
    });
  }

 private:
  struct Entry {
    std::string text;
    std::shared_ptr<const AudioClip> clip;
  };

  bool writingAhead() {
    const std::lock_guard lock(mutex_);
    return writingAhead_;
  }

  // Writes the whole clip a stretch at a time, giving way when the store closes.
  void write(const AudioClip& clip) {
    for (std::size_t at = clip.fill->ready(); at < clip.size() && !stopping();
         at = clip.fill->ready()) {
      clip.fill->fillTo(at + kStretch);
    }
  }

#if !BROADSIDE_CLIP_WORKER
  void post(const std::function<void()>&) {}
  bool stopping() const { return false; }
#else
  void post(std::function<void()> job) {
    {
      const std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
      if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    }
    wake_.notify_one();
  }
  bool stopping() {
    const std::lock_guard lock(mutex_);
    return stopping_;
  }
  void work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::thread worker_;
  bool stopping_ = false;
#endif

  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
  std::set<std::string> prefetched_;
  bool writingAhead_ = false;
};

}  // namespace

std::shared_ptr<const AudioClip> AudioClips::fromJson(const Json& description, std::string name,
                                                      const std::string& file) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  const SoundDesc sound = parseSound(description, file);
  clip->samples = synthesise(sound);
  clip->music = sound.music;
  return clip;
}

std::shared_ptr<const AudioClip> AudioClips::lookup(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  if (!isClipName(name)) {
    // Such a name would not make a file name worth showing: name the folder instead.
    throw LoadError(shownPath(assetsDir_, assetsDir_ / kSoundsFolder), "",
                    "\"" + name + "\" is not a clip name");
  }
  const std::string file = soundFileName(assetsDir_, name);
  const auto path = assetsDir_ / kSoundsFolder / (name + kSoundExtension);
  auto clip = ClipStore::instance().clip(path, AssetLibrary::readText(path, file), name, file);
  clips_[name] = clip;
  return clip;
}

std::shared_ptr<const AudioClip> AudioClips::get(const std::string& name) {
  auto clip = lookup(name);
  clip->prepareAll();
  return clip;
}

std::shared_ptr<const AudioClip> AudioClips::find(const std::string& name, Log& log) {
  try {
    return lookup(name);
  } catch (const LoadError& e) {
    if (reported_.insert(name).second) log.error(std::string("sound not played: ") + e.what());
    return nullptr;
  }
}

void AudioClips::prefetch() const { ClipStore::instance().prefetch(assetsDir_); }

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
