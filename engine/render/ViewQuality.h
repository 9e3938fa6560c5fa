#pragma once

#include <cstdint>

#include "engine/services/Quality.h"

namespace bs {

// The quality a front end draws with: the current level's, except that a change the game asked
// to be cheap keeps the multisampling already in use until a later change allows it (changing it
// rebuilds the view's targets, which a frame-rate rescue must not pay for).
class ViewQuality {
 public:
  // Starts from the level in force now (a front end attaching to a world).
  void reset(const QualitySettings& quality) {
    changes_ = quality.changes();
    samples_ = quality.current().multisampling;
  }

  QualityPreset current(const QualitySettings& quality) {
    if (quality.changes() != changes_) {
      changes_ = quality.changes();
      if (quality.lastChangeWasExpensive()) samples_ = quality.current().multisampling;
    }
    QualityPreset preset = quality.current();
    preset.multisampling = samples_;
    return preset;
  }

 private:
  std::uint64_t changes_ = 0;
  int samples_ = 0;
};

}  // namespace bs
