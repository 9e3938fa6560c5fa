#include "engine/adverts/AdvertUnits.h"

#include <cstdlib>
#include <system_error>

#include "engine/adverts/LocalAdvertService.h"
#include "engine/data/Assets.h"

namespace bs {

namespace {

// A unit identifier is a short printable string; a config or a variable that gives anything else
// is refused whole rather than handed on to an advertising service.
std::string unitProblem(const std::string& unit) {
  if (unit.empty()) return "expected a non-empty string";
  if (unit.size() > kMaxAdvertUnitLength) {
    return "a unit identifier is at most " + std::to_string(kMaxAdvertUnitLength) + " characters";
  }
  for (const char ch : unit) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7f) return "a unit identifier has no control characters";
  }
  return "";
}

// The value of an environment variable, or `fallback` when it is unset or empty.
std::string fromEnvironment(const char* variable, std::string fallback) {
  const char* value = std::getenv(variable);
  if (value == nullptr || *value == '\0') return fallback;
  const std::string unit = value;
  if (const std::string problem = unitProblem(unit); !problem.empty()) {
    throw AdvertConfigError(std::string(variable) + ": " + problem);
  }
  return unit;
}

// Read as every data file is (a regular file of bounded size, no link out of its folder, JSON
// checked for depth and repeated keys), so the messages name the file and the place as theirs do.
void readConfig(const std::filesystem::path& file, AdvertUnits& units) {
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return;
  const std::string shown = file.string();
  try {
    const Json json = AssetLibrary::readJson(file, shown);
    if (!json.is_object()) throw LoadError(shown, "", "expected an object");
    for (const auto& [key, value] : json.items()) {
      std::string* target = key == "interstitialUnit" ? &units.interstitial
                            : key == "rewardedUnit"   ? &units.rewarded
                                                      : nullptr;
      const std::string at = "/" + key;
      if (target == nullptr) throw LoadError(shown, at, "unknown key");
      if (!value.is_string()) throw LoadError(shown, at, "expected a non-empty string");
      if (const std::string problem = unitProblem(value.get<std::string>()); !problem.empty()) {
        throw LoadError(shown, at, problem);
      }
      *target = value.get<std::string>();
    }
  } catch (const LoadError& e) {
    throw AdvertConfigError(e.what());
  }
}

}  // namespace

AdvertUnits loadAdvertUnits(const std::filesystem::path& configFile) {
  AdvertUnits units{LocalAdvertService::kSampleInterstitialUnit,
                    LocalAdvertService::kSampleRewardedUnit};
  readConfig(configFile, units);
  units.interstitial = fromEnvironment(kInterstitialUnitVariable, std::move(units.interstitial));
  units.rewarded = fromEnvironment(kRewardedUnitVariable, std::move(units.rewarded));
  return units;
}

}  // namespace bs
