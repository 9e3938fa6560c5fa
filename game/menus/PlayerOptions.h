#pragma once

#include <string_view>

namespace bs {
class SettingsStore;
class World;
}  // namespace bs

namespace bs::game {

// The options a player sets in the options panel, kept in the stored settings under names of
// the game's own ("Options_..."), clear of "stage" and "HighScoreBoard". A setting never
// written reads as the default: right-handed, full volumes, vibration on, full motion, the
// standard HUD, automatic quality.
struct PlayerOptions {
  static constexpr std::string_view kLeftHanded = "Options_LeftHanded";
  static constexpr std::string_view kMusicVolume = "Options_MusicVolume";      // percent
  static constexpr std::string_view kEffectsVolume = "Options_EffectsVolume";  // percent
  static constexpr std::string_view kVibration = "Options_Vibration";
  static constexpr std::string_view kReducedMotion = "Options_ReducedMotion";
  static constexpr std::string_view kHighContrast = "Options_HighContrast";
  // 0: automatic (the game's own quality behaviour); n: level n - 1, chosen by hand.
  static constexpr std::string_view kQuality = "Options_Quality";

  // What reduced motion leaves of the effects (particles, flashes, splashes) drawn.
  static constexpr float kReducedEffectShare = 0.25f;
  static constexpr int kVolumeStep = 10;
  // Vibration pulses, in milliseconds: the vessel hit, and the vessel lost.
  static constexpr int kHitPulse = 40;
  static constexpr int kLostPulse = 250;

  bool leftHanded = false;
  int musicVolume = 100;
  int effectsVolume = 100;
  bool vibration = true;
  bool reducedMotion = false;
  bool highContrast = false;
  int quality = -1;  // -1: automatic, else the level chosen

  static PlayerOptions read(const SettingsStore& settings);
  void write(SettingsStore& settings) const;

  // Puts into effect what belongs to the engine: the mixer's two volumes, the effects' share,
  // the quality chosen by hand.
  void apply(World& world) const;
};

// Whether the player chose the quality by hand (the automatic behaviours then leave it alone).
bool qualityChosenByHand(World& world);
// A vibration pulse where the platform has one and the player wants it.
void vibrate(World& world, int milliseconds);

}  // namespace bs::game
