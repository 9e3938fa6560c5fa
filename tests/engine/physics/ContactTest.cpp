#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace bs::test {
namespace {

using ContactTest = PhysicsTest;

TEST_F(ContactTest, BodyPassingThroughAVolumeBeginsAndEndsOnce) {
  // Moves 0.1 per step: the sphere first reaches the box at x = -0.7 (step 23) and leaves it
  // at x = 0.8 (step 38).
  Object& target = box("Target", {0, 0, 0}, {1, 1, 1});
  Object& shot = ball("Shot", {-3, 0, 0}, 0.25f, {5, 0, 0});
  target.get<ContactLog>()->stampSteps = true;
  shot.get<ContactLog>()->stampSteps = true;
  steps(80);
  EXPECT_EQ(take(shot), (Lines{"begin Target@23", "end Target@38"}));
  EXPECT_EQ(take(target), (Lines{"begin Shot@23", "end Shot@38"}));
  EXPECT_EQ(physics().contactCount(), 0u);
}

TEST_F(ContactTest, ContactsGoToTheVolumesObjectWhenTheBodyIsOnAnAncestor) {
  Object& vessel = world.createObject("Vessel");
  vessel.add<Body>().setUseGravity(false);
  vessel.add<ContactLog>();
  Object& hull = box("Hull", {0, 0, 0}, {1, 1, 1}, &vessel);
  Object& gold = box("Gold", {3, 0, 0}, {1, 1, 1});
  steps(1);
  EXPECT_TRUE(take(hull).empty());
  vessel.get<Body>()->movePosition({3, 0, 0});
  steps(1);
  EXPECT_EQ(take(hull), (Lines{"begin Gold"}));
  EXPECT_EQ(take(gold), (Lines{"begin Hull"}));
  EXPECT_TRUE(take(vessel).empty());
}

TEST_F(ContactTest, AVolumeOnABodyCarriedByAnotherMovesWithItInTheSameStep) {
  // A ship moving 0.2 per step carries a turret with its own (still) body: the turret's
  // sphere reaches the target's face at x = 0.95 at step 5, whichever body came first.
  for (const bool shipBodyFirst : {true, false}) {
    SCOPED_TRACE(shipBodyFirst ? "ship's body first" : "turret's body first");
    World w{types};
    installPhysics(w);
    Object& target = w.createObject("Target");
    target.setPosition({1, 0, 0});
    target.add<BoxVolume>().size = glm::vec3(0.1f);
    Object& ship = w.createObject("Ship");
    auto shipBody = [&] {
      Body& b = ship.add<Body>();
      b.setUseGravity(false);
      b.setVelocity({10, 0, 0});
    };
    if (shipBodyFirst) shipBody();
    Object& turret = w.createObject("Turret", &ship);
    turret.add<Body>().setKinematic(true);
    turret.add<SphereVolume>().radius = 0.1f;
    ContactLog& log = turret.add<ContactLog>();
    log.stampSteps = true;
    if (!shipBodyFirst) shipBody();
    for (int i = 0; i < 5; ++i) w.frame(kStep);
    EXPECT_EQ(log.take(), (Lines{"begin Target@5"}));
  }
}

TEST_F(ContactTest, FastSmallBodiesDoNotPassThroughThinVolumes) {
  // Each mover covers 2 units per step; the targets are 0.5 thick or less, so no single step
  // ends inside them. A sweep must still find exactly one contact.
  const struct {
    const char* name;
    glm::vec3 start;     // of the shot, from the target
    glm::vec3 velocity;  // of the shot, from the target
    bool boxShot;        // the shot is a small box instead of a sphere
    float thickness;     // of the target along x
    bool targetMoves;    // the target has the body and sweeps over a still shot
    int contacts;
  } cases[] = {
      {"sphere head on", {-3.05f, 0, 0}, {100, 0, 0}, false, 0.5f, false, 1},
      {"sphere through a sheet", {-3.05f, 0, 0}, {100, 0, 0}, false, 0.02f, false, 1},
      {"sphere at a slant", {-3.05f, -1.1f, 0.3f}, {100, 40, -10}, false, 0.5f, false, 1},
      {"box head on", {-3.05f, 0, 0}, {100, 0, 0}, true, 0.5f, false, 1},
      {"box at a slant", {-3.05f, -1.1f, 0.3f}, {100, 40, -10}, true, 0.5f, false, 1},
      {"target sweeping over the shot", {-3.05f, 0, 0}, {100, 0, 0}, false, 0.5f, true, 1},
      {"sphere passing above", {-3.05f, 1.1f, 0}, {100, 0, 0}, false, 0.5f, false, 0},
      // Passes the target's top edge at 0.07 (radius 0.05), diagonally: inside the box grown
      // by the radius, outside the rounded one.
      {"sphere grazing an edge", {-0.549f, 1.898f, 0}, {70.71f, -70.71f, 0}, false, 0.5f, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w{types};
    installPhysics(w);
    Object& target = w.createObject("Target");
    target.add<BoxVolume>().size = {c.thickness, 2, 2};
    Object& shot = w.createObject("Shot");
    if (c.boxShot) {
      shot.add<BoxVolume>().size = glm::vec3(0.1f);
    } else {
      shot.add<SphereVolume>().radius = 0.05f;
    }
    // Seen from the shot, a moving target travels the mirrored way.
    const float sign = c.targetMoves ? -1.0f : 1.0f;
    Object& mover = c.targetMoves ? target : shot;
    mover.setPosition(sign * c.start);
    Body& body = mover.add<Body>();
    body.setUseGravity(false);
    body.setVelocity(sign * c.velocity);
    ContactLog& log = shot.add<ContactLog>();
    for (int i = 0; i < 4; ++i) w.frame(kStep);
    if (c.contacts == 1) {
      EXPECT_EQ(log.take(), (Lines{"begin Target", "end Target"}));
    } else {
      EXPECT_TRUE(log.take().empty());
    }
  }
}

TEST_F(ContactTest, AVolumeThatStopsTakingPartDropsItsContactsSilently) {
  // The shot rests inside the target. `leave` takes one side out of play; `rejoin` (when set)
  // brings it back while it still overlaps, which begins a new contact.
  using Act = std::function<void(World&, Object& /*shot*/, Object & /*target*/)>;
  const struct {
    const char* name;
    Act leave;
    Act rejoin;
    bool throughField = false;
  } cases[] = {
      {"target disabled", [](World&, Object&, Object& t) { t.get<BoxVolume>()->setEnabled(false); },
       [](World&, Object&, Object& t) { t.get<BoxVolume>()->setEnabled(true); }},
      {"shot disabled",
       [](World&, Object& s, Object&) { s.get<SphereVolume>()->setEnabled(false); },
       [](World&, Object& s, Object&) { s.get<SphereVolume>()->setEnabled(true); }},
      {"disabled through the data field",
       [](World&, Object&, Object& t) {
         Component& v = *t.get<BoxVolume>();
         v.type()->field("enabled")->setValue(v, false);
       },
       [](World&, Object&, Object& t) {
         Component& v = *t.get<BoxVolume>();
         v.type()->field("enabled")->setValue(v, true);
       },
       true},
      {"target deactivated", [](World&, Object&, Object& t) { t.setActive(false); },
       [](World&, Object&, Object& t) { t.setActive(true); }},
      {"shot's parent deactivated",
       [](World&, Object& s, Object&) { s.parent()->setActive(false); },
       [](World&, Object& s, Object&) { s.parent()->setActive(true); }},
      {"target destroyed", [](World& w, Object&, Object& t) { w.destroy(t); }, nullptr},
      {"shot destroyed with its parent",
       [](World& w, Object& s, Object&) { w.destroy(*s.parent()); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w{types};
    installPhysics(w);
    Object& holder = w.createObject("Holder");
    Object& shot = w.createObject("Shot", &holder);
    Body& body = shot.add<Body>();
    body.setUseGravity(false);
    shot.add<SphereVolume>().radius = 0.5f;
    ContactLog& shotLog = shot.add<ContactLog>();
    Object& target = w.createObject("Target");
    target.add<BoxVolume>();
    ContactLog& targetLog = target.add<ContactLog>();
    const ObjectRef shotRef(shot);
    const ObjectRef targetRef(target);

    w.frame(kStep);
    EXPECT_EQ(shotLog.take(), (Lines{"begin Target"}));
    EXPECT_EQ(targetLog.take(), (Lines{"begin Shot"}));

    c.leave(w, shot, target);
    for (int i = 0; i < 3; ++i) w.frame(kStep);
    if (shotRef) {
      EXPECT_TRUE(shotLog.take().empty());
    }
    if (targetRef) {
      EXPECT_TRUE(targetLog.take().empty());
    }
    EXPECT_EQ(w.system<PhysicsWorld>()->contactCount(), 0u);
    if (!c.rejoin) continue;

    c.rejoin(w, shot, target);
    w.frame(kStep);
    EXPECT_EQ(shotLog.take(), (Lines{"begin Target"}));
    EXPECT_EQ(targetLog.take(), (Lines{"begin Shot"}));

    // Out and back in between two steps still drops the contact and begins a new one.
    // A data write is only seen at the next step; the calls act at once.
    if (c.throughField) continue;
    c.leave(w, shot, target);
    c.rejoin(w, shot, target);
    w.frame(kStep);
    EXPECT_EQ(shotLog.take(), (Lines{"begin Target"}));
    EXPECT_EQ(targetLog.take(), (Lines{"begin Shot"}));
  }
}

TEST_F(ContactTest, WhichPairsAreTested) {
  const struct {
    const char* name;
    std::function<void(World&)> build;  // makes "A" and "B", overlapping
    bool meet;
  } cases[] = {
      {"neither has a body",
       [](World& w) {
         w.createObject("A").add<BoxVolume>();
         w.createObject("B").add<SphereVolume>();
       },
       false},
      {"one has a body",
       [](World& w) {
         w.createObject("A").add<BoxVolume>();
         Object& b = w.createObject("B");
         b.add<SphereVolume>();
         b.add<Body>().setKinematic(true);
       },
       true},
      {"the body is on an ancestor",
       [](World& w) {
         w.createObject("A").add<BoxVolume>();
         Object& rig = w.createObject("Rig");
         rig.add<Body>().setKinematic(true);
         w.createObject("B", &w.createObject("Mount", &rig)).add<SphereVolume>();
       },
       true},
      {"the body arrives after the volume",
       [](World& w) {
         w.createObject("A").add<BoxVolume>();
         Object& rig = w.createObject("Rig");
         w.createObject("B", &rig).add<SphereVolume>();
         rig.add<Body>().setKinematic(true);
       },
       true},
      {"two parts of one body",
       [](World& w) {
         Object& a = w.createObject("A");
         a.add<Body>().setKinematic(true);
         a.add<BoxVolume>();
         w.createObject("B", &a).add<SphereVolume>();
       },
       false},
      {"a 3D and a 2D volume",
       [](World& w) {
         Object& a = w.createObject("A");
         a.add<Body>().setKinematic(true);
         a.add<BoxVolume>();
         w.createObject("B").add<CircleVolume2D>();
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w{types};
    installPhysics(w);
    c.build(w);
    Object* a = w.findByName("A");
    Object* b = w.findByName("B");
    ContactLog& logA = a->add<ContactLog>();
    ContactLog& logB = b->add<ContactLog>();
    w.frame(kStep);
    EXPECT_EQ(logA.take(), c.meet ? Lines{"begin B"} : Lines{});
    EXPECT_EQ(logB.take(), c.meet ? Lines{"begin A"} : Lines{});
  }
}

TEST_F(ContactTest, TwoDimensionalVolumesUseTheirOwnHooks) {
  Object& marker = world.createObject("Marker");
  marker.setPosition({0, 0, 40});  // z plays no part in the plane
  marker.add<Body>().setUseGravity(false);
  marker.add<CircleVolume2D>().radius = 0.5f;
  marker.add<ContactLog>();
  Object& goal = world.createObject("Goal");
  goal.setPosition({2, 0, 0});
  goal.add<BoxVolume2D>().size = {1, 1, 0};
  goal.add<ContactLog>();
  // A 3D volume on the same spot hears nothing of the 2D ones.
  Object& wall = box("Wall", {2, 0, 40}, {1, 1, 1});

  steps(1);
  EXPECT_TRUE(take(goal).empty());
  marker.get<Body>()->setVelocity({100, 0, 0});  // 2 units per step: onto the goal, then past
  steps(2);
  EXPECT_EQ(take(marker), (Lines{"begin2D Goal", "end2D Goal"}));
  EXPECT_EQ(take(goal), (Lines{"begin2D Marker", "end2D Marker"}));
  EXPECT_TRUE(take(wall).empty());
}

TEST_F(ContactTest, SeveralContactsInOneStepAllArrive) {
  Object& a = box("A", {1, 0, 0}, {1, 1, 1});
  Object& b = box("B", {-1, 0, 0}, {1, 1, 1});
  Object& c = world.createObject("C");
  c.add<CircleVolume2D>();
  c.add<ContactLog>();
  Object& shot = ball("Shot", {0, 0, 0}, 1.0f);
  shot.add<CircleVolume2D>();
  steps(1);
  EXPECT_EQ(take(shot), (Lines{"begin A", "begin B", "begin2D C"}));
  EXPECT_EQ(take(a), (Lines{"begin Shot"}));
  EXPECT_EQ(take(b), (Lines{"begin Shot"}));
  EXPECT_EQ(take(c), (Lines{"begin2D Shot"}));
  EXPECT_EQ(physics().contactCount(), 3u);
}

TEST_F(ContactTest, HandlersMayChangeTheWorld) {
  // In one step the shot meets A and then B. Its volume was made first, so it hears of each
  // contact before the other side does; its handler reacts to A. Each case names what every
  // object hears in that step.
  using React = std::function<void(World&, Object& /*shot*/, Object& /*a*/, Object & /*b*/)>;
  const struct {
    const char* name;
    React react;
    Lines shot, a, b;
  } cases[] = {
      {"destroys A and itself: both still hear this step",
       [](World& w, Object& s, Object& a, Object&) {
         w.destroy(a);
         w.destroy(s);
       },
       {"begin A", "begin B"},
       {"begin Shot"},
       {"begin Shot"}},
      {"deactivates A: A hears nothing",
       [](World&, Object&, Object& a, Object&) { a.setActive(false); },
       {"begin A", "begin B"},
       {},
       {"begin Shot"}},
      {"disables its own volume: the rest is dropped",
       [](World&, Object& s, Object&, Object&) { s.get<SphereVolume>()->setEnabled(false); },
       {"begin A"},
       {},
       {}},
      {"disables B's volume: B's contact is dropped",
       [](World&, Object&, Object&, Object& b) { b.get<BoxVolume>()->setEnabled(false); },
       {"begin A"},
       {"begin Shot"},
       {}},
      {"deactivates itself: nothing more",
       [](World&, Object& s, Object&, Object&) { s.setActive(false); },
       {"begin A"},
       {},
       {}},
      {"adds behaviours and objects: they join from their start",
       [](World& w, Object& s, Object&, Object&) {
         for (int i = 0; i < 8; ++i) s.add<ContactLog>();
         Object& more = w.createObject("More");
         more.add<Body>().setUseGravity(false);
         more.add<SphereVolume>().radius = 5.0f;
       },
       {"begin A", "begin B"},
       {"begin Shot"},
       {"begin Shot"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w{types};
    installPhysics(w);
    Object& shot = w.createObject("Shot");
    Body& body = shot.add<Body>();
    body.setUseGravity(false);
    shot.add<SphereVolume>();
    ContactLog& shotLog = shot.add<ContactLog>();
    Object& a = w.createObject("A");
    a.add<BoxVolume>();
    ContactLog& logA = a.add<ContactLog>();
    Object& b = w.createObject("B");
    b.add<BoxVolume>();
    ContactLog& logB = b.add<ContactLog>();
    const auto shotHeard = shotLog.lines, aHeard = logA.lines, bHeard = logB.lines;
    shotLog.react = [&, done = false](const std::string& hook, Object& other) mutable {
      if (done || hook != "begin" || other.name() != "A") return;
      done = true;
      c.react(w, shot, a, b);
    };
    w.frame(kStep);
    EXPECT_EQ(std::exchange(*shotHeard, {}), c.shot);
    EXPECT_EQ(std::exchange(*aHeard, {}), c.a);
    EXPECT_EQ(std::exchange(*bHeard, {}), c.b);

    // Nothing ends; objects made by the handler begin contacts once started.
    const ObjectRef shotRef(w.findPath("Shot")), aRef(w.findPath("A")), bRef(w.findPath("B"));
    w.frame(kStep);
    for (const ObjectRef& o : {shotRef, aRef, bRef}) {
      if (!o) continue;
      for (const auto& component : o->components()) {
        if (auto* log = dynamic_cast<ContactLog*>(component.get())) {
          for (const std::string& line : log->take()) EXPECT_EQ(line, "begin More") << o->name();
        }
      }
    }
  }
}

TEST_F(ContactTest, BoxesAreOrientedAndScaledWithTheirObject) {
  // A bar 4 long and 0.5 thick along x, and a small probe that only a turned bar reaches.
  const struct {
    const char* name;
    glm::vec3 turn;   // of the bar, degrees
    glm::vec3 scale;  // of the bar's parent
    glm::vec3 probe;
    bool meet;
  } cases[] = {
      {"level bar misses a probe above its end", {0, 0, 0}, {1, 1, 1}, {1.4f, 1.4f, 0}, false},
      {"bar turned 45 degrees about z reaches it", {0, 0, 45}, {1, 1, 1}, {1.4f, 1.4f, 0}, true},
      {"turned the other way it misses", {0, 0, -45}, {1, 1, 1}, {1.4f, 1.4f, 0}, false},
      {"yawed bar lies along z", {0, 90, 0}, {1, 1, 1}, {0, 0, 1.8f}, true},
      {"level bar misses along z", {0, 0, 0}, {1, 1, 1}, {0, 0, 1.8f}, false},
      {"parent's scale lengthens the bar", {0, 0, 0}, {2, 1, 1}, {3.5f, 0, 0}, true},
      {"unscaled it is too short", {0, 0, 0}, {1, 1, 1}, {3.5f, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w{types};
    installPhysics(w);
    Object& parent = w.createObject("Parent");
    parent.setLocalScale(c.scale);
    Object& bar = w.createObject("Bar", &parent);
    bar.setEulerAngles(c.turn);
    bar.add<BoxVolume>().size = {4, 0.5f, 0.5f};
    Object& probe = w.createObject("Probe");
    probe.setPosition(c.probe);
    probe.add<Body>().setKinematic(true);
    probe.add<BoxVolume>().size = glm::vec3(0.1f);
    ContactLog& log = probe.add<ContactLog>();
    w.frame(kStep);
    EXPECT_EQ(log.take(), c.meet ? Lines{"begin Bar"} : Lines{});
  }
}

TEST_F(ContactTest, AVolumeWhoseFormTurnOrScaleChangesIsPlacedAnew) {
  // A still target at the origin and a probe at x = 2, out of its reach; after two steps a
  // change brings the target's volume over the probe, which hears of it at the next step.
  using Change = std::function<void()>;
  const auto turned = [](Object& o) {
    o.setEulerAngles({0, 0, 90});
    return [&o] { o.setEulerAngles({0, 0, 0}); };
  };
  const struct {
    const char* name;
    bool flat;                            // 2D volumes
    std::function<Change(Object&)> make;  // adds the target's volume; returns the change
  } cases[] = {
      {"box grows", false,
       [](Object& o) -> Change {
         auto& v = o.add<BoxVolume>();
         return [&v] { v.size = {5, 1, 1}; };
       }},
      {"box moves its centre", false,
       [](Object& o) -> Change {
         auto& v = o.add<BoxVolume>();
         return [&v] { v.center = {2, 0, 0}; };
       }},
      {"sphere grows", false,
       [](Object& o) -> Change {
         auto& v = o.add<SphereVolume>();
         return [&v] { v.radius = 2.5f; };
       }},
      {"bar turns", false,
       [&](Object& o) -> Change {
         o.add<BoxVolume>().size = {4, 0.5f, 0.5f};
         return turned(o);
       }},
      {"object scales", false,
       [](Object& o) -> Change {
         o.add<BoxVolume>();
         return [&o] { o.setLocalScale({5, 1, 1}); };
       }},
      {"rectangle grows", true,
       [](Object& o) -> Change {
         auto& v = o.add<BoxVolume2D>();
         return [&v] { v.size = {5, 1, 0}; };
       }},
      {"circle moves its centre", true,
       [](Object& o) -> Change {
         auto& v = o.add<CircleVolume2D>();
         return [&v] { v.center = {2, 0, 0}; };
       }},
      {"circle grows", true,
       [](Object& o) -> Change {
         auto& v = o.add<CircleVolume2D>();
         return [&v] { v.radius = 2.5f; };
       }},
      {"flat bar turns", true,
       [&](Object& o) -> Change {
         o.add<BoxVolume2D>().size = {4, 0.5f, 0};
         return turned(o);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w{types};
    installPhysics(w);
    Object& target = w.createObject("Target");
    const Change change = c.make(target);
    Object& probe = w.createObject("Probe");
    probe.setPosition({2, 0, 0});
    probe.add<Body>().setKinematic(true);
    if (c.flat) {
      probe.add<CircleVolume2D>().radius = 0.1f;
    } else {
      probe.add<BoxVolume>().size = glm::vec3(0.2f);
    }
    ContactLog& log = probe.add<ContactLog>();
    w.frame(kStep);
    w.frame(kStep);
    EXPECT_EQ(log.take(), Lines{});
    change();
    w.frame(kStep);
    EXPECT_EQ(log.take(), Lines{c.flat ? "begin2D Target" : "begin Target"});
  }
}

TEST_F(ContactTest, TurnedTwoDimensionalBoxes) {
  const struct {
    float turn;  // about z, degrees
    bool meet;
  } cases[] = {{0, false}, {45, true}, {-45, false}, {225, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turn);
    World w{types};
    installPhysics(w);
    Object& bar = w.createObject("Bar");
    bar.setEulerAngles({0, 0, c.turn});
    bar.add<BoxVolume2D>().size = {4, 0.5f, 0};
    Object& probe = w.createObject("Probe");
    probe.setPosition({1.4f, 1.4f, 0});
    probe.add<Body>().setKinematic(true);
    probe.add<CircleVolume2D>().radius = 0.05f;
    ContactLog& log = probe.add<ContactLog>();
    w.frame(kStep);
    EXPECT_EQ(log.take(), c.meet ? Lines{"begin2D Bar"} : Lines{});
  }
}

TEST_F(ContactTest, NoStepsAndNoContactsWhileTimeIsFrozen) {
  Object& target = box("Target", {1, 0, 0}, {1, 1, 1});
  Object& shot = ball("Shot", {-1, 0, 0}, 0.25f, {10, 0, 0});
  world.time().setTimeScale(0);
  for (int i = 0; i < 30; ++i) world.frame(1.0 / 60);
  EXPECT_EQ(shot.position(), glm::vec3(-1, 0, 0));
  EXPECT_TRUE(take(target).empty());
  world.time().setTimeScale(1);
  for (int i = 0; i < 12; ++i) world.frame(1.0 / 60);
  EXPECT_EQ(take(target), (Lines{"begin Shot"}));
}

}  // namespace
}  // namespace bs::test
