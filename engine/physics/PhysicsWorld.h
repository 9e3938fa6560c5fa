#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/System.h"
#include "engine/physics/ContactSpace.h"

namespace bs {

class Body;
class Object;

// The physics of a world: moves the bodies at each fixed step, then finds the contacts that
// began and ended between trigger volumes and tells both objects' behaviours.
//
// Contact events of a step are delivered after all bodies have moved: 3D before 2D, first the
// contacts that ended, then those that began, in a repeatable order, each first to the object
// whose volume joined first (volumes take the places of those that left). Handlers may destroy,
// deactivate or create objects and enable or disable volumes. An event reaches an object only while
// its contact still stands (both volumes enabled and both objects active); once it does, every
// started behaviour of that object gets it unless the object is deactivated on the way. Objects
// whose destruction was asked for still exist until the end of the frame and keep their contacts
// until then.
//
// Bodies and volumes find the physics with world().system<PhysicsWorld>() when they are
// activated, so install it before creating objects.
class PhysicsWorld : public System {
 public:
  static constexpr glm::vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

  const glm::vec3& gravity() const { return gravity_; }
  void setGravity(const glm::vec3& gravity) { gravity_ = gravity; }

  void physicsStep(World& world, float step) override;
  void sceneReplaced(World& world) override;

  std::size_t bodyCount() const { return bodyCount_; }
  std::size_t volumeCount() const { return space3_.volumeCount() + space2_.volumeCount(); }
  // Contacts standing after the last step, 3D and 2D.
  std::size_t contactCount() const { return space3_.contactCount() + space2_.contactCount(); }

 private:
  friend class Body;
  template <int N>
  friend class TriggerVolumeBase;

  void addBody(Body& body);
  // `relink`: the volumes it moved are handed to the next body up (not while it is destroyed).
  void removeBody(Body& body, bool relink);
  void markCarrier(Body& body);
  physics::Motion& motion(std::uint32_t index) { return motions_[index]; }
  // The registered body that moves an object: its own, or the nearest ancestor's.
  static Body* movingBody(Object& object);
  // The record of the body that moves `object`'s volumes, or kNoMotion.
  static std::uint32_t movingMotion(Object& object);
  template <int N>
  void addVolume(TriggerVolumeBase<N>& volume);
  template <int N>
  void removeVolume(TriggerVolumeBase<N>& volume);
  template <int N>
  void dropVolume(TriggerVolumeBase<N>& volume) {
    space<N>().drop(volume.slot_);
  }
  // Links the volumes of `root` and its descendants to the bodies that now move them.
  void relinkVolumes(Object& root);

  template <int N>
  physics::ContactSpace<N>& space() {
    if constexpr (N == 3) {
      return space3_;
    } else {
      return space2_;
    }
  }
  template <int N>
  void deliver(const std::vector<physics::ContactEvent>& events);

  glm::vec3 gravity_ = kDefaultGravity;
  // Caches of who is a root are refreshed when the world's tree changes.
  void refreshRoots(World& world);

  std::uint64_t steps_ = 0;
  std::uint64_t structureSeen_ = ~std::uint64_t{0};
  std::size_t carriers_ = 0;  // records with `carries` set
  std::size_t bodyCount_ = 0;
  // The registered bodies' records, at stable places (a body's index_) so that volumes can
  // name them; free places are reused.
  std::vector<physics::Motion> motions_;
  std::vector<std::uint32_t> freeMotions_;
  physics::ContactSpace<3> space3_;
  physics::ContactSpace<2> space2_;
  std::vector<physics::ContactEvent> events3_;
  std::vector<physics::ContactEvent> events2_;
};

}  // namespace bs
