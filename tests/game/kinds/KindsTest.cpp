// The table of kinds against the shipped data: a row whose tag no object carries is a kind the
// game can never meet (a misspelt tag), and a health enemy must know what every ball costs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "game/enemies/HealthEnemies.h"
#include "game/kinds/Kinds.h"

namespace bs::game {
namespace {

// Every tag an object of the shipped scenes and templates carries.
std::set<std::string> shippedTags() {
  std::set<std::string> tags;
  const std::regex tag(R"re("tag"\s*:\s*"([^"]*)")re");
  for (const char* folder : {"scenes", "templates"}) {
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(BROADSIDE_ASSETS_DIR) / folder)) {
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string s = text.str();
      for (std::sregex_iterator m(s.begin(), s.end(), tag), end; m != end; ++m)
        tags.insert((*m)[1]);
    }
  }
  return tags;
}

TEST(Kinds, EveryKindAndBallIsATagTheShippedDataGives) {
  const std::set<std::string> tags = shippedTags();
  for (const Kind& kind : kKinds) EXPECT_TRUE(tags.contains(std::string(kind.tag))) << kind.tag;
  for (const BallKind& ball : kBallKinds)
    EXPECT_TRUE(tags.contains(std::string(ball.tag))) << ball.tag;
}

TEST(Kinds, EveryHealthEnemyKnowsWhatEachBallCostsIt) {
  for (const HealthEnemyVariant& enemy : healthEnemyVariants()) {
    ASSERT_NE(enemy.kind, nullptr) << enemy.name;
    for (int damage : enemy.kind->damage) EXPECT_GT(damage, 0) << enemy.name;
  }
}

}  // namespace
}  // namespace bs::game
