// The shipped stages' difficulty through the real binary, for a few seeds (scripts/difficulty
// runs ten and prints the table): a player who does nothing loses every stage, the pilot wins
// every stage, no boss falls in under 30 s even to the shop's strongest cannon, each stage is
// harder than the last by the damage a vessel left alone takes a minute, and a new player (late,
// wandering, missing) wins the first stage and loses the last.
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/ToolRun.h"

namespace {

using nlohmann::json;
using Result = bs::test::ToolResult;

struct Stage {
  const char* scene;
  bool boss;  // won by bringing down its boss
};
constexpr Stage kStages[] = {{"2", false}, {"3", false}, {"4", true}, {"5", true}, {"6", true}};
constexpr int kSeeds[] = {1, 2};
constexpr double kShortestBossFight = 30.0;
constexpr double kStartHealth = 156.0;

class Difficulty : public bs::test::ToolTest {
 protected:
  // The stage's line, played `how` ("--passive", "" for the pilot, "--cannon ...") on `seed`.
  // Runs go two at a time: each plays minutes of game time.
  std::future<Result> play(const std::string& scene, int seed, const std::string& how) {
    const std::string name =
        scene + "-" + std::to_string(seed) + (how.empty() ? "" : how.substr(2, 4));
    const std::filesystem::path scratch = dir_ / name;
    std::filesystem::create_directories(scratch);
    const std::string command = std::string(BROADSIDE_SIM) + " --quiet --settings-dir " +
                                (scratch / "settings").string() + " --autoplay --scene " + scene +
                                " --seed " + std::to_string(seed) + " " + how;
    return std::async(std::launch::async, [=] { return bs::test::runTool(command, scratch); });
  }

  static json line(const Result& r) {
    const auto lines = r.dumps();
    return lines.size() == 1 ? lines[0] : json{{"outcome", "no line"}, {"out", r.out}};
  }
};

TEST_F(Difficulty, PassiveLosesThePilotWinsAndBossesHoldOut) {
  std::vector<double> damagePerMinute;  // of a vessel left alone, per stage, summed over the seeds
  for (const Stage& stage : kStages) {
    damagePerMinute.push_back(0.0);
    for (int seed : kSeeds) {
      SCOPED_TRACE(std::string("scene ") + stage.scene + " seed " + std::to_string(seed));
      auto passive = play(stage.scene, seed, "--passive");
      auto pilot = play(stage.scene, seed, "");
      const json idle = line(passive.get());
      const json played = line(pilot.get());
      EXPECT_EQ(idle["outcome"], "lost") << idle.dump();
      EXPECT_EQ(idle["shots"], 0);
      if (idle["outcome"] == "lost") {
        damagePerMinute.back() +=
            (kStartHealth - idle["health"].get<double>()) * 60 / idle["seconds"].get<double>();
      }
      EXPECT_EQ(played["outcome"], "won") << played.dump();
      if (!stage.boss) continue;

      // The knives, bought with the shop's rewarded adverts: the fight counts from setting sail.
      const json best = line(play(stage.scene, seed, "--cannon Cannon_03").get());
      EXPECT_EQ(best["cannon"], "Cannon_03") << best.dump();
      EXPECT_EQ(best["how"], "boss destroyed") << best.dump();
      EXPECT_GE(best["seconds"].get<double>(), kShortestBossFight) << best.dump();
    }
  }
  for (int seed : kSeeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto first = play("2", seed, "--novice");
    auto last = play("6", seed, "--novice");
    const json firstLine = line(first.get());
    const json lastLine = line(last.get());
    EXPECT_EQ(firstLine["outcome"], "won") << firstLine.dump();
    EXPECT_EQ(lastLine["outcome"], "lost") << lastLine.dump();
    EXPECT_LT(firstLine["hits"].get<int>(), firstLine["shots"].get<int>()) << "it misses";
  }
  for (std::size_t i = 1; i < damagePerMinute.size(); ++i) {
    EXPECT_GT(damagePerMinute[i], damagePerMinute[i - 1]) << "stage " << i + 1 << " is no harder";
  }
}

}  // namespace
