#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace bs {

// The advert unit identifiers the game shows its adverts under. They are settings, never code:
// a config file gives them, the environment overrides it, and the local service's sample
// identifiers stand in when neither does.
struct AdvertUnits {
  std::string interstitial;
  std::string rewarded;
};

// A config file that exists but cannot be used.
struct AdvertConfigError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The config file the game reads its units from, under the assets folder.
inline constexpr const char* kAdvertUnitsFile = "config/adverts.json";

// The longest unit identifier taken (real ones are a few dozen characters).
inline constexpr std::size_t kMaxAdvertUnitLength = 256;

inline constexpr const char* kInterstitialUnitVariable = "BROADSIDE_INTERSTITIAL_UNIT";
inline constexpr const char* kRewardedUnitVariable = "BROADSIDE_REWARDED_UNIT";

// Reads {"interstitialUnit": "...", "rewardedUnit": "..."} (either key may be left out), then
// lets non-empty BROADSIDE_INTERSTITIAL_UNIT / BROADSIDE_REWARDED_UNIT override each value.
// A missing file, or an empty path, gives no values. The file is read as every data file is
// (AssetLibrary::readJson). Throws AdvertConfigError, naming the file and the JSON path (or the
// variable), for a file that cannot be read (a folder, a link out of its folder), is not JSON,
// has an unknown key or a unit that is not a non-empty string of at most kMaxAdvertUnitLength
// characters without control characters.
AdvertUnits loadAdvertUnits(const std::filesystem::path& configFile);

}  // namespace bs
