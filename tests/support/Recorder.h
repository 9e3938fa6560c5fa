#pragma once

// Test behaviours that write the hooks the world calls into a log, so a test can compare the
// log with the order the engine promises.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/System.h"
#include "engine/core/World.h"

namespace bs::test {

constexpr double kFrame = 1.0 / 60.0;

struct HookLog {
  std::vector<std::string> lines;
  void add(std::string line) { lines.push_back(std::move(line)); }
  // The lines so far, leaving the log empty.
  std::vector<std::string> take() { return std::exchange(lines, {}); }
};

enum Hook : unsigned {
  kCreate = 1u << 0,
  kActivate = 1u << 1,
  kDeactivate = 1u << 2,
  kStart = 1u << 3,
  kPhysics = 1u << 4,
  kUpdate = 1u << 5,
  kDestroy = 1u << 6,
  kAllHooks = (1u << 7) - 1,
  kStampFrames = 1u << 7,  // log "label:hook@frame" instead of "label:hook"
};

// Logs "label:hook" for the hooks in `hooks`, counts every hook, then calls `react`, which a
// test sets to make the behaviour do something at that point (spawn, destroy, deactivate).
class Recorder : public Behaviour {
 public:
  Recorder() = default;
  explicit Recorder(HookLog& log, std::string label = {}, unsigned hooks = kAllHooks)
      : log(&log), label(std::move(label)), hooks(hooks) {}

  template <class R>
  static void reflect(R& r) {
    r.field("label", &Recorder::label);
  }

  int count(Hook h) const { return counts[index(h)]; }
  // "label:hook@frame", for tests where the frame matters.
  std::string at(const char* what) const {
    return label + ":" + what + "@" + std::to_string(world().time().frameCount());
  }

  void onCreate() override { hit(kCreate, "create"); }
  void onActivate() override { hit(kActivate, "activate"); }
  void onDeactivate() override { hit(kDeactivate, "deactivate"); }
  void onStart() override { hit(kStart, "start"); }
  void onPhysicsStep() override { hit(kPhysics, "physics"); }
  void onUpdate() override { hit(kUpdate, "update"); }
  void onDestroy() override { hit(kDestroy, "destroy"); }

  HookLog* log = nullptr;
  std::string label;
  unsigned hooks = kAllHooks;
  std::function<void(Recorder&, Hook)> react;

 private:
  static std::size_t index(Hook h) {
    std::size_t i = 0;
    for (unsigned bit = h; bit > 1; bit >>= 1) ++i;
    return i;
  }
  void hit(Hook h, const char* what) {
    ++counts[index(h)];
    if (log && (hooks & h)) log->add((hooks & kStampFrames) ? at(what) : label + ":" + what);
    if (react) react(*this, h);
  }

  std::array<int, 7> counts{};
};

// A system that logs the frame steps it takes part in.
class RecordingSystem : public System {
 public:
  explicit RecordingSystem(HookLog& log) : log_(log) {}
  void input(World&) override { log_.add("system:input"); }
  void serviceEvents(World&) override { log_.add("system:events"); }
  void physicsStep(World&, float) override { log_.add("system:physics"); }
  void lateUpdate(World&) override { log_.add("system:late"); }
  void sceneReplaced(World&) override { log_.add("system:scene"); }

 private:
  HookLog& log_;
};

inline void runFrames(World& world, int frames, double seconds = kFrame) {
  for (int i = 0; i < frames; ++i) world.frame(seconds);
}

inline std::vector<std::string> names(const std::vector<Object*>& objects) {
  std::vector<std::string> out;
  for (const Object* o : objects) out.push_back(o ? o->name() : "<null>");
  return out;
}

inline ::testing::AssertionResult near(const glm::vec3& actual, const glm::vec3& expected,
                                       float tolerance = 1e-4f) {
  const glm::vec3 d = actual - expected;
  if (std::abs(d.x) <= tolerance && std::abs(d.y) <= tolerance && std::abs(d.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  std::ostringstream out;
  out << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
      << ", " << expected.y << ", " << expected.z << ")";
  return ::testing::AssertionFailure() << out.str();
}

// Same rotation: q and -q turn things alike.
inline ::testing::AssertionResult sameRotation(const glm::quat& actual, const glm::quat& expected,
                                               float tolerance = 1e-4f) {
  if (std::abs(glm::dot(actual, expected)) >= 1.0f - tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "rotations differ (dot " << glm::dot(actual, expected) << ")";
}

}  // namespace bs::test
