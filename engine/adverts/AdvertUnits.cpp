/*
 * Settles the two advert unit identifiers, going from the weakest source to the strongest: the
 * samples, then the config file, then the environment. Each identifier is settled by itself, so
 * one may come from the file and the other from a variable. The file is read first, so a bad one
 * throws even if the environment sets both.
 */
#include "engine/adverts/AdvertUnits.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/adverts/LocalAdvertService.h"

namespace bs {

namespace {

// The value of an environment variable, or `fallback` when it is unset or empty.
std::string fromEnvironment(const char* variable, std::string fallback) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' ? std::string(value) : std::move(fallback);
}

void readConfig(const std::filesystem::path& file, AdvertUnits& units) {
  std::error_code ec;
  // With an error code passed in, exists() does not throw; a path that cannot be examined counts
  // as missing.
  if (file.empty() || !std::filesystem::exists(file, ec)) return;
  // A complaint about a key reads "adverts.json: /rewardedUnit: expected a non-empty string"; one
  // about the whole file leaves `where` empty.
  const auto fail = [&](const std::string& where, const std::string& why) {
    throw AdvertConfigError(file.string() + ":" + where + " " + why);
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) fail("", "cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  // The final false turns parse exceptions off, so bad text is reported through fail() like every
  // other fault here.
  const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
  if (json.is_discarded()) fail("", "is not valid JSON");
  if (!json.is_object()) fail("", "expected an object");
  for (const auto& [key, value] : json.items()) {
    std::string* target = key == "interstitialUnit" ? &units.interstitial
                          : key == "rewardedUnit"   ? &units.rewarded
                                                    : nullptr;
    if (target == nullptr) fail(" /" + key + ":", "unknown key");
    if (!value.is_string() || value.get<std::string>().empty()) {
      fail(" /" + key + ":", "expected a non-empty string");
    }
    *target = value.get<std::string>();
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
