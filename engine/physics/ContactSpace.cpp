#include "engine/physics/ContactSpace.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/physics/Body.h"

namespace bs::physics {
namespace {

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
std::uint32_t ContactSpace<N>::add(TriggerVolumeBase<N>& volume, std::uint32_t motion) {
  std::uint32_t index;
  if (free_.empty()) {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
    cold_.emplace_back();
  } else {
    index = free_.back();
    free_.pop_back();
  }
  Slot& slot = slots_[index];
  slot.volume = &volume;
  slot.object = &volume.object();
  slot.motion = motion;
  slot.root = slot.object->parent() == nullptr;
  return index;
}

template <int N>
void ContactSpace<N>::refreshRoots() {
  for (Slot& slot : slots_) {
    if (slot.volume) slot.root = slot.object->parent() == nullptr;
  }
}

template <int N>
void ContactSpace<N>::leave(std::uint32_t index) {
  Slot& slot = slots_[index];
  if (!slot.inBroadPhase) return;
  broadPhase_.remove(index);
  slot.inBroadPhase = false;
  ++cold_[index].generation;
}

template <int N>
void ContactSpace<N>::remove(std::uint32_t index) {
  leave(index);
  const std::uint32_t generation = cold_[index].generation + 1;
  slots_[index] = Slot{};
  cold_[index] = Cold{};
  cold_[index].generation = generation;
  free_.push_back(index);
}

template <int N>
void ContactSpace<N>::reuseSlotsInOrder() {
  std::sort(free_.begin(), free_.end(), std::greater<>());
}

template <int N>
void ContactSpace<N>::drop(std::uint32_t index) {
  leave(index);
}

template <int N>
Object* ContactSpace<N>::current(std::uint32_t index, std::uint32_t generation) const {
  if (index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[index];
  if (!slot.volume || cold_[index].generation != generation) return nullptr;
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
bool ContactSpace<N>::touching(std::uint32_t ia, std::uint32_t ib) const {
  Shape<N> a = cold_[ia].shape;
  Shape<N> b = cold_[ib].shape;
  a.center = center(ia);
  b.center = center(ib);
  if (overlaps(a, b)) return true;
  // Apart now; they may still have met on the way, unless they were in contact and have just
  // come apart. (Moving convex shapes meet over one stretch of time, so a pair apart now that
  // was touching at the last step has parted.)
  const auto moved = [&](std::uint32_t i) {
    const std::uint32_t motion = slots_[i].motion;
    return motion != kNoMotion ? inPlane<N>(motions_[motion].displacement) : Vec<N>(0.0f);
  };
  const Vec<N> relative = moved(ib) - moved(ia);
  if (relative == Vec<N>(0.0f) || wasTouching(ia, ib)) return false;
  return sweptOverlaps(a, b, relative);
}

template <int N>
Vec<N> ContactSpace<N>::center(std::uint32_t index) const {
  const Slot& slot = slots_[index];
  if (slot.placedAt == step_) return cold_[index].shape.center;
  // Nothing moves an object between its volume's refresh and the pairs' tests, so this is the
  // sum refresh made, to the bit.
  const Object& o = *slot.object;
  const glm::vec3 position3 = slot.root ? o.localPosition() : o.position();
  Vec<N> c;
  lanes::store<N>(c, lanes::load<N>(inPlane<N>(position3)) + slot.offset);
  return c;
}

template <int N>
[[gnu::always_inline]] inline void ContactSpace<N>::refresh(Slot& slot, std::uint32_t index,
                                                            StepInfo& info) {
  const std::uint32_t motion = slot.motion;
  if (motion != kNoMotion) advance(info.motions[motion], info);
  const Object& o = *slot.object;
  const bool root = slot.root;  // the usual case: read in place, no parents
  const glm::vec3 position3 = root ? o.localPosition() : o.position();
  const bool same = slot.placed && slot.volume->formIs(slot.form) &&
                    (root ? lanes::sameBits16(o.localRotation(), slot.rotation) &&
                                sameBits(o.localScale(), slot.scale)
                          : lanes::sameBits16(o.rotation(), slot.rotation) &&
                                sameBits(o.lossyScale(), slot.scale));
  lanes::F4 c;
  if (!same) {
    place(index, slot.volume->currentForm(), {position3, o.rotation(), o.lossyScale()});
    c = lanes::load<N>(cold_[index].shape.center);
  } else {
    c = lanes::load<N>(inPlane<N>(position3)) + slot.offset;
  }
  // The bounds of the shape now, stretched back over the step's motion.
  const lanes::F4 moved = motion != kNoMotion
                              ? lanes::load<N>(inPlane<N>(info.motions[motion].displacement))
                              : lanes::F4{0.0f, 0.0f, 0.0f, 0.0f};
  const lanes::F4 extent = slot.extent;
  broadPhase_.set(index, c - extent - lanes::forwardPart(moved),
                  c + extent - lanes::backwardPart(moved));
}

template <int N>
void ContactSpace<N>::place(std::uint32_t index, const Form& form, const Pose& pose) {
  Slot& slot = slots_[index];
  Shape<N>& shape = cold_[index].shape;
  shape = physics::place<N>(form, pose);
  const Aabb<N> box = bounds(shape);
  slot.placedAt = step_;
  slot.offset = lanes::load<N>(shape.center - inPlane<N>(pose.position));
  slot.extent = lanes::load<N>((box.max - box.min) * 0.5f);
  slot.form = form;
  slot.rotation = pose.rotation;
  slot.scale = pose.scale;
  slot.placed = true;
}

template <int N>
void ContactSpace<N>::refreshAll(StepInfo& info) {
  constexpr std::uint32_t kAhead = 8;
  const std::uint32_t count = static_cast<std::uint32_t>(slots_.size());
  for (std::uint32_t i = 0; i < count; ++i) {
    // The volumes and objects are all over the heap: their lines are fetched a few slots
    // ahead. Both are aligned so that what the step reads of them (the volume's flags and
    // form, the object's transform) is one line each.
    if (i + kAhead < count) {
      const Slot& ahead = slots_[i + kAhead];
      if (ahead.volume) {
        __builtin_prefetch(ahead.volume);
        __builtin_prefetch(&ahead.object->localPosition());
      }
    }
    Slot& slot = slots_[i];
    if (!slot.volume) continue;
    if (!slot.volume->enabled() || !slot.volume->started()) {
      leave(i);  // also catches a flag written through the data fields
      continue;
    }
    refresh(slot, i, info);
    if (!slot.inBroadPhase) slot.inBroadPhase = true;  // written only when it changes
  }
}

template <int N>
void ContactSpace<N>::step(StepInfo& info, std::vector<ContactEvent>& events) {
  motions_ = info.motions;
  ++step_;
  refreshAll(info);

  candidates_.clear();
  broadPhase_.findPairs(candidates_);
  touching_.clear();
  const std::size_t count = candidates_.size();
  for (std::size_t k = 0; k < count; ++k) {
    // The pairs are in no useful order: their volumes are fetched a few pairs ahead.
    if (k + 4 < count) {
      for (const std::uint32_t i : {candidates_[k + 4].first, candidates_[k + 4].second}) {
        __builtin_prefetch(&slots_[i]);
        __builtin_prefetch(&cold_[i]);
        __builtin_prefetch(reinterpret_cast<const char*>(&cold_[i]) + 64);
      }
    }
    const auto [ia, ib] = candidates_[k];
    const Slot& a = slots_[ia];
    const Slot& b = slots_[ib];
    // At least one side must have a body, and the parts of one object or of one body never
    // meet (equal bodies also covers the pair without any).
    if (a.object == b.object || a.motion == b.motion) continue;
    if (!touching(ia, ib)) continue;
    touching_.push_back({ia, ib, cold_[ia].generation, cold_[ib].generation});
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
