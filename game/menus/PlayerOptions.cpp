/*
 * Translates between the stored integers and the options struct, and hands the engine its part of
 * them. Volumes are clamped both on reading and on writing, so a stored 150 reads as 100.
 */
#include "game/menus/PlayerOptions.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace bs::game {
namespace {

int percent(const SettingsStore& s, std::string_view name) {
  return s.has(name) ? std::clamp(s.get(name), 0, 100) : 100;
}

}  // namespace

PlayerOptions PlayerOptions::read(const SettingsStore& s) {
  PlayerOptions o;
  o.leftHanded = s.get(kLeftHanded) != 0;
  o.musicVolume = percent(s, kMusicVolume);
  o.effectsVolume = percent(s, kEffectsVolume);
  // The default is on, so a setting never written has to be told apart from a stored 0.
  o.vibration = !s.has(kVibration) || s.get(kVibration) != 0;
  o.reducedMotion = s.get(kReducedMotion) != 0;
  o.highContrast = s.get(kHighContrast) != 0;
  // Levels are stored one higher to leave 0 for automatic: a stored 3 reads as level 2, and 0 or
  // less reads as -1.
  o.quality = s.get(kQuality) > 0 ? s.get(kQuality) - 1 : -1;
  return o;
}

void PlayerOptions::write(SettingsStore& s) const {
  s.set(std::string(kLeftHanded), leftHanded ? 1 : 0);
  s.set(std::string(kMusicVolume), std::clamp(musicVolume, 0, 100));
  s.set(std::string(kEffectsVolume), std::clamp(effectsVolume, 0, 100));
  s.set(std::string(kVibration), vibration ? 1 : 0);
  s.set(std::string(kReducedMotion), reducedMotion ? 1 : 0);
  s.set(std::string(kHighContrast), highContrast ? 1 : 0);
  s.set(std::string(kQuality), quality < 0 ? 0 : quality + 1);
}

void PlayerOptions::apply(World& world) const {
  if (auto* mixer = world.system<AudioSystem>()) {
    mixer->setBusVolume(AudioSystem::Bus::Music, static_cast<float>(musicVolume) / 100.0f);
    mixer->setBusVolume(AudioSystem::Bus::Effects, static_cast<float>(effectsVolume) / 100.0f);
  }
  world.quality().setEffectShareLimit(reducedMotion ? kReducedEffectShare : 1.0f);
  // Automatic sets no level, so the current one stays. With 3 presets, a chosen level of 5 is
  // applied as 2.
  if (quality >= 0) world.quality().setLevel(std::min(quality, world.quality().count() - 1));
}

bool qualityChosenByHand(World& world) { return world.settings().get(PlayerOptions::kQuality) > 0; }

void vibrate(World& world, int milliseconds) {
  // The option is read afresh for each pulse, so a change counts from the next one.
  if (PlayerOptions::read(world.settings()).vibration) world.vibration().pulse(milliseconds);
}

}  // namespace bs::game
