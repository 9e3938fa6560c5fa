/*
 * Ties a volume's registration in the physics world to its object's activation, and places its
 * local form in world space. physics_ doubles as the registration mark, so disabling, deactivation
 * and destruction reach the physics world only while it is set.
 */
#include "engine/physics/TriggerVolume.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace bs {

template <int N>
TriggerVolumeBase<N>::~TriggerVolumeBase() {
  if (physics_) physics_->removeVolume(*this);
}

template <int N>
void TriggerVolumeBase<N>::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // At once, so that a handler later in this step no longer hears of its contacts.
  if (!enabled && physics_) physics_->dropVolume(*this);
}

template <int N>
void TriggerVolumeBase<N>::onActivate() {
  // Already registered: adding the volume again would list it twice.
  if (physics_) return;
  physics_ = world().template system<PhysicsWorld>();
  if (physics_) physics_->addVolume(*this);
}

template <int N>
void TriggerVolumeBase<N>::onDeactivate() {
  if (physics_) physics_->removeVolume(*this);
}

template <int N>
physics::Shape<N> TriggerVolumeBase<N>::worldShape() const {
  return physics::place<N>(form(), physics::poseOf(object()));
}

template class TriggerVolumeBase<2>;
template class TriggerVolumeBase<3>;

}  // namespace bs
