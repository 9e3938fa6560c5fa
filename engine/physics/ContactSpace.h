#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/Body.h"
#include "engine/physics/BroadPhase.h"
#include "engine/physics/Shapes.h"
#include "engine/physics/TriggerVolume.h"

namespace bs {
class Object;
}  // namespace bs

namespace bs::physics {

// A contact that began or ended at a step, between the volumes in two slots. A slot's
// generation changes whenever its volume stops taking part (disabled, deactivated, destroyed),
// so an event or contact that names an old generation is void.
struct ContactEvent {
  bool begin = false;
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  std::uint32_t generationA = 0;
  std::uint32_t generationB = 0;
};

// The volumes of one dimension (3D or 2D) and their contacts: each step it takes the volumes'
// shapes, finds the touching pairs and reports the contacts that began and ended.
template <int N>
class ContactSpace {
 public:
  // Registers an active volume, moved by the body of that record (or kNoMotion); returns its
  // slot.
  std::uint32_t add(TriggerVolumeBase<N>& volume, std::uint32_t motion);
  // The volume leaves (deactivated or destroyed): its contacts are dropped without events.
  void remove(std::uint32_t slot);
  // The volume stops taking part (disabled): its contacts are dropped without events.
  void drop(std::uint32_t slot);
  // The body that moves the volume changed (a body was added on its object or an ancestor).
  void setBody(std::uint32_t slot, std::uint32_t motion) { slots_[slot].motion = motion; }
  // Which volumes' objects are roots, after the world's tree changed.
  void refreshRoots();

  // Appends the contacts that ended, then those that began, at this step. Each volume's body
  // is advanced just before the volume is read (while its object is in cache): bodies that
  // carry other bodies must have been advanced already.
  void step(StepInfo& info, std::vector<ContactEvent>& events);

  // The volume's object if the slot still holds that generation and the object is active.
  Object* current(std::uint32_t slot, std::uint32_t generation) const;

  // From now on free slots are handed out lowest first, as in a space that never held more:
  // after a scene change the new scene's volumes take the slots, and so meet in the order,
  // that they would in a fresh world (which a replay of the scene starts from).
  void reuseSlotsInOrder();

  std::size_t volumeCount() const { return slots_.size() - free_.size(); }
  std::size_t contactCount() const { return contacts_.size(); }

 private:
  // What every step reads of a volume, packed together in two cache lines that the usual step
  // only reads; the shapes, read only for the pairs the broad phase finds, live apart. (In
  // this order, which leaves no padding before the vector lanes.)
  struct alignas(64) Slot {
    TriggerVolumeBase<N>* volume = nullptr;  // null: free
    Object* object = nullptr;
    std::uint32_t motion = kNoMotion;  // the record of the body that moves it
    bool root = false;                 // its object has no parent: its transform is world space
    bool placed = false;
    bool inBroadPhase = false;
    std::uint64_t placedAt = ~std::uint64_t{0};  // the step that placed its shape last
    // What the shape was placed from: while the form, turn and scale stay, only the centre
    // moves (the usual case: things fly without turning).
    glm::vec3 scale{1.0f};
    lanes::F4 offset{};  // of the shape's centre from the object's position
    lanes::F4 extent{};  // half the size of its bounds
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Form form;
  };
  static_assert(sizeof(Slot) == 128);
  // Read only for the pairs the broad phase finds, and when a volume comes or goes.
  struct Cold {
    Shape<N> shape;  // its centre is the slot's
    std::uint32_t generation = 0;
  };
  struct Contact {
    std::uint32_t a, b;  // a < b
    std::uint32_t generationA, generationB;
    std::uint64_t key() const { return (std::uint64_t{a} << 32) | b; }
  };

  void leave(std::uint32_t index);
  // Moves the volume's body, updates the volume's shape and gives its bounds over the step's
  // motion to the broad phase.
  void refresh(Slot& slot, std::uint32_t index, StepInfo& info);
  void place(std::uint32_t index, const Form& form, const Pose& pose);  // shape anew
  void refreshAll(StepInfo& info);
  // The centre of the volume's shape at this step, as refresh found it.
  Vec<N> center(std::uint32_t index) const;
  bool valid(const Contact& c) const {
    return cold_[c.a].generation == c.generationA && cold_[c.b].generation == c.generationB;
  }
  bool wasTouching(std::uint32_t a, std::uint32_t b) const;
  bool touching(std::uint32_t a, std::uint32_t b) const;

  const Motion* motions_ = nullptr;  // the bodies' records, during a step
  std::uint64_t step_ = 0;
  std::vector<Slot> slots_;
  std::vector<Cold> cold_;
  std::vector<std::uint32_t> free_;
  BroadPhase<N> broadPhase_;
  std::vector<typename BroadPhase<N>::Pair> candidates_;
  std::vector<Contact> contacts_;  // touching at the last step, sorted by key; may hold void ones
  std::vector<Contact> touching_;
  std::vector<ContactEvent> begun_;
};

}  // namespace bs::physics
