/*
 * Owns the tree of objects and drives it frame by frame: input and service events, pending starts,
 * fixed physics steps, updates, scheduled work, late updates, then destruction. Hooks run from a
 * flat list of components that is rebuilt from the tree once it is marked dirty. Operations that
 * change the tree first bring its links and active flags up to date and only then call hooks,
 * since a hook may change the tree again. A destroy request is only queued; the object goes at the
 * end of the frame or when the scene is replaced.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Feedback.h"
#include "engine/core/Reflection.h"
#include "engine/services/Log.h"
#include "engine/services/Quality.h"
#include "engine/services/Settings.h"
#include "engine/services/Vibration.h"
#include "engine/time/Random.h"

namespace bs {
namespace {
// A start hook may create objects whose own start must still come before their first frame;
// this many passes settle any sane cascade.
constexpr int kMaxStartPasses = 16;
}  // namespace

// The counter is shared by all worlds in the process, so a system type can keep one id for each of
// them: 0, 1, 2 and so on.
std::size_t World::newSystemId() {
  static std::size_t next = 0;
  return next++;
}

World::World(const TypeRegistry& types, WorldOptions options)
    : types_(types),
      log_(std::make_unique<Log>()),
      random_(std::make_unique<Random>(options.seed)),
      settings_(std::make_unique<SettingsStore>(options.settingsDir, *log_)),
      quality_(std::make_unique<QualitySettings>()),
      feedback_(std::make_unique<Feedback>(clock_)),
      vibration_(std::make_unique<Vibration>()),
      assetsDir_(std::move(options.assetsDir)) {
  // An empty function selects the steady clock and takes the first reading, from which the first
  // frame measures its wall time.
  setWallClock({});
  settings_->load();
  scheduler_.setFailureHandler([this](const std::string& message) { log_->error(message); });
}

World::~World() {
  // Objects go first, while the services their destructors might touch still exist.
  for (auto& root : roots_) runDestroyHooks(*root);
  // Freed only after the hooks of every root have run, so a hook can still reach objects in other
  // trees.
  roots_.clear();
  ownedSystems_.clear();
  settings_->flush();
}

void World::setWallClock(std::function<double()> clock) {
  if (!clock) {
    clock = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
  }
  wallClock_ = std::move(clock);
  // Taking a new reading here keeps the next settings tick from subtracting times of two different
  // clocks.
  lastWall_ = wallClock_();
}

void World::frame(double realSeconds) {
  // A frame source may replace the measured time, and everything driven by the clock follows it.
  if (frameSource_) realSeconds = frameSource_(realSeconds);
  clock_.beginFrame(realSeconds);
  for (System* s : systems_) s->input(*this);
  for (System* s : systems_) s->serviceEvents(*this);
  // Starts come before the physics steps and updates, so what input or service events have just
  // created can take part in this frame.
  runStarts();
  // The number of steps varies from frame to frame; with zero, no physics hook runs but the update
  // still does.
  const int steps = clock_.advance();
  for (int i = 0; i < steps; ++i) {
    dispatch([](Component& c) { c.onPhysicsStep(); });
    for (System* s : systems_) s->physicsStep(*this, clock_.fixedDeltaTime());
  }
  dispatch([](Component& c) { c.onUpdate(); });
  scheduler_.run(clock_.time(), clock_.frameCount());
  for (System* s : systems_) s->lateUpdate(*this);
  endOfFrame();
  const double wall = wallClock_();
  // Settings are timed by the wall clock, not by the game clock, so a frame source does not affect
  // them.
  settings_->tick(wall - lastWall_);
  lastWall_ = wall;
}

// Flattens the active part of the tree depth first, an object's components before those of its
// children. With roots A (child B) and C, the order is A, B, C. An inactive object drops its whole
// subtree.
void World::rebuildOrder() {
  order_.clear();
  auto add = [this](auto& self, Object& o) -> void {
    if (!o.activeInScene()) return;
    for (const auto& c : o.components()) order_.push_back(c.get());
    for (const auto& child : o.children()) self(self, *child);
  };
  for (const auto& root : roots_) add(add, *root);
  orderDirty_ = false;
}

void World::runStarts() {
  for (int pass = 0; pass < kMaxStartPasses; ++pass) {
    if (orderDirty_) rebuildOrder();
    bool ran = false;
    // Hooks may add objects; they are picked up by the next pass, in scene order.
    const std::size_t n = order_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component& c = *order_[i];
      // The started flag makes onStart run once for a component, while one that is inactive now
      // stays pending and is looked at again in later frames.
      if (c.started_ || !c.created_ || !c.object_->activeInScene()) continue;
      c.started_ = true;
      ran = true;
      c.onStart();
    }
    // Another pass is needed only if a start hook ran and the tree changed. If A's start creates
    // B, the second pass starts B. Anything still pending after the last pass waits for the next
    // frame.
    if (!ran || !orderDirty_) return;
  }
}

template <class Hook>
void World::dispatch(Hook hook) {
  if (orderDirty_) rebuildOrder();
  // Components added during the pass are not in this snapshot and have not started; removed
  // ones stay alive until the end of the frame.
  const std::size_t n = order_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component& c = *order_[i];
    // Checked for each component, because an earlier hook in the same pass may have switched its
    // object off.
    if (!c.started_ || !c.object_->activeInScene()) continue;
    hook(c);
  }
}

Object& World::createObject(std::string name, Object* parent) {
  return attach(std::make_unique<Object>(*this, std::move(name)), parent);
}

Object& World::attach(std::unique_ptr<Object> tree, Object* parent) {
  Object& o = *tree;
  if (parent) {
    parent->attachChild(std::move(tree));
  } else {
    roots_.push_back(std::move(tree));
  }
  // Flags are set for the whole subtree before the first creation hook runs, so a hook never sees
  // a half-linked copy. Each object is checked again before its turn, as an earlier hook may have
  // deactivated it.
  std::vector<Object*> activated;
  link(o, parent ? parent->activeInScene() : true, activated);
  structureChanged();
  for (Object* a : activated) {
    if (a->activeInScene()) objectActivated(*a);
  }
  return o;
}

// Works from the top down, since a child is active only if its own flag and all those above it are
// set. Parents therefore come before their children in the activated list.
void World::link(Object& o, bool parentActive, std::vector<Object*>& activated) {
  o.attached_ = true;
  o.activeInScene_ = parentActive && o.activeSelf_;
  if (o.activeInScene_) activated.push_back(&o);
  for (const auto& c : o.children_) link(*c, o.activeInScene_, activated);
}

Object& World::instantiate(const Template& source, const glm::vec3& position,
                           const glm::quat& rotation, Object* parent) {
  std::unique_ptr<Object> tree = source.build(*this);
  tree->setName(source.name());
  Object& o = *tree;
  // Place the copy before any hook runs, so its creation hooks see where it is.
  o.parent_ = parent;
  o.setPosition(position);
  o.setRotation(rotation);
  // The parent was lent only for placing the copy; attach() makes the real link and hands over
  // ownership.
  o.parent_ = nullptr;
  return attach(std::move(tree), parent);
}

Object* World::instantiate(const TemplateRef& source, const glm::vec3& position,
                           const glm::quat& rotation, Object* parent) {
  if (!source) return nullptr;
  return &instantiate(*source, position, rotation, parent);
}

void World::objectActivated(Object& o) {
  // Goes by index and reads the size each time, because a hook may add components and so move the
  // vector's storage. The components themselves stay where they are.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (!o.activeInScene()) return;  // a hook turned it off again
    // Creation happens once, at the first activation; later activations call only onActivate.
    if (!c.created_) {
      c.created_ = true;
      c.onCreate();
    }
    // onCreate may have switched the object off, in which case onActivate must not follow.
    if (o.activeInScene()) c.onActivate();
  }
}

void World::objectDeactivated(Object& o) {
  // Work scheduled by this object is cancelled before the hooks run; activating the object again
  // does not bring it back.
  scheduler_.cancelOwner(&o);
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    // A component that was never created has had no onActivate, so it gets no matching call here.
    if (c.created_) c.onDeactivate();
  }
}

void World::destroy(Object& object, double delaySeconds) {
  if (delaySeconds > 0) {
    // The due time is in game time: a delay of 2 asked for at 10 falls due at 12. The handle lets
    // the object be destroyed earlier by other means.
    delayedDestroys_.push_back({object.ref(), clock_.time() + delaySeconds});
    return;
  }
  // Repeated requests queue the object only once.
  if (object.destroyRequested_) return;
  object.destroyRequested_ = true;
  destroyQueue_.push_back(object.ref());
}

// The mark goes on the root, because replaceScene() looks only at roots: keeping a child keeps its
// whole tree.
void World::keepAcrossLoads(Object& object) { object.root()->keep_ = true; }

void World::setParent(Object& object, Object* parent) {
  if (!object.attached_ || object.parent_ == parent || (parent && !parent->attached_)) return;
  // Refuses a parent that is the object itself or lies below it, which would cut the branch off
  // from the roots as a loop.
  for (const Object* p = parent; p; p = p->parent_) {
    if (p == &object) return;
  }
  // The pose in the world is read while the old parent still applies, and set again under the new
  // one, so the object does not move.
  const glm::vec3 position = object.position();
  const glm::quat rotation = object.rotation();
  const glm::vec3 scale = object.lossyScale();
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  const auto it =
      std::find_if(siblings.begin(), siblings.end(),
                   [&](const std::unique_ptr<Object>& o) { return o.get() == &object; });
  // Ownership is taken out before the empty slot is erased; otherwise the erase would delete the
  // object.
  std::unique_ptr<Object> owned = std::move(*it);
  siblings.erase(it);
  if (parent) {
    parent->attachChild(std::move(owned));
  } else {
    object.parent_ = nullptr;
    roots_.push_back(std::move(owned));
  }
  object.setPosition(position);
  object.setRotation(rotation);
  const glm::vec3 parentScale = parent ? parent->lossyScale() : glm::vec3(1.0f);
  // Local scale is the world scale divided by the parent's: 6 under a parent of 2 becomes 3. An
  // axis on which the parent has scale 0 gets 0 instead of a division by zero.
  const auto ratio = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  object.setLocalScale({ratio(scale.x, parentScale.x), ratio(scale.y, parentScale.y),
                        ratio(scale.z, parentScale.z)});
  std::vector<Object*> changed;
  // Collects only the objects whose state changed, so moving between two active parents calls no
  // activation hooks.
  object.refreshActiveInScene(parent ? parent->activeInScene_ : true, changed);
  structureChanged();
  for (Object* o : changed) {
    if (o->activeInScene_) {
      objectActivated(*o);
    } else {
      objectDeactivated(*o);
    }
  }
}

void World::endOfFrame() {
  const double now = clock_.time();
  std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
    if (!d.object) return true;
    // The small tolerance absorbs rounding in the summed clock, so an object due at 12 goes at
    // 11.9999995 rather than a frame later.
    if (now + 1e-6 < d.due) return false;
    // With no delay this only adds to destroyQueue_, leaving the list being filtered alone; the
    // loop below carries it out in the same frame.
    destroy(*d.object);
    return true;
  });
  // Destruction hooks may destroy more objects: keep going until the queue is empty.
  while (!destroyQueue_.empty()) {
    std::vector<ObjectRef> batch;
    // Hooks append to destroyQueue_ while this batch is walked, so the batch is swapped out first.
    batch.swap(destroyQueue_);
    for (const ObjectRef& ref : batch) {
      // A handle reads empty if its object went with a parent earlier in the queue.
      if (Object* o = ref.get()) destroyNow(*o);
    }
  }
  for (System* s : systems_) s->endOfFrame(*this);
}

void World::runDestroyHooks(Object& o) {
  // The flag is cleared first, so that deactivation hooks already see the object as inactive.
  if (o.activeInScene_) {
    o.activeInScene_ = false;
    objectDeactivated(o);
  }
  // Cancelled again to catch work scheduled by the deactivation hooks, and for objects that were
  // already inactive.
  scheduler_.cancelOwner(&o);
  for (const auto& c : o.components_) {
    if (c->created_) c->onDestroy();
  }
  // Children follow their parent, and the parent's handles still work while their hooks run.
  for (std::size_t i = 0; i < o.children_.size(); ++i) runDestroyHooks(*o.children_[i]);
  // From here on handles read empty, though the memory is freed later by whoever owns the tree.
  o.life_->object = nullptr;
}

void World::destroyNow(Object& o) {
  runDestroyHooks(o);
  auto& siblings = o.parent_ ? o.parent_->children_ : roots_;
  // Holds the object until the function returns, so it is freed only after it has left its
  // siblings. The flat order still has raw pointers to its components until it is rebuilt.
  std::unique_ptr<Object> doomed;
  for (auto it = siblings.begin(); it != siblings.end(); ++it) {
    if (it->get() == &o) {
      doomed = std::move(*it);
      siblings.erase(it);
      break;
    }
  }
  structureChanged();
}

void World::replaceScene(std::vector<std::unique_ptr<Object>> roots, std::string name,
                         int buildIndex) {
  // Gathered first, because destroyNow() erases from roots_ and would upset a loop over it.
  std::vector<Object*> leaving;
  for (const auto& root : roots_) {
    if (!root->keep_) leaving.push_back(root.get());
  }
  for (Object* o : leaving) destroyNow(*o);
  // Destruction hooks of the leaving objects may have destroyed kept ones: carry that out
  // (requests for objects already gone read empty and are skipped).
  while (!destroyQueue_.empty()) {
    std::vector<ObjectRef> batch;
    batch.swap(destroyQueue_);
    for (const ObjectRef& ref : batch) {
      if (Object* o = ref.get()) destroyNow(*o);
    }
  }
  // Systems are told once the old objects are gone and before the new ones are linked, so what
  // they drop here cannot belong to the new scene.
  for (System* s : systems_) s->sceneReplaced(*this);
  feedback_->clear();
  settings_->flush();
  sceneName_ = std::move(name);
  buildIndex_ = buildIndex;
  // Link the whole scene first, so that creation hooks can find any object of it.
  std::vector<Object*> activated;
  for (auto& root : roots) {
    Object& o = *root;
    roots_.push_back(std::move(root));
    link(o, true, activated);
  }
  structureChanged();
  for (Object* a : activated) {
    if (a->activeInScene()) objectActivated(*a);
  }
}

namespace {
// Visits an object before its children and stops as soon as f returns true. An inactive object
// hides everything below it from the search.
template <class F>
bool visitActive(Object& o, F& f) {
  if (!o.activeInScene()) return false;
  if (f(o)) return true;
  for (const auto& c : o.children()) {
    if (visitActive(*c, f)) return true;
  }
  return false;
}
}  // namespace

Object* World::findByName(std::string_view name) const {
  Object* found = nullptr;
  auto match = [&](Object& o) {
    if (o.name() != name) return false;
    found = &o;
    return true;
  };
  for (const auto& root : roots_) {
    if (visitActive(*root, match)) break;
  }
  return found;
}

Object* World::findByTag(std::string_view tag) const {
  Object* found = nullptr;
  auto match = [&](Object& o) {
    if (o.tag() != tag) return false;
    found = &o;
    return true;
  };
  for (const auto& root : roots_) {
    if (visitActive(*root, match)) break;
  }
  return found;
}

std::vector<Object*> World::findAllByTag(std::string_view tag) const {
  std::vector<Object*> found;
  auto match = [&](Object& o) {
    if (o.tag() == tag) found.push_back(&o);
    // Returning false keeps the walk going through all active objects.
    return false;
  };
  for (const auto& root : roots_) visitActive(*root, match);
  return found;
}

Object* World::findFirstWithType(std::string_view typeName) const {
  Object* found = nullptr;
  auto match = [&](Object& o) {
    if (!o.getByTypeName(typeName)) return false;
    found = &o;
    return true;
  };
  for (const auto& root : roots_) {
    if (visitActive(*root, match)) break;
  }
  return found;
}

// Unlike the searches above, this does not skip inactive roots. For "A/B/C" it looks for a root
// named A and asks it for "B/C"; if that fails, the next root named A is tried.
Object* World::findPath(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->name() != first) continue;
    if (slash == std::string_view::npos) return root.get();
    if (Object* o = root->find(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

std::size_t World::objectCount() const {
  std::size_t n = 0;
  visit([&](Object&) {
    ++n;
    return false;
  });
  return n;
}

}  // namespace bs
