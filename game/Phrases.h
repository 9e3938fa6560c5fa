/*
 * Pairs each text the behaviours show with a lookup key and its English wording. The fixed texts
 * are compile-time constants, while those for quality levels are built from preset names and so
 * own their strings. Both kinds meet in one list, where the constants are copied into the owning
 * form.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Text.h"

namespace bs {
class QualitySettings;
}

// The words the game's behaviours say, each under the key of the language tables
// (assets/text/) with its English, which the behaviours write and compare.
namespace bs::game::phrases {

// Each state of a switch is a whole phrase under its own key, so a language can word ON and OFF
// differently for each option.
inline constexpr Phrase kLeftHandedOn{"options.leftHanded.on", "LEFT-HANDED: ON"};
inline constexpr Phrase kLeftHandedOff{"options.leftHanded.off", "LEFT-HANDED: OFF"};
// {0} marks where the number goes and the percent sign is literal text: 80 reads "MUSIC: 80%".
inline constexpr Phrase kMusic{"options.music", "MUSIC: {0}%"};
inline constexpr Phrase kEffects{"options.effects", "EFFECTS: {0}%"};
inline constexpr Phrase kVibrationOn{"options.vibration.on", "VIBRATION: ON"};
inline constexpr Phrase kVibrationOff{"options.vibration.off", "VIBRATION: OFF"};
inline constexpr Phrase kVibrationNone{"options.vibration.none", "VIBRATION: NOT ON THIS DEVICE"};
inline constexpr Phrase kReducedMotionOn{"options.reducedMotion.on", "REDUCED MOTION: ON"};
inline constexpr Phrase kReducedMotionOff{"options.reducedMotion.off", "REDUCED MOTION: OFF"};
inline constexpr Phrase kHighContrastOn{"options.highContrast.on", "HIGH-CONTRAST HUD: ON"};
inline constexpr Phrase kHighContrastOff{"options.highContrast.off", "HIGH-CONTRAST HUD: OFF"};
inline constexpr Phrase kFrameRateShown{"options.frameRate.shown", "FRAME RATE: SHOWN"};
inline constexpr Phrase kFrameRateHidden{"options.frameRate.hidden", "FRAME RATE: HIDDEN"};
// Shares the "options.quality." prefix with the keys qualityLevel builds, so a preset named
// "Automatic" would get this same key.
inline constexpr Phrase kQualityAutomatic{"options.quality.automatic", "QUALITY: AUTOMATIC"};
inline constexpr Phrase kSoundOn{"options.sound.on", "SOUND: ON"};
inline constexpr Phrase kSoundOff{"options.sound.off", "SOUND: OFF"};
inline constexpr Phrase kInterfaceSize{"options.interfaceSize", "INTERFACE SIZE: {0}%"};
inline constexpr Phrase kAutoFireOn{"options.autoFire.on", "AUTO-FIRE: ON"};
inline constexpr Phrase kAutoFireOff{"options.autoFire.off", "AUTO-FIRE: OFF"};
inline constexpr Phrase kColourSafeOn{"options.colourSafe.on", "COLOUR-SAFE: ON"};
inline constexpr Phrase kColourSafeOff{"options.colourSafe.off", "COLOUR-SAFE: OFF"};
inline constexpr Phrase kCaptionsOn{"options.captions.on", "CAPTIONS: ON"};
inline constexpr Phrase kCaptionsOff{"options.captions.off", "CAPTIONS: OFF"};
inline constexpr Phrase kFree{"shop.free", "FREE"};
inline constexpr Phrase kShopMore{"shop.locked.more", "{0} MORE"};
inline constexpr Phrase kBestRun{"stages.bestRun", "BEST {0}"};
inline constexpr Phrase kBestRunLost{"stages.bestRunLost", "BEST {0} LOST"};

// A quality level chosen by hand, by its preset's name ("QUALITY: VERY LOW").
struct OwnedPhrase {
  std::string key, english;
  // The Phrase refers to this object's strings without copying them, so it must not outlive the
  // OwnedPhrase or be kept across a change to either string.
  Phrase phrase() const { return {key, english}; }
};
OwnedPhrase qualityLevel(const std::string& presetName);

// Every phrase above, and one per quality level of `quality`.
std::vector<OwnedPhrase> all(const QualitySettings& quality);

}  // namespace bs::game::phrases
