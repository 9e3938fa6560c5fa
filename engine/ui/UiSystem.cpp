/*
 * Routes queued pointer events to controls and works out where each element lies on screen.
 * Callers queue events, input() takes the whole queue once a frame, and route() tests a down
 * against the draw list and captures the control it finds for the moves and release that follow.
 * Two maps track pointers at different times: queued_ changes as events are queued, captures_ as
 * they are routed. The draw list walks a flattened tree that is rebuilt only when the structure
 * revision or the card changes, while the rectangles are laid out again on each call.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"

namespace bs {

void UiSystem::setScreenSize(float width, float height) {
  // The one-pixel minimum keeps the bound size - 1 in safeArea() from falling below zero, as
  // std::clamp needs.
  screen_ = {std::max(width, 1.0f), std::max(height, 1.0f)};
}

void UiSystem::setInterfaceScale(float scale) {
  // An infinite scale also becomes 1 rather than the nearest limit, while a finite 3 becomes 2.
  interfaceScale_ =
      std::isfinite(scale) ? std::clamp(scale, kSmallestInterface, kLargestInterface) : 1.0f;
}

ScreenRect UiSystem::safeArea() const {
  const auto side = [](float from, float to, float size) {
    if (!std::isfinite(from)) from = 0.0f;
    if (!std::isfinite(to)) to = 0.0f;
    from = std::clamp(from, 0.0f, size - 1.0f);
    // The first inset wins: on a side of 100, insets of 80 and 50 keep from at 80 and cut to to
    // 100 - 1 - 80 = 19, which leaves 80 to 81.
    to = std::clamp(to, 0.0f, size - 1.0f - from);
    return glm::vec2(from, size - to);
  };
  const glm::vec2 x = side(insets_.left, insets_.right, screen_.x);
  const glm::vec2 y = side(insets_.bottom, insets_.top, screen_.y);
  return {{x[0], y[0]}, {x[1], y[1]}};
}

void UiSystem::pointerDown(int pointer, glm::vec2 position) {
  queue_.push_back({Kind::Down, {pointer, position}});
  // A repeated down leaves the entry as it is, so the element a helper noted there is kept.
  queued_.try_emplace(pointer, Held{position, {}});
}

void UiSystem::pointerMove(int pointer, glm::vec2 position) {
  queue_.push_back({Kind::Move, {pointer, position}});
  if (auto it = queued_.find(pointer); it != queued_.end()) it->second.position = position;
}

void UiSystem::pointerUp(int pointer, glm::vec2 position) {
  queue_.push_back({Kind::Up, {pointer, position}});
  queued_.erase(pointer);
}

bool UiSystem::screenCenterOf(const Object& element, glm::vec2& out) const {
  if (!element.activeInScene()) return false;
  const Placement p = placementOf(element);
  const ScreenRect r = p.pixels();
  if (!p.canvas || r.width() <= 0 || r.height() <= 0) return false;
  out = r.center();
  return true;
}

std::optional<int> UiSystem::heldOn(const Object& element) const {
  for (const auto& [pointer, held] : queued_) {
    if (held.element == &element) return pointer;
  }
  return std::nullopt;
}

int UiSystem::freeScriptedPointer() const {
  int id = kFirstScriptedPointer;
  while (queued_.count(id)) ++id;
  return id;
}

bool UiSystem::click(const Object& element) {
  glm::vec2 at;
  if (!screenCenterOf(element, at)) return false;
  // The id is free again once the up is queued, so two clicks in one frame may share it; routing
  // in order keeps them apart.
  const int pointer = freeScriptedPointer();
  pointerDown(pointer, at);
  pointerUp(pointer, at);
  return true;
}

bool UiSystem::press(const Object& element, std::optional<int> pointer) {
  glm::vec2 at;
  if (!screenCenterOf(element, at)) return false;
  if (pointer && pointerIsDown(*pointer)) return false;
  if (!pointer && heldOn(element)) return true;
  const int id = pointer.value_or(freeScriptedPointer());
  pointerDown(id, at);
  // pointerDown() has just made this entry; the element noted in it is what heldOn() looks for
  // later.
  queued_[id].element = ObjectRef(const_cast<Object*>(&element));
  return true;
}

bool UiSystem::release(const Object& element) {
  const std::optional<int> pointer = heldOn(element);
  return pointer && release(*pointer);
}

bool UiSystem::release(int pointer) {
  const auto it = queued_.find(pointer);
  if (it == queued_.end()) return false;
  // The position is passed by value, so pointerUp() can erase the entry it came from.
  pointerUp(pointer, it->second.position);
  return true;
}

bool UiSystem::holdPad(const Object& pad, glm::vec2 vector, std::optional<int> pointer) {
  glm::vec2 center;
  if (!screenCenterOf(pad, center)) return false;
  const ScreenRect r = placementOf(pad).pixels();
  // The inverse of TouchPad::steerTo(): on a pad 200 by 300 pixels centred at (400, 300), the
  // vector (0.5, 0) gives (450, 300), which the pad divides back by its radius of 100.
  const glm::vec2 at = center + vector * (0.5f * std::min(r.width(), r.height()));
  if (!pointer) pointer = heldOn(pad);
  if (!pointer) pointer = freeScriptedPointer();
  if (!pointerIsDown(*pointer)) {
    // Down at the centre first, so that the pad can capture the pointer even when the vector
    // reaches past its edge.
    pointerDown(*pointer, center);
    queued_[*pointer].element = ObjectRef(const_cast<Object*>(&pad));
  }
  pointerMove(*pointer, at);
  return true;
}

std::vector<UiElement*> UiSystem::drawList() const {
  std::vector<UiElement*> out;
  for (const Drawn& d : placedDrawList()) {
    if (d.shown) out.push_back(d.element);
  }
  return out;
}

// Appends the object and then its active children, depth first, so a parent's index is always
// below its children's. The single layout loop in placedDrawList() depends on that order.
void UiSystem::flattenTree(Object& o, int parent, Control* control, const Button* button,
                           bool hiddenInReplay) const {
  const int index = static_cast<int>(nodes_.size());
  const bool isRoot = parent < 0;
  const Rect* rect = isRoot ? nullptr : o.get<Rect>();
  Node node{
      rect, parent, 0, 0, control, button, hiddenInReplay || (rect && rect->hiddenInReplay())};
  node.firstElement = static_cast<std::uint32_t>(elements_.size());
  for (const auto& c : o.components()) {
    if (auto* e = c->as<UiElement>()) elements_.push_back(e);
  }
  node.endElement = static_cast<std::uint32_t>(elements_.size());
  // The object's own control comes before its parent's; a button counts below the canvas only.
  if (Control* own = o.get<Control>()) node.control = own;
  if (!isRoot) {
    if (const Button* own = o.get<Button>()) node.button = own;
  }
  nodes_.push_back(node);
  for (const auto& child : o.children()) {
    if (child->activeInScene() && !child->get<Canvas>()) {
      // Looked up again for each child: the recursion appends to nodes_, which may reallocate and
      // leave an older reference dangling.
      const Node& n = nodes_[static_cast<std::size_t>(index)];
      flattenTree(*child, index, n.control, n.button, n.hiddenInReplay);
    }
  }
}

void UiSystem::flatten(Object& root) const {
  Root r{root.get<Canvas>(), &root, static_cast<std::uint32_t>(nodes_.size()), 0};
  flattenTree(root, -1, nullptr, nullptr, false);
  r.endNode = static_cast<std::uint32_t>(nodes_.size());
  roots_.push_back(r);
}

void UiSystem::refreshTree(Object* card) const {
  if (treeRevision_ == world_.structureRevision() && treeCard_ == card) return;
  roots_.clear();
  nodes_.clear();
  elements_.clear();
  if (card) {
    flatten(*card);
  } else {
    world_.visit([&](Object& o) {
      if (o.activeInScene() && o.get<Canvas>()) flatten(o);
      return false;
    });
  }
  treeRevision_ = world_.structureRevision();
  treeCard_ = card;
}

const std::vector<UiSystem::Drawn>& UiSystem::placedDrawList() const {
  drawn_.clear();
  // The card alone while it shows; else the canvases, each placed as placementOf() places it (a
  // canvas over the safe area, its own Rect ignored), and below each root every object laid out
  // in its parent's rectangle.
  refreshTree(card_.shown());
  sorted_.clear();
  for (const Root& r : roots_) sorted_.push_back(&r);
  // Sorted on every call, so a new sortOrder needs no rebuild of the tree. The sort is stable to
  // keep scene order among equals.
  std::ranges::stable_sort(sorted_, {},
                           [](const Root* r) { return r->canvas ? r->canvas->sortOrder() : 0; });
  units_.resize(nodes_.size());
  content_.resize(nodes_.size());
  shrink_.resize(nodes_.size());
  for (const Root* root : sorted_) {
    const Placement base = placementOf(*root->object);
    if (!base.canvas) continue;
    for (std::uint32_t i = root->firstNode; i < root->endNode; ++i) {
      const Node& n = nodes_[i];
      ScreenRect& units = units_[i];
      float& shrink = shrink_[i];
      if (n.parent < 0) {
        units = base.units;
        shrink = 1.0f;
      } else {
        units = content_[static_cast<std::size_t>(n.parent)];
        shrink = shrink_[static_cast<std::size_t>(n.parent)];
        if (n.rect) {
          // Units below a shrunk rectangle are smaller, so the screen needs more of them: an edge
          // at 1000 canvas units with a shrink of 0.5 lies at 2000.
          const ScreenRect screen =
              shrink == 1.0f ? base.screen
                             : ScreenRect{base.screen.min / shrink, base.screen.max / shrink};
          units = n.rect->layoutIn(n.rect->ignoresSafeArea() ? screen : units);
        }
      }
      // Taken before the content limit below changes shrink, so the limit makes only the children
      // smaller. With a base scale of 2 and a limit giving 0.5, this object draws at 2 and its
      // children at 1.
      const float scale = base.scale * shrink;
      content_[i] = units;
      // What lies on it lays out in its content room, perhaps smaller (a canvas's own Rect
      // counts for that alone).
      const Rect* limits = n.parent < 0 ? root->object->get<Rect>() : n.rect;
      if (limits && limits->limitsContent()) {
        float own = 1.0f;
        content_[i] = limits->contentIn(units, own);
        shrink *= own;
      }
      const ScreenRect pixels{units.min * scale, units.max * scale};
      // Only this node's elements are left out; its content room and shrink are already stored,
      // and its children are still laid out from them.
      if (pixels.width() <= 0 || pixels.height() <= 0) continue;
      const bool shown = !(replayView_ && n.hiddenInReplay);
      for (std::uint32_t e = n.firstElement; e < n.endElement; ++e) {
        drawn_.push_back({elements_[e], pixels, scale, n.control, n.button, shown});
      }
    }
  }
  return drawn_;
}

const UiSystem::Drawn* UiSystem::drawnAt(glm::vec2 position) const {
  const std::vector<Drawn>& drawn = placedDrawList();
  // Backwards, since the last drawn is on top. The shown flag is not tested, which lets a replay's
  // taps reach controls that are not drawn.
  for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
    if (it->element->raycastTarget() && it->pixels.contains(position)) return &*it;
  }
  return nullptr;
}

UiElement* UiSystem::elementAt(glm::vec2 position) const {
  const Drawn* hit = drawnAt(position);
  return hit ? hit->element : nullptr;
}

Control* UiSystem::controlAt(glm::vec2 position) const {
  const Drawn* hit = drawnAt(position);
  return hit ? hit->control : nullptr;
}

bool UiSystem::reachable(const Object& element) const {
  glm::vec2 at;
  if (!screenCenterOf(element, at)) return false;
  const Control* c = controlAt(at);
  // The element must carry the control itself. An icon lying on a button does not hide the button,
  // but an icon without a control of its own is not reachable.
  return c && &c->object() == &element;
}

Control* UiSystem::live(const Capture& c) const {
  return c.control && c.object && c.object->activeInScene() ? c.control : nullptr;
}

void UiSystem::input(World&) {
  card_.show(portrait());
  badge_.show(replayView_);
  // Routing may queue more (an operation that taps a button): those wait for the next frame.
  std::vector<Event> events;
  events.swap(queue_);
  if (feedOnly_) {
    for (const Event& e : events) droppedPresses_ += e.kind == Kind::Down ? 1 : 0;
    // The swap leaves the outside events in fed_, where the clear discards them. queued_ is
    // emptied too, so that pointerIsDown() does not report pointers whose downs were dropped.
    events.swap(fed_);
    fed_.clear();
    queued_.clear();
  }
  for (const Event& e : events) {
    if (tap_) tap_(e.kind, e.pointer);
    route(e);
  }
}

void UiSystem::feed(PointerAction action, const PointerEvent& pointer) {
  fed_.push_back({action, pointer});
}

void UiSystem::dropPointers() {
  // A later move or up of a dropped pointer finds no capture and does nothing.
  captures_.clear();
  queued_.clear();
}

void UiSystem::route(const Event& e) {
  const int id = e.pointer.pointer;
  auto it = captures_.find(id);
  switch (e.kind) {
    case Kind::Down: {
      if (it != captures_.end()) {  // a down we already have: the platform repeated itself
        if (Control* c = live(it->second)) c->pointerMove(e.pointer);
        return;
      }
      Control* c = controlAt(e.pointer.position);
      // Stored even without a control, so a finger that came down on nothing cannot slide onto a
      // button and press it. It is stored before the control is called, so a forget() during that
      // call finds it.
      captures_[id] = {c ? c->object().ref() : ObjectRef(), c};
      if (c) c->pointerDown(e.pointer);
      return;
    }
    case Kind::Move:
      if (it != captures_.end()) {
        if (Control* c = live(it->second)) c->pointerMove(e.pointer);
      }
      return;
    case Kind::Up:
      if (it == captures_.end()) return;
      // Copied and erased before the control is called, because its handler may itself change
      // captures_ and invalidate the iterator.
      const Capture capture = it->second;
      captures_.erase(it);
      if (Control* c = live(capture)) c->pointerUp(e.pointer, controlAt(e.pointer.position) == c);
      return;
  }
}

void UiSystem::forget(const Control& control) {
  for (auto& [pointer, capture] : captures_) {
    // The entry stays, with no control, until the pointer's up removes it; until then a repeated
    // down is not taken for a new press.
    if (capture.control == &control) capture.control = nullptr;
  }
}

}  // namespace bs
