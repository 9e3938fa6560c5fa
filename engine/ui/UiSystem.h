#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/System.h"
#include "engine/ui/Element.h"
#include "engine/ui/LandscapeCard.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ReplayBadge.h"

namespace bs {

class Button;
class Canvas;
class Object;
class Rect;
class World;

// The user interface's part of the frame: the screen size, pointer routing, and the draw order.
//
// Pointers are fingers or the mouse, told apart by an id the front end chooses (the mouse is 0,
// fingers their platform ids). Positions are screen pixels with the origin at the bottom-left
// corner and y up; fromTopLeft() converts from platforms that count from the top. Events queued
// with pointerDown / pointerMove / pointerUp are routed at the next frame's input step, in the
// order they came. A pointer that comes down goes to the topmost element under it that takes
// pointers, and from there to the nearest control at or above that element's object (an icon
// on a button presses the button); its moves and release go to the same control wherever the
// pointer goes. A pointer that lands on an element without a control (a panel) stops there.
//
// A screen taller than it is wide shows the landscape card alone (see LandscapeCard), from the
// input step of the first frame it is that shape.
//
// While a replay is watched (setReplayView) the interface is drawn as a replay: the player's
// controls (rectangles hiddenInReplay, with what lies on them) are not drawn and the replay
// badge is (see ReplayBadge), from the next input step. Pointers are routed as ever, so the
// replay's recorded taps reach the hidden controls as they did in play.
//
// Draw order, bottom first: canvases by sortOrder, then scene order; within a canvas, objects in
// scene order with parents below their children, and an object's elements in component order.
// Topmost is drawn last. A canvas under another canvas is a root of its own.
class UiSystem : public System {
 public:
  // Ids at and above this are the ones the helpers below pick, clear of the platforms' ids.
  static constexpr int kFirstScriptedPointer = 1000;

  explicit UiSystem(World& world) : world_(world), card_(world), badge_(world) {}

  glm::vec2 screenSize() const { return screen_; }
  // Sides below one pixel count as one.
  void setScreenSize(float width, float height);
  // The insets the interface keeps from each edge (the web front end feeds the browser's).
  // Negative insets count as none; insets that leave less than a pixel are cut to leave one.
  const Insets& insets() const { return insets_; }
  void setInsets(const Insets& insets) { insets_ = insets; }
  // The screen less the insets, in pixels: what canvases lay out in.
  ScreenRect safeArea() const;
  // How much larger than their own scale every canvas draws: a player's choice of a larger
  // interface (1.25, 1.5). Each canvas then shows that much less of its reference resolution,
  // so a panel that needs it all shrinks to fit (Rect's minWidth and minHeight). Taken within
  // that range; not a number counts as 1.
  static constexpr float kSmallestInterface = 0.5f, kLargestInterface = 2.0f;
  float interfaceScale() const { return interfaceScale_; }
  void setInterfaceScale(float scale);
  bool portrait() const { return screen_.y > screen_.x; }
  glm::vec2 fromTopLeft(glm::vec2 position) const { return {position.x, screen_.y - position.y}; }

  // Queues a pointer event for the next frame's input step.
  void pointerDown(int pointer, glm::vec2 position);
  void pointerMove(int pointer, glm::vec2 position);
  void pointerUp(int pointer, glm::vec2 position);
  // Whether the events queued so far leave the pointer down.
  bool pointerIsDown(int pointer) const { return queued_.count(pointer) != 0; }

  // What the headless runner's steps use; every one queues ordinary pointer events, so the
  // routing decides what they reach, as it would for a finger. Each returns false, queuing
  // nothing, when the element is not on screen (inactive, in no canvas, or of zero size). Where
  // no pointer id is given, they pick one from kFirstScriptedPointer up that is not down.
  //
  // The centre of an object's rectangle on screen.
  bool screenCenterOf(const Object& element, glm::vec2& out) const;
  // A tap: a pointer down and up at the element's centre.
  bool click(const Object& element);
  // Puts a pointer down at the element's centre and holds it there. Without an id, nothing new
  // happens if a pointer the helpers put there is still held; false if the given one is down.
  bool press(const Object& element, std::optional<int> pointer = std::nullopt);
  // Lifts the pointer that press() or holdPad() left on the element, where it is. False if
  // there is none.
  bool release(const Object& element);
  // Lifts a pointer where it is. False if it is not down.
  bool release(int pointer);
  // Holds a pointer on a pad at its centre + vector × its radius (half its smaller side). A
  // pointer that is not down yet comes down at the centre and slides there; one that is down
  // slides on. Without an id, the one the helpers left on the pad, or a new one.
  bool holdPad(const Object& pad, glm::vec2 vector, std::optional<int> pointer = std::nullopt);

  // Whether the interface is drawn as a replay being watched (see above).
  bool replayView() const { return replayView_; }
  void setReplayView(bool on) { replayView_ = on; }

  // The elements drawn now, bottom first.
  std::vector<UiElement*> drawList() const;
  // The same with where each is drawn, in screen pixels, laid out in one pass from each canvas
  // down, with what the element lies on. Good until the next call.
  struct Drawn {
    UiElement* element;
    ScreenRect pixels;
    float scale;           // of its canvas: screen pixels per canvas unit
    Control* control;      // the nearest control at or above its object: where a pointer goes
    const Button* button;  // the nearest button at or above its object, below the canvas
    bool shown;            // false: it is there for pointers but not drawn (a replay's controls)
  };
  const std::vector<Drawn>& placedDrawList() const;
  // The topmost element drawn at a position that takes pointers, or null.
  UiElement* elementAt(glm::vec2 position) const;
  // The control a pointer coming down there would reach, or null.
  Control* controlAt(glm::vec2 position) const;
  // Whether a finger at the element's centre would reach it: it is shown, and no other control
  // lies over it there (a tap never lands on whatever panel happens to cover it).
  bool reachable(const Object& element) const;

  void input(World& world) override;

  // Every pointer event as the input step routes it, in order: what a replay records. The
  // game queues none of its own, so these are the platform's (and the keys' and helpers').
  enum class PointerAction { Down, Move, Up };
  using InputTap = std::function<void(PointerAction, const PointerEvent&)>;
  void setInputTap(InputTap tap) { tap_ = std::move(tap); }
  // While set, events queued from outside (a player's fingers) are dropped at the input step
  // and only those queued through feed() are routed: a replay plays on undisturbed.
  void setFeedOnly(bool feedOnly) { feedOnly_ = feedOnly; }
  void feed(PointerAction action, const PointerEvent& pointer);
  // Pointers that came down from outside and were dropped while feed-only (a player's taps on
  // a replay playing in the game: each asks to leave it), since the system was made.
  std::uint64_t droppedPresses() const { return droppedPresses_; }
  // Forgets every pointer that is down, telling no control: the ones a replay leaves down at its
  // end, or a player's held while one plays, must not capture the next scene's controls.
  void dropPointers();

  // A control that goes inactive drops the pointers it held: it does not hear from them again.
  void forget(const Control& control);

 private:
  using Kind = PointerAction;
  struct Event {
    Kind kind;
    PointerEvent pointer;
  };
  // A pointer that is down, as routing sees it.
  struct Capture {
    ObjectRef object;
    Control* control = nullptr;  // null: it came down on no control, or the control forgot it
  };
  // A pointer that is down as far as the queue goes.
  struct Held {
    glm::vec2 position;
    ObjectRef element;  // what a helper put it on, if one did
  };

  void route(const Event& e);
  Control* live(const Capture& c) const;
  std::optional<int> heldOn(const Object& element) const;
  int freeScriptedPointer() const;

  // The tree under each root (a canvas, or the landscape card) flattened, parents before their
  // children, as of a structure revision: laying out is then one loop over it, with no lookups.
  struct Node {
    const Rect* rect;                        // null: it takes its parent's rectangle
    int parent;                              // index in nodes_, -1 for a root
    std::uint32_t firstElement, endElement;  // its elements in elements_
    Control* control;
    const Button* button;
    bool hiddenInReplay;  // it or a rectangle it lies on is
  };
  struct Root {
    Canvas* canvas;  // null for a root outside any canvas (drawn nowhere)
    Object* object;
    std::uint32_t firstNode, endNode;
  };
  void flatten(Object& root) const;
  void flattenTree(Object& o, int parent, Control* control, const Button* button,
                   bool hiddenInReplay) const;
  void refreshTree(Object* card) const;
  const Drawn* drawnAt(glm::vec2 position) const;

  World& world_;
  glm::vec2 screen_ = kHeadlessScreenSize;
  Insets insets_;
  float interfaceScale_ = 1.0f;
  LandscapeCard card_;
  ReplayBadge badge_;
  bool replayView_ = false;
  // The roots in scene order (the card alone while it shows), as of a structure revision.
  mutable std::vector<Root> roots_;
  mutable std::vector<Node> nodes_;
  mutable std::vector<UiElement*> elements_;
  mutable std::uint64_t treeRevision_ = ~std::uint64_t{0};
  mutable const Object* treeCard_ = nullptr;
  mutable std::vector<const Root*> sorted_;
  mutable std::vector<ScreenRect> units_;    // each node's rectangle, canvas units
  mutable std::vector<ScreenRect> content_;  // the room each node's children lay out in
  mutable std::vector<float> shrink_;        // each node's children's units to canvas units
  mutable std::vector<Drawn> drawn_;
  std::vector<Event> queue_;
  std::map<int, Capture> captures_;
  std::map<int, Held> queued_;
  InputTap tap_;
  bool feedOnly_ = false;
  std::vector<Event> fed_;
  std::uint64_t droppedPresses_ = 0;
};

}  // namespace bs
