#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bs {

struct QualityPreset {
  std::string name;
  float resolutionScale = 1.0f;  // Of the output size.
  int multisampling = 0;         // Samples per pixel; 0 = off.
  float effectDensity = 1.0f;    // Share of particles and other optional effects kept.
  int lodLimit = 0;              // Finest level of detail allowed; 0 = full detail.
};

// The quality levels, lowest first, and the frame-rate target. Renderers compare changes()
// with the value they last saw to notice a change.
class QualitySettings {
 public:
  // The standard levels, lowest first, by name: code that means a level names it.
  static constexpr std::string_view kVeryLow = "Very Low";
  static constexpr std::string_view kLow = "Low";
  static constexpr std::string_view kMedium = "Medium";
  static constexpr std::string_view kHigh = "High";
  static constexpr std::string_view kVeryHigh = "Very High";
  static constexpr std::string_view kUltra = "Ultra";
  // Where a device starts: the level of this name, or the top one of a list without it.
  static constexpr std::string_view kDefaultLevel = kHigh;

  // The six standard levels, "Very Low" to "Ultra", at "High".
  QualitySettings();
  // Throws std::invalid_argument when `presets` is empty. Starts at the default level.
  explicit QualitySettings(std::vector<QualityPreset> presets);
  // The same at `level`, clamped.
  QualitySettings(std::vector<QualityPreset> presets, int level);

  static std::vector<QualityPreset> defaultPresets();

  // The index of the level of that name, or -1 when there is none.
  int find(std::string_view name) const;

  int level() const { return level_; }
  int count() const { return static_cast<int>(presets_.size()); }
  const QualityPreset& current() const { return presets_[static_cast<std::size_t>(level_)]; }
  const std::vector<QualityPreset>& presets() const { return presets_; }

  // `applyExpensiveChanges` false asks the renderer to leave costly changes (such as
  // multisampling, which rebuilds render targets) for later. Choosing the current level again
  // changes nothing.
  void setLevel(int index, bool applyExpensiveChanges = true);
  void increaseLevel(bool applyExpensiveChanges = true);
  void decreaseLevel(bool applyExpensiveChanges = true);

  int lodLimit() const { return current().lodLimit; }
  // Changes the current level's limit (negative is taken as 0); counts as a cheap change.
  void setLodLimit(int limit);

  bool lastChangeWasExpensive() const { return lastChangeWasExpensive_; }
  std::uint64_t changes() const { return changes_; }

  // Frames per second; -1 = the platform's default. Any value <= 0 is taken as -1.
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int framesPerSecond);

 private:
  std::vector<QualityPreset> presets_;
  int level_ = 0;
  bool lastChangeWasExpensive_ = false;
  std::uint64_t changes_ = 0;
  int targetFrameRate_ = -1;
};

}  // namespace bs
