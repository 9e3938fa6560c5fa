// A settings file from outside: the store reads what it can (or keeps the file aside), and what it
// then writes reads back the same.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/services/Log.h"
#include "engine/services/Settings.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  using namespace bs;
  // In memory where the machine has a memory file system: the store syncs every write to disk,
  // and on a disk that sync is most of an input's cost.
  struct Folder {
    fs::path path =
        (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
        ("broadside-settings-fuzz-" + std::to_string(::getpid()));
    ~Folder() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  };
  static const Folder folder;
  const fs::path& dir = folder.path;
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "settings.json", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  Log log;
  std::map<std::string, int> read;
  {
    SettingsStore store(dir, log);
    store.load();
    // Something to write, so the round trip goes to the file (a store already full takes no
    // new setting).
    store.set("fuzz.written", 1);
    read = store.all();
    if (!store.flush()) __builtin_trap();
  }
  SettingsStore again(dir, log);
  again.load();
  if (again.all() != read) __builtin_trap();
  return 0;
}
