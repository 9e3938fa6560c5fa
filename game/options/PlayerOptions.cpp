#include "game/options/PlayerOptions.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Feedback.h"
#include "engine/core/System.h"
#include "engine/core/World.h"
#include "engine/services/Quality.h"
#include "engine/services/Settings.h"
#include "engine/services/Vibration.h"
#include "engine/ui/UiSystem.h"

namespace bs::game {
namespace {

// The number the stored setting holds for each level chosen by hand, fixed per name: files
// written before the levels went by name hold the same numbers (each level's place among the
// standard ones, from 1). A new level takes a number of its own; none is ever reused.
constexpr std::pair<std::string_view, int> kStoredQuality[] = {
    {QualitySettings::kVeryLow, 1}, {QualitySettings::kLow, 2},      {QualitySettings::kMedium, 3},
    {QualitySettings::kHigh, 4},    {QualitySettings::kVeryHigh, 5}, {QualitySettings::kUltra, 6},
};

// The level a stored number names, or none (automatic, or a number no level has).
std::string qualityStoredAs(int stored) {
  for (const auto& [name, number] : kStoredQuality) {
    if (number == stored) return std::string(name);
  }
  return {};
}

int storedQuality(std::string_view name) {
  for (const auto& [level, number] : kStoredQuality) {
    if (level == name) return number;
  }
  return 0;
}

int percent(const SettingsStore& s, std::string_view name) {
  // has() tells a volume never written, which reads as 100, from a stored 0, which stays silent.
  return s.has(name) ? std::clamp(s.get(name), 0, 100) : 100;
}

class PlayerOptionsSystem : public System {
 public:
  explicit PlayerOptionsSystem(World& world) { PlayerOptions::read(world.settings()).apply(world); }
  void sceneReplaced(World& world) override { PlayerOptions::read(world.settings()).apply(world); }
};

// A stored interface size that is not one of the sizes offered reads as 100%.
int interfaceSizeOf(const SettingsStore& s) {
  const int stored = s.get(PlayerOptions::kInterfaceSize);
  for (const int size : PlayerOptions::kInterfaceSizes) {
    if (size == stored) return size;
  }
  return 100;
}

}  // namespace

PlayerOptions PlayerOptions::read(const SettingsStore& s) {
  PlayerOptions o;
  o.leftHanded = s.get(kLeftHanded) != 0;
  o.musicVolume = percent(s, kMusicVolume);
  o.effectsVolume = percent(s, kEffectsVolume);
  o.vibration = !s.has(kVibration) || s.get(kVibration) != 0;
  o.reducedMotion = s.get(kReducedMotion) != 0;
  o.highContrast = s.get(kHighContrast) != 0;
  o.quality = qualityStoredAs(s.get(kQuality));
  o.sound = !s.has(kSound) || s.get(kSound) != 0;
  o.showFrameRate = s.get(kShowFrameRate) != 0;
  o.autoFire = s.get(kAutoFire) != 0;
  o.colourSafe = s.get(kColourSafe) != 0;
  o.captions = s.get(kCaptions) != 0;
  o.interfaceSize = interfaceSizeOf(s);
  return o;
}

void PlayerOptions::write(SettingsStore& s) const {
  s.set(std::string(kLeftHanded), leftHanded ? 1 : 0);
  s.set(std::string(kMusicVolume), std::clamp(musicVolume, 0, 100));
  s.set(std::string(kEffectsVolume), std::clamp(effectsVolume, 0, 100));
  s.set(std::string(kVibration), vibration ? 1 : 0);
  s.set(std::string(kReducedMotion), reducedMotion ? 1 : 0);
  s.set(std::string(kHighContrast), highContrast ? 1 : 0);
  s.set(std::string(kQuality), storedQuality(quality));
  s.set(std::string(kSound), sound ? 1 : 0);
  s.set(std::string(kShowFrameRate), showFrameRate ? 1 : 0);
  s.set(std::string(kAutoFire), autoFire ? 1 : 0);
  s.set(std::string(kColourSafe), colourSafe ? 1 : 0);
  s.set(std::string(kCaptions), captions ? 1 : 0);
  s.set(std::string(kInterfaceSize), interfaceSize);
}

void PlayerOptions::apply(World& world) const {
  if (auto* mixer = world.system<AudioSystem>()) {
    const float on = sound ? 1.0f : 0.0f;
    mixer->setBusVolume(AudioSystem::Bus::Music, on * static_cast<float>(musicVolume) / 100.0f);
    mixer->setBusVolume(AudioSystem::Bus::Effects, on * static_cast<float>(effectsVolume) / 100.0f);
  }
  world.feedback().setReducedMotion(reducedMotion);
  QualitySettings& q = world.quality();
  if (const int level = q.find(quality); level >= 0) q.setLevel(level, true);
  if (auto* ui = world.system<UiSystem>()) {
    ui->setInterfaceScale(static_cast<float>(interfaceSize) / 100.0f);
  }
}

void installPlayerOptions(World& world) { world.addSystem<PlayerOptionsSystem>(world); }

bool qualityChosenByHand(World& world) {
  return !PlayerOptions::read(world.settings()).quality.empty();
}

void vibrate(World& world, int milliseconds) {
  if (PlayerOptions::read(world.settings()).vibration) world.vibration().pulse(milliseconds);
}

}  // namespace bs::game
