/*
 * Runs the demo scene's behaviours: each begins its work in onStart or onUpdate and reaches the
 * clock, random source and log through its world. registerTypes adds them to a registry as example
 * types.
 */
#include "tests/apps/demo/Demo.h"

#include <cstdio>

#include "engine/core/TypeRegistry.h"
#include "engine/services/Log.h"
#include "engine/time/Random.h"

namespace bs::demo {
namespace {
std::string describe(const glm::vec3& p) {
  char buf[96];
  // Text past 95 characters is cut off, so huge coordinates cannot overrun the buffer.
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
  return buf;
}
}  // namespace

void DemoSpawner::onStart() { startRoutine(cycle()); }

Routine DemoSpawner::cycle() {
  co_await WaitSeconds{FirstWait};
  for (;;) {
    glm::vec3 at = Position;
    // Shifts a fresh copy of Position, so offsets never add up: Position.x 2 with Spread 3 gives
    // about -1 to 5.
    at.x += world().random().range(-Spread, Spread);
    if (Object* copy = world().instantiate(Template, at)) {
      world().log().console("Spawned " + copy->name() + " at " + describe(at));
    }
    // Reached even when no copy was made; without it the endless loop would never yield.
    co_await WaitSeconds{Period};
  }
}

void DemoMover::onUpdate() {
  object().translate(Velocity * world().time().deltaTime());
  // The destroyRequested check keeps an object already due for removal from being logged and
  // destroyed again.
  if (object().position().z < RemoveBelowZ && !object().destroyRequested()) {
    world().log().console(object().name() + " flew out of sight at " +
                          describe(object().position()));
    world().destroy(object());
  }
}

void DemoTimedRemover::onStart() { world().destroy(object(), Seconds); }

void DemoAnnouncer::onStart() {
  world().log().console("Scene \"" + world().sceneName() + "\" starts");
  repeat(
      [this] {
        ++Reports;
        // The cast drops the fraction: 5.9 prints as 5.
        world().log().console("At " + std::to_string(static_cast<int>(world().time().time())) +
                              " s the scene holds " + std::to_string(world().objectCount()) +
                              " objects");
      },
      Interval, Interval);
}

void DemoAnnouncer::Freeze() { world().time().setTimeScale(0); }
// Sets the scale to 1, whatever it was before Freeze.
void DemoAnnouncer::Thaw() { world().time().setTimeScale(1); }
void DemoAnnouncer::Say(std::string text) { world().log().console(std::move(text)); }

void registerTypes(TypeRegistry& registry) {
  BS_ADD_TYPE(registry, DemoSpawner, TypeCategory::Example);
  BS_ADD_TYPE(registry, DemoMover, TypeCategory::Example);
  BS_ADD_TYPE(registry, DemoTimedRemover, TypeCategory::Example);
  BS_ADD_TYPE(registry, DemoAnnouncer, TypeCategory::Example);
}

}  // namespace bs::demo
