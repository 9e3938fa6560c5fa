#pragma once

#include "engine/core/Handle.h"

namespace bs {

class World;

// What a replay being watched shows over the game: a badge at the top right of the screen that
// says it is a replay and how to leave it (a tap anywhere, or a key). It takes no pointers, so the
// replay's own recorded taps reach what they reached when the run was played.
//
//   ReplayBadge              Canvas (sortOrder kSortOrder, reference 1280x720)
//     ReplayBadgeBack        Rect (top right), Image (a pill)
//       ReplayBadgeTitle     Rect, Text
//       ReplayBadgeHint      Rect, Text
//
// It is built the first time it is shown, kept across scene loads (so a replay's state, which
// leaves such objects out, is as recorded) and inactive while hidden; if something destroys it,
// the next showing builds it anew.
class ReplayBadge {
 public:
  static constexpr int kSortOrder = 31000;  // over the game's screens, under the advert overlay
  static constexpr const char* kRootName = "ReplayBadge";
  static constexpr const char* kTitle = "REPLAY";
  static constexpr const char* kHint = "TAP TO LEAVE";

  explicit ReplayBadge(World& world) : world_(world) {}

  void show(bool shown);
  bool shown() const;

 private:
  void build();

  World& world_;
  ObjectRef root_;
};

}  // namespace bs
