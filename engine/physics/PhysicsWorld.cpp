#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/physics/Body.h"

namespace bs {
namespace {
// The body that moves an object: its own, or the nearest ancestor's.
Body* movingBody(Object& object) {
  for (Object* o = &object; o; o = o->parent()) {
    if (Body* body = o->get<Body>()) return body;
  }
  return nullptr;
}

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
  space3_.reuseSlotsInOrder();
  space2_.reuseSlotsInOrder();
}

void PhysicsWorld::physicsStep(World&, float step) {
  // Every body moves before any contact is looked at. Most move during the volumes' pass, just
  // before their volumes are read; the bodies that carry others move first, so that the
  // carried ones see where they are, and those without volumes last.
  physics::StepInfo info{++steps_, step, gravity_, 0};
  if (carriers_ > 0) {
    for (Body* body : bodies_) {
      if (body->carriesBodies_) body->advance(info);
    }
  }
  events3_.clear();
  events2_.clear();
  space3_.step(info, events3_);
  space2_.step(info, events2_);
  if (info.advanced < bodies_.size()) {
    for (Body* body : bodies_) body->advance(info);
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
  body.index_ = bodies_.size();
  bodies_.push_back(&body);
  // Kept once set: moving a body early is always right, only a little slower.
  for (Object* o = body.object().parent(); o; o = o->parent()) {
    if (Body* carrier = o->get<Body>()) markCarrier(*carrier);
  }
  relinkVolumes(body.object());
}

void PhysicsWorld::markCarrier(Body& body) {
  if (body.carriesBodies_) return;
  body.carriesBodies_ = true;
  ++carriers_;
}

void PhysicsWorld::removeBody(Body& body) {
  if (body.carriesBodies_) --carriers_;
  body.carriesBodies_ = false;
  Body* moved = bodies_.back();
  bodies_[body.index_] = moved;
  moved->index_ = body.index_;
  bodies_.pop_back();
  body.physics_ = nullptr;
}

template <int N>
void PhysicsWorld::addVolume(TriggerVolumeBase<N>& volume) {
  volume.slot_ = space<N>().add(volume, movingBody(volume.object()));
}

template <int N>
void PhysicsWorld::removeVolume(TriggerVolumeBase<N>& volume) {
  space<N>().remove(volume.slot_);
  volume.physics_ = nullptr;
}

void PhysicsWorld::relinkVolumes(Object& root) {
  Body* body = movingBody(root);
  auto visit = [&](auto& self, Object& o, Body* moving) -> void {
    if (Body* own = o.get<Body>()) {
      if (&o != &root && body) markCarrier(*body);
      moving = own;
    }
    for (const auto& c : o.components()) {
      if (auto* v = dynamic_cast<TriggerVolumeBase<3>*>(c.get()); v && v->physics_) {
        space3_.setBody(v->slot_, moving);
      } else if (auto* v2 = dynamic_cast<TriggerVolumeBase<2>*>(c.get()); v2 && v2->physics_) {
        space2_.setBody(v2->slot_, moving);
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
