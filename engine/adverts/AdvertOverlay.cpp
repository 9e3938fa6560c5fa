#include "engine/adverts/AdvertOverlay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Icon.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace bs {

namespace {

// The game's own colours: its night-blue panels, gold trim and green call to action.
constexpr Color kBackdrop{0.02f, 0.04f, 0.1f, 0.9f};
constexpr Color kCard{0.06f, 0.11f, 0.22f, 1.0f};
constexpr Color kTrim{1.0f, 0.82f, 0.35f, 1.0f};
constexpr Color kInk{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kAction{0.2f, 0.65f, 0.3f, 1.0f};
constexpr Color kCloseFace{0.55f, 0.2f, 0.2f, 1.0f};
constexpr Color kWaitTrack{1.0f, 1.0f, 1.0f, 0.18f};

// The card's size in canvas units, and the close button's side (a thumb's width).
constexpr glm::vec2 kCardSize{1100.0f, 560.0f};
constexpr float kCloseSide = 110.0f;

// A child rectangle anchored at one point of its parent (canvas units).
Rect& place(Object& o, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
  // With both anchors on one point the size is the real size, not an addition to a stretched area.
  Rect& rect = o.add<Rect>();
  rect.setAnchors(anchor, anchor);
  rect.setPivot(pivot);
  rect.setPosition(position);
  rect.setSize(size.x, size.y);
  return rect;
}

// A rectangle that fills its parent.
void fill(Object& o) {
  Rect& rect = o.add<Rect>();
  rect.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  rect.setSize(0.0f, 0.0f);
}

Text& label(Object& o, float size, Color color) {
  Text& text = o.add<Text>();
  text.setSize(size);
  text.setColor(color);
  text.setAlignment(TextAlign::Center);
  return text;
}

// An image that only decorates: the pointers go on to what lies below (the backdrop).
Image& decoration(Object& o, Color color) {
  Image& image = o.add<Image>();
  image.setColor(color);
  image.setRaycastTarget(false);
  return image;
}

}  // namespace

AdvertOverlay::AdvertOverlay(World& world, std::function<void()> onClose)
    : world_(world), onClose_(std::move(onClose)) {}

void AdvertOverlay::style(Object& o, const std::string& name) {
  SceneManager* scenes = world_.system<SceneManager>();
  if (!scenes) return;
  const Json* style = nullptr;
  try {
    style = scenes->assets().style(name);
  } catch (const LoadError&) {
    return;  // no styles in this world's data: the overlay's own looks stay
  }
  if (!style) return;
  for (const auto& [typeName, fields] : style->items()) {
    Component* c = nullptr;
    if (typeName == "Image") c = o.get<Image>();
    if (typeName == "Text") c = o.get<Text>();
    const TypeInfo* type = world_.types().find(typeName);
    if (!c || !type) continue;
    for (const auto& [fieldName, value] : fields.items()) {
      if (const FieldInfo* f = type->field(fieldName); f && f->setValue) f->setValue(*c, value);
    }
  }
}

void AdvertOverlay::build() {
  Object& root = world_.createObject(kRootName);
  world_.keepAcrossLoads(root);
  Canvas& canvas = root.add<Canvas>();
  canvas.setSortOrder(kSortOrder);
  // Laid out edge to edge for its reference screen: a larger interface cannot grow it.
  canvas.setKeepReference(true);

  Object& backdrop = world_.createObject("AdvertBackdrop", &root);
  fill(backdrop);
  // Takes every pointer, so nothing of the game below can be pressed while an advert is open.
  backdrop.add<Image>().setColor(kBackdrop);

  // The card: gold trim round a night-blue face.
  Object& card = world_.createObject("AdvertCard", &root);
  place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -10.0f}, kCardSize);
  decoration(card, kTrim).setCorner(30.0f);
  Object& face = world_.createObject("Face", &card);
  Rect& faceRect = face.add<Rect>();
  faceRect.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  faceRect.setSize(-12.0f, -12.0f);
  decoration(face, kCard).setCorner(25.0f);

  Object& art = world_.createObject("AdvertArt", &card);
  place(art, {0.0f, 0.5f}, {0.0f, 0.5f}, {40.0f, 0.0f}, {480.0f, 480.0f});
  art.add<Icon>().setIcon("AdvertArt");

  // The words, on the card's right.
  const float right = 40.0f + 480.0f + 20.0f;
  const float width = kCardSize.x - right - 40.0f;
  const float centre = right + width / 2 - kCardSize.x / 2;
  Object& title = world_.createObject("AdvertTitle", &card);
  place(title, {0.5f, 0.5f}, {0.5f, 0.5f}, {centre, 110.0f}, {width, 220.0f});
  title_ = ComponentRef<Text>(label(title, 80.0f, kTrim));
  style(title, "title");

  Object& action = world_.createObject("AdvertAction", &card);
  place(action, {0.5f, 0.5f}, {0.5f, 0.5f}, {centre, -90.0f}, {width - 40.0f, 96.0f});
  decoration(action, kAction);
  style(action, "button");
  Object& actionLabel = world_.createObject("Label", &action);
  fill(actionLabel);
  action_ = ComponentRef<Text>(label(actionLabel, 40.0f, kInk));

  Object& countdown = world_.createObject(kCountdownName, &root);
  place(countdown, {0.5f, 0.5f}, {0.5f, 0.5f}, {centre, -215.0f}, {width, 70.0f});
  countdown_ = ComponentRef<Text>(label(countdown, 44.0f, kInk));

  // The close button's place, at the card's top right corner, half over its edge.
  const glm::vec2 corner = kCardSize / 2.0f - glm::vec2(kCloseSide * 0.25f);
  Object& wait = world_.createObject(kWaitName, &root);
  place(wait, {0.5f, 0.5f}, {0.5f, 0.5f}, corner + glm::vec2(0.0f, -10.0f),
        {kCloseSide, kCloseSide});
  Image& track = decoration(wait, kWaitTrack);
  track.setCorner(kCloseSide);
  track.setRing(12.0f);
  Object& sweep = world_.createObject("Sweep", &wait);
  fill(sweep);
  Image& sweepRing = decoration(sweep, kTrim);
  sweepRing.setCorner(kCloseSide);
  sweepRing.setRing(12.0f);
  sweepRing.setFillMethod(FillMethod::Radial);
  sweepRing.setFillOrigin(FillOrigin::Top);
  Object& seconds = world_.createObject("Seconds", &wait);
  fill(seconds);
  seconds_ = ComponentRef<Text>(label(seconds, 48.0f, kInk));

  Object& close = world_.createObject(kCloseName, &root);
  place(close, {0.5f, 0.5f}, {0.5f, 0.5f}, corner + glm::vec2(0.0f, -10.0f),
        {kCloseSide, kCloseSide});
  close.add<Image>().setColor(kCloseFace);
  style(close, "button");
  // The service decides what closing means; the button only reports the tap.
  close.add<Button>().addClickListener([this] {
    if (onClose_) onClose_();
  });
  Object& cross = world_.createObject("Cross", &close);
  Rect& crossRect = cross.add<Rect>();
  crossRect.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  crossRect.setSize(-44.0f, -44.0f);
  cross.add<Icon>().setIcon("Close");

  root_ = root;
  close_ = close;
  countdownObject_ = countdown;
  wait_ = wait;
  ring_ = ComponentRef<Image>(sweepRing);
}

void AdvertOverlay::open(const Phrase& title, const Phrase& action, bool interstitial) {
  if (!root_ || !title_ || !action_ || !countdown_ || !close_ || !wait_ || !ring_ || !seconds_) {
    // Something destroyed part of it: replace it whole.
    if (root_) {
      root_->setActive(false);
      world_.destroy(*root_);
    }
    build();
  }
  interstitial_ = interstitial;
  title_->setPhrase(title);
  action_->setPhrase(action);
  countdownObject_->setActive(!interstitial);
  root_->setActive(true);
}

void AdvertOverlay::showInterstitial(double closeIn) {
  open(kInterstitialTitle, kInterstitialAction, true);
  setWait(closeIn, closeIn);
}

void AdvertOverlay::showRewarded(int secondsLeft) {
  open(kRewardedTitle, kRewardedAction, false);
  setWait(secondsLeft, secondsLeft);
  setSecondsLeft(secondsLeft);
}

void AdvertOverlay::setWait(double left, double of) {
  if (!root_ || !wait_ || !ring_ || !seconds_ || !close_) return;
  const bool waiting = left > 0;
  wait_->setActive(waiting);
  close_->setActive(interstitial_ && !waiting);
  if (!waiting) return;
  ring_->setFillAmount(of > 0 ? static_cast<float>(left / of) : 0.0f);
  seconds_->setText(std::to_string(static_cast<int>(std::ceil(left))));
}

void AdvertOverlay::setSecondsLeft(int seconds) {
  if (countdown_) countdown_->setPhrase(kRewardIn, {std::to_string(seconds)});
}

void AdvertOverlay::hide() {
  if (root_) root_->setActive(false);
}

}  // namespace bs
