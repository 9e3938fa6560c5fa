#include "engine/core/Component.h"

#include <memory>
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace bs {

int component_detail::newClassId() {
  static int next = 0;
  return next++;
}

ComponentClass& ComponentClass::of(const std::type_info& type) {
  // Keyed by the type_info's address: a class seen through two addresses (two shared
  // libraries) gets two records, each right.
  static std::unordered_map<const std::type_info*, std::unique_ptr<ComponentClass>> classes;
  auto& known = classes[&type];
  if (!known) known = std::make_unique<ComponentClass>();
  return *known;
}

void ComponentClass::learn(int classId, bool yes) {
  const auto at = static_cast<std::size_t>(classId);
  if (answers_.size() <= at) answers_.resize(at + 1, kUnknown);
  answers_[at] = yes ? kYes : kNo;
}

World& Component::world() const { return object_->world(); }

void Component::startRoutine(Routine routine) {
  // Like a routine that was running when its object went inactive, one started on an inactive
  // object never runs.
  if (!object_ || !object_->activeInScene()) return;
  World& w = world();
  w.scheduler().start(std::move(routine), object_, w.time().time(), w.time().frameCount());
}

void Component::repeat(std::function<void()> call, double delay, double period) {
  if (!object_ || !object_->activeInScene()) return;
  World& w = world();
  w.scheduler().repeat(std::move(call), object_, this, w.time().time(), delay, period);
}

void Component::cancelRepeating() { world().scheduler().cancelRepeating(object_, this); }

}  // namespace bs
