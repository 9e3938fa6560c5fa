// The stage cards (and the README's table of stages) say what the stages do: the hits a boss
// takes from the free cannon and when the witch's gate sends its cubes, read from the stages'
// own data; and every card is read on a backing and gone within the first seconds of play.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/Assets.h"
#include "game/enemies/HealthEnemies.h"
#include "game/enemies/Spawners.h"

namespace {
using namespace bs;

Json shippedScene(const std::string& scene) {
  const std::string file = "scenes/" + scene + ".json";
  return AssetLibrary::readJson(std::filesystem::path(BROADSIDE_ASSETS_DIR) / file, file);
}

// Calls f(object, parent chain's removers) for every object of the tree.
template <class F>
void walk(const Json& o, const std::vector<std::string>& removers, F&& f) {
  std::vector<std::string> mine = removers;
  const Json components = o.value("components", Json::object());
  for (const auto& item : components.items()) {
    if (item.key().find("Hide") != std::string::npos) mine.push_back(item.key());
  }
  f(o, mine);
  const Json children = o.value("children", Json::array());
  for (const Json& child : children) walk(child, mine, f);
}

struct Card {
  std::string text;                   // every line, one after another
  std::vector<std::string> removers;  // what removes the lines, nearest last
  bool backed = false;
};

Card cardOf(const Json& scene) {
  Card card;
  for (const Json& root : scene["objects"]) {
    const std::string name = root.value("name", "");
    if (name != "Story_Card" && name != "Witch_Intro") continue;
    walk(root, {}, [&](const Json& o, const std::vector<std::string>& removers) {
      const Json c = o.value("components", Json::object());
      if (c.contains("Text")) {
        card.text += c["Text"].value("text", "") + "\n";
        card.removers = removers;
      }
      if (o.value("name", "") == "Backing" && c.contains("Image")) card.backed = true;
    });
  }
  return card;
}

std::string readme() {
  std::ifstream in(std::filesystem::path(BROADSIDE_ASSETS_DIR) / ".." / "README.md");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The README's row of the stage table for the scene.
std::string readmeRow(const std::string& scene) {
  std::istringstream lines(readme());
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("| \"" + scene + "\" |", 0) == 0) return line;
  }
  return "";
}

TEST(StageCards, SayHowManyHitsEachBossTakesAndWhenTheCubesCome) {
  int bosses = 0;
  int cubeStages = 0;
  for (const char* scene : {"2", "3", "4", "5", "6"}) {
    SCOPED_TRACE(std::string("scene ") + scene);
    const Json data = shippedScene(scene);
    const Card card = cardOf(data);
    const std::string row = readmeRow(scene);
    EXPECT_FALSE(card.text.empty());
    EXPECT_FALSE(row.empty()) << "a row in the README's table";
    EXPECT_TRUE(card.backed) << "read on a backing";
    ASSERT_FALSE(card.removers.empty());
    EXPECT_EQ(card.removers.back(), "StoryHide2_Script") << "gone 3 s into play";

    for (const Json& root : data["objects"]) {
      const Json c = root.value("components", Json::object());
      for (const game::HealthEnemyVariant& v : game::healthEnemyVariants()) {
        if (!v.stageBoss || !c.contains(std::string(v.name))) continue;
        const Json& boss = c[std::string(v.name)];
        const double health = boss.value(std::string(v.healthField), double(v.defaultHealth));
        const int hits = static_cast<int>(std::ceil(health / v.kind->damage[0]));  // the free cannon's
        const std::string said = std::to_string(hits) + " hits";
        EXPECT_NE(card.text.find(said), std::string::npos) << said << " in\n" << card.text;
        EXPECT_NE(row.find(said), std::string::npos) << said << " in " << row;
        ++bosses;
      }
      for (const game::SpawnerVariant& v : game::spawnerVariants()) {
        if (!c.contains(std::string(v.name))) continue;
        const Json& spawner = c[std::string(v.name)];
        if (spawner.value(std::string(v.templateField), "") != "GameNext_Cube") continue;
        const std::string said = "From " + std::to_string(std::lround(v.firstWait)) + " s";
        EXPECT_NE(card.text.find(said), std::string::npos) << said << " in\n" << card.text;
        const std::string when = "from " + std::to_string(std::lround(v.firstWait)) + " s";
        EXPECT_NE(row.find(when), std::string::npos) << when << " in " << row;
        ++cubeStages;
      }
    }
  }
  EXPECT_EQ(bosses, 3);
  EXPECT_EQ(cubeStages, 1);
}

}  // namespace
