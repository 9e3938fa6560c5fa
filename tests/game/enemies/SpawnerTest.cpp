// Spawners: timetables, copy positions, frozen time and the end of a spawner.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/time/Random.h"
#include "engine/time/Scheduler.h"
#include "tests/game/support/Bounds.h"
#include "tests/game/support/GameWorld.h"

namespace {
using namespace bs;
using test::Bounds;
using test::expectWithin;

struct Row {
  const char* name;
  const char* templateField;
  double firstWait;
  double period;
  Bounds x, y, z;
};

// clang-format off
const Row kRows[] = {
    // name, template field, first wait, period, copy position bounds (x, y, z)
    {"Barrier01_Source_Script", "Barrier_01", 18, 18, {0.2, 0.2}, {-2.2, -2.2}, {60, 60}},
    {"Barrier02_Source_Script", "Barrier_02", 6, 15, {-1.5, 1.5}, {-2.4, -2.4}, {60, 60}},
    {"Barrier03_Source_Script", "Barrier_03", 40, 40, {0, 0}, {-3, -3}, {18, 18}},
    {"Barrier04_Source_Script", "Barrier_04", 12, 15, {-2, -2}, {-2.2, -2.2}, {60, 60}},
    {"Bird01Source_Script", "Bird_01", 7, 7, {-20, -20}, {2, 7}, {7, 9}},
    {"Bird02Source_Script", "Bird_02", 8, 12, {20, 20}, {2, 7}, {8, 12}},
    {"Bird03LeftSource_Script", "Bird03_Left", 1, 1, {-50, -50}, {11, 3}, {30, 45}},
    {"Bird03Source_Script", "Bird_03", 60, 1, {15, 15}, {10, 1}, {5, 12}},
    {"Bird04Source_Script", "Bird_04", 9, 8, {20, 20}, {1, 9}, {10, 13}},
    {"DragonFireBall_Source_Script", "DragonFireBall", 5.5, 24.5, {0, 0}, {21, 21}, {50, 50}},
    {"DragonFireBall_Source_Script2", "DragonFireBall", 17, 24, {0, 0}, {21, 21}, {50, 50}},
    {"DragonSkull_Source_Script", "DragonSkull", 109, 20, {0, 0}, {-0.5, -0.5}, {90, 90}},
    {"DragonSource_Script", "Dragon_01", 70, 300, {-90, -90}, {10, 10}, {50, 50}},
    {"EnemyBallSource01_Script", "EnemyBallControl_01", 12, 10, {-4.5, -4.5}, {3.4, 3.4}, {28, 28}},
    {"EnemyBallSource02_Scripts", "EnemyBallControl_01", 18, 10, {0.5, 0.5}, {3.4, 3.4}, {28, 28}},
    {"EnemyBallSource03_Scripts", "EnemyBallControl_01", 97, 2, {0, 0}, {0, 0}, {30, 30}},
    {"EnemyBallSource04_Scripts", "EnemyBallControl_01", 95, 3, {-5, -5}, {0, 0}, {30, 30}},
    {"EnemyBallSource05_Scripts", "EnemyBallControl_01", 6, 4, {0, 0}, {0.6, 0.6}, {15, 15}},
    {"EnemyBallSource_01B_Script", "EnemyBallControl_01", 16, 10, {-1.9, -1.9}, {3.4, 3.4}, {28, 28}},
    {"EnemyBallSource_02B_Script", "EnemyBallControl_01", 20, 10, {3, 3}, {3.4, 3.4}, {28, 28}},
    {"GameNextCube_Source_Script", "GameNext_Cube", 45, 20, {0, 0}, {0, 0}, {80, 80}},
    {"GhostShip_Stage1_Source_Script", "GhostShip_Stage1", 80, 80, {-80, -80}, {2.4, 2.4}, {50, 50}},
    {"GhostShip_Stage2_Source_Script", "GhostShip_Stage2", 70, 100, {22, 22}, {6.7, 6.7}, {20, 20}},
    {"Gold01_Source_Script", "Gold_01A_Template", 90, 2, {-1.4, 1.4}, {-1.5, 1.5}, {30, 29}},
    {"HeartPlusSource_Script", "HeartPlus", 80, 20, {20, 20}, {2, 7}, {13, 18}},
    {"Monster01RightSource_Script", "Monster_01Right", 6, 7, {15, 15}, {1, 6}, {7, 14}},
    {"Monster01Source_Script", "Monster_01", 4, 5, {-15, -15}, {1, 7}, {7, 12}},
    {"Monster02SourceFX_Script", "Monster02_SourceFX", 10, 50, {160, 160}, {30, 30}, {200, 200}},
    {"Monster02Source_Script", "Monster_02", 12, 32, {12, 12}, {4, 4}, {12, 12}},
    {"Monster03_Source_Script", "Monster03_Left", 20, 15, {-20, -20}, {2, 7}, {12, 14}},
    {"Monster04_Source_Script", "Monster04", 7, 6, {-3, 3}, {-2, 1.5}, {45, 44}},
    {"Monster05_Source_Script", "Monster_05", 3, 9, {-1.5, 1.5}, {-2.3, -2.3}, {40, 42}},
    {"Monster06_Source_Script", "Monster_06", 10, 10, {-3, 3}, {0, 1.5}, {45, 34}},
    {"Monster07_Source_Script", "Monster_07", 16, 150, {0, 0}, {-2.2, -2.2}, {15, 15}},
    {"Tunnel01_Source_Script", "Tunnel_01", 1, 9.5, {0, 0}, {-0.2, -0.2}, {63, 63}},
    {"Tunnel02_Source_Script", "Tunnel_02", 1, 10, {0, 0}, {-0.2, -0.2}, {99, 99}},
    {"TunnelGate_Source_Script", "TunnelGate_01", 105, 40, {0, 0}, {0, 0}, {70, 70}},
    {"Tunnel_02A_Source_Script", "Tunnel_02", 1, 150, {0, 0}, {-0.2, -0.2}, {20, 20}},
    {"Tunnel_04A_Source_Script", "Tunnel_04", 1, 180, {0, 0}, {1.2, 1.2}, {20, 20}},
    {"Tunnel_04B_Source_Script", "Tunnel_04", 5, 12, {0, 0}, {1.2, 1.2}, {60, 60}},
};
// clang-format on

struct Copy {
  std::string name;
  double time;
  glm::vec3 position;
  glm::quat rotation;
};

class SpawnerTest : public test::GameWorld {
 protected:
  static std::string copyName(const std::string& spawner) { return "Copy_" + spawner; }

  // A spawner object away from the origin and turned, so that a copy placed or turned by it
  // would show.
  Json spawner(const std::string& type, const Json& fields) {
    return {{"name", type},
            {"position", {3, 4, 5}},
            {"rotation", {0, 90, 30}},
            {"components", {{type, fields}}}};
  }
  Json spawnerOf(const Row& row) {
    defineTemplate(copyName(row.name), Json::object());
    return spawner(row.name, {{row.templateField, copyName(row.name)}});
  }

  // Runs frames, taking every new copy out of the scene as it appears.
  void record(double s) {
    const int n = static_cast<int>(s * 60 + 0.5);
    for (int i = 0; i < n; ++i) {
      frame();
      for (const auto& root : world->roots()) {
        if (root->name().rfind("Copy_", 0) != 0 || root->destroyRequested()) continue;
        copies.push_back({root->name(), world->time().time(), root->position(), root->rotation()});
        world->destroy(*root);
      }
    }
  }
  std::vector<Copy> copiesNamed(const std::string& name) const {
    std::vector<Copy> out;
    for (const Copy& c : copies) {
      if (c.name == name) out.push_back(c);
    }
    return out;
  }

  std::vector<Copy> copies;
};

// Every spawner in one scene for a little over six minutes: each copy appears within a frame of
// first wait + (n - 1) × period, at the root, unturned, at its point of the timetable.
TEST_F(SpawnerTest, EveryTimetableMakesItsCopiesOnTimeAndInPlace) {
  Json objects = Json::array();
  for (const Row& row : kRows) objects.push_back(spawnerOf(row));
  load({{"objects", objects}});
  const double start = world->time().time();  // the spawners start in the next frame
  constexpr double kHorizon = 370.5;          // no copy is due within a frame of it
  record(kHorizon + 1);

  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    std::vector<double> due;
    for (double t = row.firstWait; t <= kHorizon; t += row.period) due.push_back(t);
    std::vector<Copy> made;
    for (const Copy& c : copiesNamed(copyName(row.name))) {
      if (c.time - start <= kHorizon) made.push_back(c);
    }
    ASSERT_EQ(made.size(), due.size());
    ASSERT_GE(made.size(), 2u);
    for (std::size_t i = 0; i < made.size(); ++i) {
      const std::string which = "copy " + std::to_string(i + 1);
      const double at = made[i].time - start;
      EXPECT_GE(at, due[i] - 1e-6) << which;
      EXPECT_LT(at, due[i] + kFrame + 1e-6) << which;
      expectWithin(made[i].position.x, row.x, which + " x");
      expectWithin(made[i].position.y, row.y, which + " y");
      expectWithin(made[i].position.z, row.z, which + " z");
      EXPECT_EQ(made[i].rotation, glm::quat(1, 0, 0, 0)) << which;
    }
  }
}

TEST_F(SpawnerTest, DrawsTheRandomCoordinatesInTheOrderXYZ) {
  const Row& row = *std::find_if(std::begin(kRows), std::end(kRows), [](const Row& r) {
    return std::string(r.name) == "Monster04_Source_Script";
  });
  load({{"objects", {spawnerOf(row)}}});
  record(row.firstWait - 1);
  world->random().reseed(99);
  record(2);
  Random replica(99);
  const float x = replica.range(-3, 3);
  const float y = replica.range(-2, 1.5f);
  const float z = replica.range(45, 44);
  const auto made = copiesNamed(copyName(row.name));
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].position, glm::vec3(x, y, z));
}

// Barrier01 (18 s): 10 s of play, 30 s frozen, then the copy comes after 8 s more of play.
TEST_F(SpawnerTest, StandsStillWhileTimeIsFrozen) {
  load({{"objects", {spawnerOf(kRows[0])}}});
  record(10);
  world->time().setTimeScale(0);
  record(30);
  EXPECT_TRUE(copies.empty());
  world->time().setTimeScale(1);
  const double resumed = world->time().time();
  record(9);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_NEAR(copies[0].time - resumed, 8, kFrame + 1e-6);
}

// Barrier01 (18 s) ended 10 s into its first wait: the copy that was due never comes, and
// showing the object again does not start it over.
TEST_F(SpawnerTest, EndsForGoodWhenItsObjectGoesMidWait) {
  enum class End { Destroyed, Deactivated, DeactivatedAndShownAgain };
  for (End end : {End::Destroyed, End::Deactivated, End::DeactivatedAndShownAgain}) {
    SCOPED_TRACE(static_cast<int>(end));
    copies.clear();
    load({{"objects", {spawnerOf(kRows[0])}}});
    record(10);
    Object& source = named(kRows[0].name);
    if (end == End::Destroyed) {
      world->destroy(source);
    } else {
      source.setActive(false);
    }
    record(1);
    if (end == End::DeactivatedAndShownAgain) source.setActive(true);
    record(60);
    EXPECT_TRUE(copies.empty());
  }
}

// Without a template the routine ends at its first copy step; other spawners go on, and a
// template set afterwards changes nothing.
TEST_F(SpawnerTest, WithoutATemplateItEndsAtItsFirstCopy) {
  const Row& barrier = kRows[0];  // first wait 18
  load({{"objects",
         {spawner(barrier.name, {{barrier.templateField, nullptr}}), spawnerOf(kRows[1])}}});
  record(17);
  EXPECT_EQ(world->scheduler().routineCount(), 2u);
  record(2);
  EXPECT_EQ(world->scheduler().routineCount(), 1u);

  Component* source = named(barrier.name).getByTypeName(barrier.name);
  source->type()
      ->field(barrier.templateField)
      ->setTemplate(*source, assets(*world).getTemplate(copyName(kRows[1].name)));
  copies.clear();
  record(40);
  EXPECT_EQ(copies.size(), 3u);  // Barrier02 alone: at 21, 36 and 51 s
  for (const Copy& c : copies) EXPECT_EQ(c.name, copyName(kRows[1].name));
}

}  // namespace
