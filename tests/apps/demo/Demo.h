#pragma once

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace bs::demo {

// A few small behaviours that bring the demo scene to life and show what the engine does:
// timed spawning from templates, movement, timed removal and repeating reports. They stand in
// for the game until its own behaviours take the stage.

// Copies `Template` at `Position` (x spread by ±`Spread`) after `FirstWait`, then every `Period`.
class DemoSpawner : public Behaviour {
 public:
  TemplateRef Template;
  float FirstWait = 1;
  float Period = 2;
  glm::vec3 Position{0.0f};
  float Spread = 0;

  template <class R>
  static void reflect(R& r) {
    r.field("Template", &DemoSpawner::Template)
        .field("FirstWait", &DemoSpawner::FirstWait)
        .field("Period", &DemoSpawner::Period)
        .field("Position", &DemoSpawner::Position)
        .field("Spread", &DemoSpawner::Spread);
  }
  void onStart() override;

 private:
  Routine cycle();
};

// Moves its object at a constant `Velocity` (units per second of game time); removes it once
// its z falls below `RemoveBelowZ`.
class DemoMover : public Behaviour {
 public:
  glm::vec3 Velocity{0.0f, 0.0f, -5.0f};
  float RemoveBelowZ = -10;

  template <class R>
  static void reflect(R& r) {
    r.field("Velocity", &DemoMover::Velocity).field("RemoveBelowZ", &DemoMover::RemoveBelowZ);
  }
  void onUpdate() override;
};

// Destroys its object `Seconds` of game time after it starts.
class DemoTimedRemover : public Behaviour {
 public:
  float Seconds = 3;

  template <class R>
  static void reflect(R& r) {
    r.field("Seconds", &DemoTimedRemover::Seconds);
  }
  void onStart() override;
};

// Reports the scene's population every `Interval` seconds; `Freeze` and `Thaw` stop and run
// time, for scenarios to try.
class DemoAnnouncer : public Behaviour {
 public:
  float Interval = 5;
  int Reports = 0;

  template <class R>
  static void reflect(R& r) {
    r.field("Interval", &DemoAnnouncer::Interval)
        .state("Reports", "int", [](const DemoAnnouncer& a) { return a.Reports; })
        .op("Freeze", &DemoAnnouncer::Freeze)
        .op("Thaw", &DemoAnnouncer::Thaw)
        .op("Say", &DemoAnnouncer::Say);
  }
  void onStart() override;
  void Freeze();
  void Thaw();
  void Say(std::string text);
};

void registerTypes(TypeRegistry& registry);

}  // namespace bs::demo
