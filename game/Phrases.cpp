/*
 * Builds phrases for quality presets, whose names are known only at run time, and lists them after
 * copies of the fixed phrases.
 */
#include "game/Phrases.h"

#include <cctype>

#include "engine/services/Quality.h"

namespace bs::game::phrases {

// "Very Low" gives the key "options.quality.very-low" and the English "QUALITY: VERY LOW"; an
// empty name leaves just the two prefixes.
OwnedPhrase qualityLevel(const std::string& presetName) {
  OwnedPhrase p{"options.quality.", "QUALITY: "};
  for (char c : presetName) {
    // tolower and toupper are undefined for negative values, which a plain char may hold.
    const auto u = static_cast<unsigned char>(c);
    p.key += c == ' ' ? '-' : static_cast<char>(std::tolower(u));
    p.english += static_cast<char>(std::toupper(u));
  }
  return p;
}

std::vector<OwnedPhrase> all(const QualitySettings& quality) {
  std::vector<OwnedPhrase> out;
  // Listed by hand: a phrase added to the header must be added here too.
  for (const Phrase& p : {kLeftHandedOn,     kLeftHandedOff,    kMusic,           kEffects,
                          kVibrationOn,      kVibrationOff,     kVibrationNone,   kReducedMotionOn,
                          kReducedMotionOff, kHighContrastOn,   kHighContrastOff, kFrameRateShown,
                          kFrameRateHidden,  kQualityAutomatic, kSoundOn,         kSoundOff,
                          kInterfaceSize,    kAutoFireOn,       kAutoFireOff,     kColourSafeOn,
                          kColourSafeOff,    kCaptionsOn,       kCaptionsOff,     kFree,
                          kShopMore,         kBestRun,          kBestRunLost})
    out.push_back({std::string(p.key), std::string(p.english)});
  for (const QualityPreset& preset : quality.presets()) out.push_back(qualityLevel(preset.name));
  return out;
}

}  // namespace bs::game::phrases
