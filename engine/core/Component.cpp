#include "engine/core/Component.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace bs {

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
