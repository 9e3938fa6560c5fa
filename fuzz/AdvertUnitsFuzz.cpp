// An advert config from outside (assets/config/adverts.json), read from its file as the game reads
// it. A bad one is an AdvertConfigError; a good one gives two units, each a short printable string.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/adverts/AdvertUnits.h"
#include "fuzz/FuzzSupport.h"

namespace {
bool usable(const std::string& unit) {
  if (unit.empty() || unit.size() > bs::kMaxAdvertUnitLength) return false;
  for (const char ch : unit) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  using namespace bs;
  // In memory where the machine has a memory file system.
  static const fs::path file =
      (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
      ("broadside-adverts-fuzz-" + std::to_string(::getpid()) + ".json");
  ::unsetenv(kInterstitialUnitVariable);
  ::unsetenv(kRewardedUnitVariable);
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    const AdvertUnits units = loadAdvertUnits(file);
    if (!usable(units.interstitial) || !usable(units.rewarded)) __builtin_trap();
  } catch (const AdvertConfigError&) {
  }
  std::error_code ec;
  fs::remove(file, ec);
  return 0;
}
