/*
 * Builds the replay badge on first showing and afterwards just switches its root object on and
 * off. The root reference decides which: while it is empty, hiding does nothing and showing
 * builds.
 */
#include "engine/ui/ReplayBadge.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace bs {

namespace {

constexpr Color kBack{0.04f, 0.07f, 0.14f, 0.78f};
constexpr Color kRed{1.0f, 0.32f, 0.28f, 1.0f};
constexpr Color kInk{1.0f, 1.0f, 1.0f, 0.9f};

void line(World& world, Object& parent, const char* name, const char* words, float y, float size,
          Color color) {
  Object& o = world.createObject(name, &parent);
  Rect& rect = o.add<Rect>();
  // Spans the parent's full width, with y measured from its middle; the height is 1.3 times the
  // text size, 44.2 units for size 34.
  rect.setAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
  rect.setPosition({0.0f, y});
  rect.setSize(0.0f, size * 1.3f);
  Text& text = o.add<Text>();
  text.setText(words);
  text.setSize(size);
  text.setColor(color);
  text.setAlignment(TextAlign::Center);
}

}  // namespace

void ReplayBadge::build() {
  Object& root = world_.createObject(kRootName);
  world_.keepAcrossLoads(root);
  Canvas& canvas = root.add<Canvas>();
  canvas.setReferenceResolution(1280.0f, 720.0f);
  canvas.setSortOrder(kSortOrder);

  Object& back = world_.createObject("ReplayBadgeBack", &root);
  Rect& place = back.add<Rect>();
  // Where the pause and sound buttons are in play, which a replay does not show: clear of the
  // score at the top centre and the health at the top left.
  place.setAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
  // Pivot and anchor are both the top right corner, so the position is the gap to the screen's
  // edges.
  place.setPivot({1.0f, 1.0f});
  place.setPosition({-14.0f, -14.0f});
  place.setSize(220.0f, 84.0f);
  Image& pill = back.add<Image>();
  pill.setColor(kBack);
  // Half the height of 84, which makes the ends round.
  pill.setCorner(42.0f);
  pill.setRaycastTarget(false);

  // The title spans about -10 to 34 and the hint -34 to -10, so they meet without overlapping
  // inside the pill's 42 either way.
  line(world_, back, "ReplayBadgeTitle", kTitle, 12.0f, 34.0f, kRed);
  line(world_, back, "ReplayBadgeHint", kHint, -22.0f, 18.0f, kInk);
  root_ = root;
}

void ReplayBadge::show(bool shown) {
  if (!shown) {
    if (root_) root_->setActive(false);
    return;
  }
  if (!root_) build();
  root_->setActive(true);
}

bool ReplayBadge::shown() const { return root_ && root_->activeInScene(); }

}  // namespace bs
