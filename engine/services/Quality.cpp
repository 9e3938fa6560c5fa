/*
 * Keeps an ordered list of quality levels and the index of the one in force. The constructors here
 * funnel into the one taking a level, which rejects an empty list, so the index always points at a
 * real preset. Level and detail-limit changes that take effect bump one shared counter; the
 * frame-rate target does not.
 */
#include "engine/services/Quality.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace bs {

std::vector<QualityPreset> QualitySettings::defaultPresets() {
  const auto row = [](std::string_view name, float scale, int samples, float effects, int lod) {
    return QualityPreset{std::string(name), scale, samples, effects, lod};
  };
  return {
      row(kVeryLow, 0.5f, 0, 0.25f, 2),  row(kLow, 0.6f, 0, 0.4f, 2),
      row(kMedium, 0.7f, 0, 0.55f, 1),   row(kHigh, 0.8f, 2, 0.7f, 0),
      row(kVeryHigh, 0.9f, 4, 0.85f, 0), row(kUltra, 1.0f, 4, 1.0f, 0),
  };
}

QualitySettings::QualitySettings() : QualitySettings(defaultPresets()) {}

QualitySettings::QualitySettings(std::vector<QualityPreset> presets)
    : QualitySettings(std::move(presets), 0) {
  // The delegated constructor has already filled and checked the list, so level 0 is only a
  // placeholder until this search.
  const int named = find(kDefaultLevel);
  level_ = named >= 0 ? named : count() - 1;
}

QualitySettings::QualitySettings(std::vector<QualityPreset> presets, int level)
    : presets_(std::move(presets)) {
  // Must precede the clamp, whose upper bound would otherwise be -1, below its lower one.
  if (presets_.empty()) throw std::invalid_argument("QualitySettings needs at least one preset");
  level_ = std::clamp(level, 0, count() - 1);
}

int QualitySettings::find(std::string_view name) const {
  const auto found = std::find_if(presets_.begin(), presets_.end(),
                                  [&](const QualityPreset& p) { return p.name == name; });
  return found == presets_.end() ? -1 : static_cast<int>(found - presets_.begin());
}

void QualitySettings::setLevel(int index, bool applyExpensiveChanges) {
  // With six levels, 9 becomes 5; asking for 9 while at 5 therefore counts as no change.
  const int clamped = std::clamp(index, 0, count() - 1);
  if (clamped == level_) return;
  level_ = clamped;
  lastChangeWasExpensive_ = applyExpensiveChanges;
  ++changes_;
}

void QualitySettings::increaseLevel(bool applyExpensiveChanges) {
  if (level_ < count() - 1) setLevel(level_ + 1, applyExpensiveChanges);
}

void QualitySettings::decreaseLevel(bool applyExpensiveChanges) {
  if (level_ > 0) setLevel(level_ - 1, applyExpensiveChanges);
}

void QualitySettings::setLodLimit(int limit) {
  limit = std::max(limit, 0);
  // A reference into the list, so the limit stays with this level after switching away and back.
  int& stored = presets_[static_cast<std::size_t>(level_)].lodLimit;
  if (stored == limit) return;
  stored = limit;
  lastChangeWasExpensive_ = false;
  ++changes_;
}

void QualitySettings::setTargetFrameRate(int framesPerSecond) {
  targetFrameRate_ = framesPerSecond > 0 ? framesPerSecond : -1;
}

}  // namespace bs
