#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Body.h"

namespace bs {
namespace {
// Calls a contact hook on every started behaviour of `target`, as long as it stays active.
// Handles, not references: a handler may do anything to either object.
template <int N>
void notify(const ObjectRef& target, const ObjectRef& other, bool begin) {
  for (std::size_t i = 0;; ++i) {
    Object* t = target.get();
    Object* o = other.get();
    if (!t || !o || !t->activeInScene() || i >= t->components().size()) return;
    Component& c = *t->components()[i];
    if (!c.started()) continue;
    if constexpr (N == 3) {
      begin ? c.onContactBegin(*o) : c.onContactEnd(*o);
    } else {
      begin ? c.onContactBegin2D(*o) : c.onContactEnd2D(*o);
    }
  }
}
}  // namespace

void PhysicsWorld::sceneReplaced(World&) {
  // The new scene's bodies and volumes take their records lowest first, as in a fresh world, so
  // that they move and meet in the same order whatever scenes came before (a replay starts
  // from a fresh world).
  std::sort(freeMotions_.begin(), freeMotions_.end(), std::greater<>());
  space3_.reuseSlotsInOrder();
  space2_.reuseSlotsInOrder();
}

Body* PhysicsWorld::movingBody(Object& object) {
  for (Object* o = &object; o; o = o->parent()) {
    if (Body* body = o->get<Body>(); body && body->physics_) return body;
  }
  return nullptr;
}

std::uint32_t PhysicsWorld::movingMotion(Object& object) {
  const Body* body = movingBody(object);
  return body ? body->index_ : physics::kNoMotion;
}

void PhysicsWorld::refreshRoots(World& world) {
  if (world.structureRevision() == structureSeen_) return;
  structureSeen_ = world.structureRevision();
  for (physics::Motion& m : motions_) {
    if (m.body) m.root = m.object->parent() == nullptr;
  }
  space3_.refreshRoots();
  space2_.refreshRoots();
}

void PhysicsWorld::physicsStep(World& world, float step) {
  refreshRoots(world);
  // Every body moves before any contact is looked at. Most move during the volumes' pass, just
  // before their volumes are read; the bodies that carry others move first, so that the
  // carried ones see where they are, and those without volumes last.
  physics::StepInfo info{++steps_, step, gravity_, 0, motions_.data()};
  if (carriers_ > 0) {
    for (physics::Motion& m : motions_) {
      if (m.carries) physics::advance(m, info);
    }
  }
  events3_.clear();
  events2_.clear();
  space3_.step(info, events3_);
  space2_.step(info, events2_);
  if (info.advanced < bodyCount_) {
    for (physics::Motion& m : motions_) {
      if (m.body) physics::advance(m, info);
    }
  }
  deliver<3>(events3_);
  deliver<2>(events2_);
}

template <int N>
void PhysicsWorld::deliver(const std::vector<physics::ContactEvent>& events) {
  physics::ContactSpace<N>& contacts = space<N>();
  for (const physics::ContactEvent& e : events) {
    Object* a = contacts.current(e.a, e.generationA);
    Object* b = contacts.current(e.b, e.generationB);
    if (!a || !b) continue;
    const ObjectRef first(a);
    const ObjectRef second(b);
    notify<N>(first, second, e.begin);
    // The first side's handlers may have ended the contact.
    if (!contacts.current(e.a, e.generationA) || !contacts.current(e.b, e.generationB)) continue;
    notify<N>(second, first, e.begin);
  }
}

void PhysicsWorld::addBody(Body& body) {
  std::uint32_t index;
  if (freeMotions_.empty()) {
    index = static_cast<std::uint32_t>(motions_.size());
    motions_.emplace_back();
  } else {
    index = freeMotions_.back();
    freeMotions_.pop_back();
  }
  ++bodyCount_;
  body.index_ = index;
  physics::Motion& m = motions_[index];
  m = physics::Motion{};
  m.velocity = body.velocity_;
  m.displacement = body.stepDisplacement_;
  m.object = &body.object();
  m.body = &body;
  m.root = body.object().parent() == nullptr;
  body.sync();
  // Kept once set: moving a body early is always right, only a little slower.
  for (Object* o = body.object().parent(); o; o = o->parent()) {
    if (Body* carrier = o->get<Body>(); carrier && carrier->physics_) markCarrier(*carrier);
  }
  relinkVolumes(body.object());
}

void PhysicsWorld::markCarrier(Body& body) {
  physics::Motion& m = motions_[body.index_];
  if (m.carries) return;
  m.carries = true;
  ++carriers_;
}

void PhysicsWorld::removeBody(Body& body, bool relink) {
  physics::Motion& m = motions_[body.index_];
  if (m.carries) --carriers_;
  body.velocity_ = m.velocity;
  body.stepDisplacement_ = m.displacement;
  m = physics::Motion{};  // a free record: advanced by nobody
  freeMotions_.push_back(body.index_);
  --bodyCount_;
  body.physics_ = nullptr;
  if (relink) relinkVolumes(body.object());
}

template <int N>
void PhysicsWorld::addVolume(TriggerVolumeBase<N>& volume) {
  volume.slot_ = space<N>().add(volume, movingMotion(volume.object()));
}

template <int N>
void PhysicsWorld::removeVolume(TriggerVolumeBase<N>& volume) {
  space<N>().remove(volume.slot_);
  volume.physics_ = nullptr;
}

void PhysicsWorld::relinkVolumes(Object& root) {
  Body* body = movingBody(root);
  auto visit = [&](auto& self, Object& o, Body* moving) -> void {
    if (Body* own = o.get<Body>(); own && own->physics_) {
      if (&o != &root && body) markCarrier(*body);
      moving = own;
    }
    const std::uint32_t index = moving ? moving->index_ : physics::kNoMotion;
    for (const auto& c : o.components()) {
      if (auto* v = c->as<TriggerVolumeBase<3>>(); v && v->physics_) {
        space3_.setBody(v->slot_, index);
      } else if (auto* v2 = c->as<TriggerVolumeBase<2>>(); v2 && v2->physics_) {
        space2_.setBody(v2->slot_, index);
      }
    }
    for (const auto& child : o.children()) self(self, *child, moving);
  };
  visit(visit, root, body);
}

template void PhysicsWorld::addVolume(TriggerVolumeBase<2>&);
template void PhysicsWorld::addVolume(TriggerVolumeBase<3>&);
template void PhysicsWorld::removeVolume(TriggerVolumeBase<2>&);
template void PhysicsWorld::removeVolume(TriggerVolumeBase<3>&);

}  // namespace bs
