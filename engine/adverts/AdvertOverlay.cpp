#include "engine/adverts/AdvertOverlay.h"

#include <utility>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace bs {

namespace {

constexpr Color kBackdrop{0.04f, 0.07f, 0.14f, 0.96f};
constexpr Color kInk{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kGold{1.0f, 0.82f, 0.3f, 1.0f};
constexpr Color kCloseFace{0.85f, 0.85f, 0.88f, 1.0f};
constexpr Color kCloseInk{0.1f, 0.1f, 0.12f, 1.0f};

constexpr const char* kInterstitialTitle = "Broadside: new stages, bigger cannons";
constexpr const char* kRewardedTitle = "Watch to earn your reward";

// A child rectangle anchored at one point of its parent (canvas units).
Rect& place(Object& o, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
  Rect& rect = o.add<Rect>();
  rect.setAnchors(anchor, anchor);
  rect.setPivot(pivot);
  rect.setPosition(position);
  rect.setSize(size.x, size.y);
  return rect;
}

Text& label(Object& o, float size, Color color) {
  Text& text = o.add<Text>();
  text.setSize(size);
  text.setColor(color);
  text.setAlignment(TextAlign::Center);
  return text;
}

}  // namespace

AdvertOverlay::AdvertOverlay(World& world, std::function<void()> onClose)
    : world_(world), onClose_(std::move(onClose)) {}

void AdvertOverlay::build() {
  Object& root = world_.createObject(kRootName);
  world_.keepAcrossLoads(root);
  Canvas& canvas = root.add<Canvas>();
  canvas.setSortOrder(kSortOrder);
  // Laid out edge to edge for its reference screen: a larger interface cannot grow it.
  canvas.setKeepReference(true);

  Object& backdrop = world_.createObject("AdvertBackdrop", &root);
  Rect& fill = backdrop.add<Rect>();
  fill.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  fill.setSize(0.0f, 0.0f);
  // Takes every pointer, so nothing of the game below can be pressed while an advert is open.
  backdrop.add<Image>().setColor(kBackdrop);

  Object& title = world_.createObject("AdvertTitle", &root);
  place(title, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 120.0f}, {1600.0f, 160.0f});
  title_ = ComponentRef<Text>(label(title, 80.0f, kInk));

  Object& countdown = world_.createObject(kCountdownName, &root);
  place(countdown, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -120.0f}, {900.0f, 120.0f});
  countdown_ = ComponentRef<Text>(label(countdown, 64.0f, kGold));

  Object& close = world_.createObject(kCloseName, &root);
  place(close, {1.0f, 1.0f}, {1.0f, 1.0f}, {-40.0f, -40.0f}, {120.0f, 120.0f});
  close.add<Image>().setColor(kCloseFace);
  // The service decides what closing means; the button only reports the tap.
  close.add<Button>().addClickListener([this] {
    if (onClose_) onClose_();
  });
  Object& cross = world_.createObject("Label", &close);
  Rect& crossRect = cross.add<Rect>();
  crossRect.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  crossRect.setSize(0.0f, 0.0f);
  label(cross, 72.0f, kCloseInk).setText("X");

  root_ = root;
  close_ = close;
  countdownObject_ = countdown;
}

void AdvertOverlay::open(const std::string& title, bool closable) {
  if (!root_ || !title_ || !countdown_ || !close_) {
    // Something destroyed part of it: replace it whole.
    if (root_) {
      root_->setActive(false);
      world_.destroy(*root_);
    }
    build();
  }
  title_->setText(title);
  close_->setActive(closable);
  countdownObject_->setActive(!closable);
  root_->setActive(true);
}

void AdvertOverlay::showInterstitial() { open(kInterstitialTitle, true); }

void AdvertOverlay::showRewarded(int secondsLeft) {
  open(kRewardedTitle, false);
  setSecondsLeft(secondsLeft);
}

void AdvertOverlay::setSecondsLeft(int seconds) {
  if (countdown_) countdown_->setText("Reward in " + std::to_string(seconds));
}

void AdvertOverlay::hide() {
  if (root_) root_->setActive(false);
}

}  // namespace bs
