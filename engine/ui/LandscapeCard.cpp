/*
 * Creates a full-screen notice in code, on its own canvas, and switches it on and off. Showing it
 * builds the object tree if the held reference is empty and then activates the root; hiding only
 * deactivates the root, so the same objects serve the next showing.
 */
#include "engine/ui/LandscapeCard.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace bs {

namespace {

constexpr Color kBackdrop{0.04f, 0.07f, 0.14f, 1.0f};
constexpr Color kInk{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kGold{1.0f, 0.82f, 0.3f, 1.0f};

void line(World& world, Object& root, const char* name, const Phrase& words, float y, float size,
          Color color) {
  Object& o = world.createObject(name, &root);
  Rect& rect = o.add<Rect>();
  rect.setPosition({0.0f, y});
  // 680 units leave a 20-unit margin on each side of the 720-unit reference when centred. A text
  // size of 40 gets a height of 112.
  rect.setSize(680.0f, size * 2.8f);  // room for a language's words in two lines
  Text& text = o.add<Text>();
  text.setPhrase(words);
  text.setSize(size);
  text.setColor(color);
  text.setAlignment(TextAlign::Center);
}

}  // namespace

void LandscapeCard::build() {
  Object& root = world_.createObject(kRootName);
  world_.keepAcrossLoads(root);
  Canvas& canvas = root.add<Canvas>();
  canvas.setReferenceResolution(720.0f, 1280.0f);
  canvas.setSortOrder(kSortOrder);
  // Its lines span the reference's width: a larger interface cannot grow them.
  canvas.setKeepReference(true);

  Object& backdrop = world_.createObject("LandscapeBackdrop", &root);
  Rect& fill = backdrop.add<Rect>();
  // Anchors on opposite corners with zero extra size make the rectangle follow its parent area at
  // any resolution.
  fill.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  fill.setSize(0.0f, 0.0f);
  fill.setIgnoreSafeArea(true);
  backdrop.add<Image>().setColor(kBackdrop);  // takes every pointer

  line(world_, root, "LandscapeTitle", kTitle, 60.0f, 40.0f, kGold);
  line(world_, root, "LandscapeHint", kHint, -30.0f, 34.0f, kInk);
  root_ = root;
}

void LandscapeCard::show(bool shown) {
  if (!shown) {
    // Hiding a card that was never built does nothing, so no objects are created for it.
    if (root_) root_->setActive(false);
    return;
  }
  if (!root_) build();
  root_->setActive(true);
}

Object* LandscapeCard::shown() const {
  // Asks for activity in the scene rather than the root's own flag, and an empty reference also
  // gives null.
  return root_ && root_->activeInScene() ? root_.get() : nullptr;
}

}  // namespace bs
