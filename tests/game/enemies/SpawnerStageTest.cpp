// The population families as data sees them, and a stage built from them left to run.
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "apps/sim/EngineSteps.h"
#include "apps/sim/Runner.h"
#include "game/enemies/Movers.h"
#include "game/enemies/Spawners.h"
#include "game/enemies/TimedRemovers.h"
#include "tests/game/support/GameWorld.h"

namespace {
using namespace bs;

using PopulationTypes = test::GameWorld;

// Each variant is a behaviour under its own name, made with its own row, and a spawner's only
// field is its template under the name of its row.
TEST_F(PopulationTypes, EveryVariantIsRegisteredUnderItsNameWithItsFields) {
  EXPECT_EQ(game::spawnerVariants().size(), 40u);
  EXPECT_EQ(game::moverVariants().size(), 29u);
  EXPECT_EQ(game::removerVariants().size(), 22u);
  std::set<std::string_view> names;
  auto registered = [&](std::string_view name) -> const TypeInfo& {
    EXPECT_TRUE(names.insert(name).second) << name << " twice";
    const TypeInfo* type = types.find(name);
    if (!type) throw std::runtime_error("not registered: " + std::string(name));
    EXPECT_EQ(type->category(), TypeCategory::Behaviour) << name;
    EXPECT_TRUE(type->operations().empty()) << name;
    return *type;
  };
  for (const auto& v : game::spawnerVariants()) {
    const TypeInfo& type = registered(v.name);
    ASSERT_EQ(type.fields().size(), 1u) << v.name;
    EXPECT_EQ(type.fields()[0].name, v.templateField);
    EXPECT_EQ(type.fields()[0].kind, FieldKind::Template);
    EXPECT_EQ(&dynamic_cast<const game::Spawner&>(*type.create()).variant(), &v);
  }
  for (const auto& v : game::moverVariants()) {
    const TypeInfo& type = registered(v.name);
    EXPECT_TRUE(type.fields().empty()) << v.name;
    EXPECT_EQ(&dynamic_cast<const game::Mover&>(*type.create()).variant(), &v);
  }
  for (const auto& v : game::removerVariants()) {
    const TypeInfo& type = registered(v.name);
    EXPECT_TRUE(type.fields().empty()) << v.name;
    EXPECT_EQ(&dynamic_cast<const game::TimedRemover&>(*type.create()).variant(), &v);
  }
  EXPECT_TRUE(registered("ResetRigidbodies").fields().empty());
}

// The fixture stage holds fifteen spawners (some ended by removers on them) whose copies carry
// movers and removers; the dragon is a stage boss and the ghost ship has health too. Run for
// five minutes of game time exactly as broadside-sim runs its scenario file, it stays bounded:
// copies leave as fast as they come.
TEST(PopulationStage, FiveMinutesOfTheStageStayBounded) {
  const std::string dir = std::string(BROADSIDE_TEST_FIXTURES) + "/game/enemies";
  std::ifstream file(dir + "/five-minutes.json");
  ASSERT_TRUE(file);
  const Json scenario = Json::parse(file);

  TypeRegistry types;
  registerShippedTypes(types);
  game::resetGameStatics();
  RunnerOptions options;
  options.assetsDir = dir + "/assets";
  options.echoLog = false;
  std::ostringstream out, err;
  int status = 0;
  {
    Runner runner(types, engineRunnerHooks(), options, out, err);
    status = runner.runScenario(scenario);
  }
  game::resetGameStatics();
  ASSERT_EQ(status, 0) << err.str();

  std::istringstream lines(out.str());
  std::size_t dumps = 0, most = 0;
  std::set<std::string> seen;
  Json last;
  for (std::string line; std::getline(lines, line);) {
    last = Json::parse(line);
    ++dumps;
    most = std::max(most, last["objects"].size());
    for (const Json& o : last["objects"]) seen.insert(o["name"].get<std::string>());
    EXPECT_TRUE(last["log"].empty()) << last["log"].dump();
  }
  ASSERT_EQ(dumps, 60u);
  EXPECT_NEAR(last["time"].get<double>(), 300, 0.1);
  EXPECT_LE(most, 80u);
  // Every kind of copy showed up at some point...
  for (const char* copy :
       {"Barrier_01", "Tunnel_02", "Bird_01", "Bird03_Left", "Bird_03", "Gold_01A", "HeartPlus",
        "Monster_01", "Monster03_Left", "Monster04", "EnemyBallControl_01", "DragonFireBall",
        "GhostShip_Stage1", "Dragon_01"}) {
    EXPECT_TRUE(seen.count(copy)) << copy;
  }
  // ...and the spawners with removers on them are gone by the end.
  std::set<std::string> left;
  for (const Json& o : last["objects"]) left.insert(o["name"].get<std::string>());
  for (const char* ended : {"Bird03LeftSource", "Bird03Source", "Gold01_Source", "Monster01Source",
                            "Monster04_Source", "EnemyBallSource05"}) {
    EXPECT_FALSE(left.count(ended)) << ended;
  }
  EXPECT_TRUE(left.count("Barrier01_Source"));
  // The dragon boss left with its timed remover, which skips the death step: no death effect,
  // no completed stage.
  EXPECT_FALSE(seen.count("DragonDie_FX"));
  EXPECT_FALSE(left.count("Dragon_01"));
  EXPECT_EQ(last["settings"].value("stage", 0), 0);
}

}  // namespace
