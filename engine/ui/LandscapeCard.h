#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

namespace bs {

class Object;
class World;

// What a screen taller than it is wide shows instead of the game's interface: a card that says
// the game is played in landscape. The game's canvases are laid out for landscape screens, so
// rather than drawing them clipped the UI system draws only this card, and its backdrop takes
// every pointer. The game itself runs on below.
//
//   LandscapeCard            Canvas (sortOrder kSortOrder, reference 720x1280)
//     LandscapeBackdrop      Rect (whole screen), Image
//     LandscapeTitle         Rect, Text
//     LandscapeHint          Rect, Text
//
// It is built the first time it is shown, kept across scene loads and inactive while hidden; if
// something destroys it, the next showing builds it anew.
class LandscapeCard {
 public:
  static constexpr int kSortOrder = 32100;  // above the advert overlay
  static constexpr const char* kRootName = "LandscapeCard";
  static constexpr Phrase kTitle{"landscape.title", "Broadside is played in landscape"};
  static constexpr Phrase kHint{"landscape.hint", "Turn your device sideways"};

  explicit LandscapeCard(World& world) : world_(world) {}

  void show(bool shown);
  // The card's root while it is shown, else null.
  Object* shown() const;

 private:
  void build();

  World& world_;
  ObjectRef root_;
};

}  // namespace bs
