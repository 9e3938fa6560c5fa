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
  static const fs::path dir =
      fs::temp_directory_path() / ("broadside-settings-fuzz-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "settings.json", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  Log log;
  std::map<std::string, int> read;
  {
    SettingsStore store(dir, log);
    store.load();
    read = store.all();
    store.set("fuzz.written", 1);  // something to write, so the round trip goes to the file
    if (!store.flush()) __builtin_trap();
  }
  SettingsStore again(dir, log);
  again.load();
  read["fuzz.written"] = 1;
  if (again.all() != read) __builtin_trap();
  return 0;
}
