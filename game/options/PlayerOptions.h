#pragma once

#include <string>
#include <string_view>

namespace bs {
class SettingsStore;
class World;
}  // namespace bs

namespace bs::game {

// The options a player sets in the options panel, kept in the stored settings under names of
// the game's own ("Options_..."), clear of the progress ("stage") and the best score
// ("HighScoreBoard"). A setting never written reads as the default: right-handed, sound on at
// full volumes, vibration on, full motion, the standard HUD, automatic quality, no frame rate,
// firing by hand, the standard palette, no captions and the interface at 100%.
struct PlayerOptions {
  static constexpr std::string_view kLeftHanded = "Options_LeftHanded";
  static constexpr std::string_view kMusicVolume = "Options_MusicVolume";      // percent
  static constexpr std::string_view kEffectsVolume = "Options_EffectsVolume";  // percent
  static constexpr std::string_view kVibration = "Options_Vibration";
  static constexpr std::string_view kReducedMotion = "Options_ReducedMotion";
  static constexpr std::string_view kHighContrast = "Options_HighContrast";
  // 0: automatic (the game's own quality behaviours); else the number of the level chosen by
  // hand (see kStoredQuality in the source).
  static constexpr std::string_view kQuality = "Options_Quality";
  // Sound off silences both buses and keeps their volumes for when it is on again.
  static constexpr std::string_view kSound = "Options_Sound";
  // The frame-rate label of the main menu, for those who want to see it.
  static constexpr std::string_view kShowFrameRate = "Options_ShowFrameRate";
  // The cannon in use fires by itself as soon as it is loaded: the player only steers.
  static constexpr std::string_view kAutoFire = "Options_AutoFire";
  // The HUD's and the shop's colours from a palette that players who tell red from green badly
  // (deuteranopia, protanopia) still tell apart.
  static constexpr std::string_view kColourSafe = "Options_ColourSafe";
  // A line of text near the top for each sound that warns, for those who play muted.
  static constexpr std::string_view kCaptions = "Options_Captions";
  // The interface's size in percent, one of kInterfaceSizes: every canvas drawn that much larger.
  static constexpr std::string_view kInterfaceSize = "Options_InterfaceSize";
  static constexpr std::string_view kAll[] = {
      kLeftHanded,   kMusicVolume, kEffectsVolume, kVibration,     kReducedMotion,
      kHighContrast, kQuality,     kSound,         kShowFrameRate, kAutoFire,
      kColourSafe,   kCaptions,    kInterfaceSize};
  static constexpr int kInterfaceSizes[] = {100, 125, 150};

  static constexpr int kVolumeStep = 10;
  // Vibration pulses, in milliseconds: a cannonball's hit, the vessel damaged, the vessel lost.
  static constexpr int kHitPulse = 15;
  static constexpr int kDamagePulse = 40;
  static constexpr int kLostPulse = 250;

  bool leftHanded = false;
  int musicVolume = 100;
  int effectsVolume = 100;
  bool vibration = true;
  bool reducedMotion = false;
  bool highContrast = false;
  std::string quality;  // empty: automatic, else the name of the level chosen
  bool sound = true;
  bool showFrameRate = false;
  bool autoFire = false;
  bool colourSafe = false;
  bool captions = false;
  int interfaceSize = 100;  // percent, one of kInterfaceSizes

  static PlayerOptions read(const SettingsStore& settings);
  void write(SettingsStore& settings) const;

  // Puts into effect what belongs to the engine: the mixer's two buses, reduced motion, the
  // quality chosen by hand, the interface's size. The HUD's part is Options_Hud_Script's.
  void apply(World& world) const;
};

// Applies the stored options to the engine at once and again at every scene load (so that
// settings put back by a replay, or written by a test, take effect too).
void installPlayerOptions(World& world);

// Whether the player chose the quality by hand; the automatic quality behaviours then leave
// the level alone.
bool qualityChosenByHand(World& world);
// A vibration pulse, where the platform has one and the player wants it.
void vibrate(World& world, int milliseconds);

}  // namespace bs::game
