#include "engine/physics/ContactSpace.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Object.h"
#include "engine/physics/Body.h"

namespace bs::physics {
namespace {
// Exact "unchanged" test for plain float records: cheaper than comparing float by float, and
// a NaN that stays a NaN counts as unchanged.
// (Form, quaternions and vectors have no padding.)
template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <int N>
Vec<N> inPlane(const glm::vec3& v) {
  if constexpr (N == 3) {
    return v;
  } else {
    return {v.x, v.y};
  }
}
}  // namespace

template <int N>
std::uint32_t ContactSpace<N>::add(TriggerVolumeBase<N>& volume, Body* body) {
  std::uint32_t index;
  if (free_.empty()) {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  } else {
    index = free_.back();
    free_.pop_back();
  }
  Slot& slot = slots_[index];
  slot.volume = &volume;
  slot.object = &volume.object();
  slot.body = body;
  return index;
}

template <int N>
void ContactSpace<N>::leave(Slot& slot, std::uint32_t index) {
  if (!slot.inBroadPhase) return;
  broadPhase_.remove(index);
  slot.inBroadPhase = false;
  ++slot.generation;
}

template <int N>
void ContactSpace<N>::remove(std::uint32_t index) {
  Slot& slot = slots_[index];
  leave(slot, index);
  const std::uint32_t generation = slot.generation + 1;
  slot = Slot{};
  slot.generation = generation;
  free_.push_back(index);
}

template <int N>
void ContactSpace<N>::drop(std::uint32_t index) { leave(slots_[index], index); }

template <int N>
Object* ContactSpace<N>::current(std::uint32_t index, std::uint32_t generation) const {
  if (index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[index];
  if (!slot.volume || slot.generation != generation) return nullptr;
  return slot.object->activeInScene() ? slot.object : nullptr;
}

template <int N>
bool ContactSpace<N>::wasTouching(std::uint32_t a, std::uint32_t b) const {
  const std::uint64_t key = (std::uint64_t{a} << 32) | b;
  const auto it = std::lower_bound(contacts_.begin(), contacts_.end(), key,
                                   [](const Contact& c, std::uint64_t k) { return c.key() < k; });
  return it != contacts_.end() && it->key() == key && valid(*it);
}

template <int N>
bool ContactSpace<N>::touching(const Slot& a, const Slot& b, std::uint32_t ia,
                               std::uint32_t ib) const {
  if (overlaps(a.shape, b.shape)) return true;
  // Apart now; they may still have met on the way, unless they were in contact and have just
  // come apart. (Moving convex shapes meet over one stretch of time, so a pair apart now that
  // was touching at the last step has parted.)
  const Vec<N> relative = b.displacement - a.displacement;
  if (relative == Vec<N>(0.0f) || wasTouching(ia, ib)) return false;
  return sweptOverlaps(a.shape, b.shape, relative);
}

template <int N>
inline bool ContactSpace<N>::refresh(Slot& slot, StepInfo& info) {
  if (slot.body) slot.body->advance(info);
  const Form form = slot.volume->form();
  const Pose pose = poseOf(*slot.object);
  const Vec<N> position = inPlane<N>(pose.position);
  if (!slot.placed || !sameBits(form, slot.form) || !sameBits(pose.rotation, slot.rotation) ||
      !sameBits(pose.scale, slot.scale)) {
    slot.shape = place<N>(form, pose);
    const Aabb<N> box = bounds(slot.shape);
    slot.placed = true;
    slot.form = form;
    slot.rotation = pose.rotation;
    slot.scale = pose.scale;
    slot.offset = slot.shape.center - position;
    slot.extent = (box.max - box.min) * 0.5f;
  } else {
    slot.shape.center = position + slot.offset;
  }
  const Vec<N> moved = slot.body ? inPlane<N>(slot.body->stepDisplacement()) : Vec<N>(0.0f);
  slot.displacement = moved;
  // The bounds of the shape now, stretched back over the step's motion.
  const Vec<N>& c = slot.shape.center;
  const Aabb<N> swept{c - slot.extent - glm::max(moved, Vec<N>(0.0f)),
                      c + slot.extent - glm::min(moved, Vec<N>(0.0f))};
  if (slot.inBroadPhase && sameBits(swept, slot.swept)) return false;  // a still volume
  slot.swept = swept;
  return true;
}

template <int N>
void ContactSpace<N>::step(StepInfo& info, std::vector<ContactEvent>& events) {
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    Slot& slot = slots_[i];
    if (!slot.volume) continue;
    if (!slot.volume->enabled() || !slot.volume->started()) {
      leave(slot, i);  // also catches a flag written through the data fields
      continue;
    }
    if (refresh(slot, info)) broadPhase_.set(i, slot.swept);
    slot.inBroadPhase = true;
  }

  candidates_.clear();
  broadPhase_.findPairs(candidates_);
  touching_.clear();
  for (const auto& [ia, ib] : candidates_) {
    const Slot& a = slots_[ia];
    const Slot& b = slots_[ib];
    // At least one side must have a body, and the parts of one object or of one body never
    // meet (equal bodies also covers the pair without any).
    if (a.object == b.object || a.body == b.body) continue;
    if (!touching(a, b, ia, ib)) continue;
    touching_.push_back({ia, ib, a.generation, b.generation});
  }
  std::sort(touching_.begin(), touching_.end(),
            [](const Contact& x, const Contact& y) { return x.key() < y.key(); });

  // Contacts of the last step that are void were dropped; the rest either go on or end.
  auto ended = [&](const Contact& c) {
    if (valid(c)) events.push_back({false, c.a, c.b, c.generationA, c.generationB});
  };
  begun_.clear();
  auto last = contacts_.begin();
  for (const Contact& now : touching_) {
    for (; last != contacts_.end() && last->key() < now.key(); ++last) ended(*last);
    bool goesOn = false;
    if (last != contacts_.end() && last->key() == now.key()) {
      goesOn = valid(*last);
      ++last;
    }
    if (!goesOn) begun_.push_back({true, now.a, now.b, now.generationA, now.generationB});
  }
  for (; last != contacts_.end(); ++last) ended(*last);
  events.insert(events.end(), begun_.begin(), begun_.end());
  contacts_.swap(touching_);
}

template class ContactSpace<2>;
template class ContactSpace<3>;

}  // namespace bs::physics
