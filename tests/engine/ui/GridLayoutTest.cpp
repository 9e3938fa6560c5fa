#include <gtest/gtest.h>

#include "engine/ui/GridLayout.h"
#include "tests/engine/ui/UiFixture.h"

namespace bs::test {
namespace {

// A list of rows 100 × 40 with 10 units between them, in a room the test sizes, with a page
// button beside it.
class GridLayoutTest : public UiTest {
 protected:
  void build(int cells, glm::vec2 room) {
    std::string rows;
    for (int i = 0; i < cells; ++i) {
      rows += std::string(i ? ", " : "") + R"({"name": "Row)" + std::to_string(i) +
              R"(", "components": {"Rect": {}}})";
    }
    load(R"({"objects": [{"name": "HUD",
        "components": {"Canvas": {"referenceWidth": 1280, "referenceHeight": 720}},
        "children": [
          {"name": "Rows", "components": {
             "Rect": {"width": )" +
         std::to_string(room.x) + R"(, "height": )" + std::to_string(room.y) + R"(},
             "GridLayout": {"cellWidth": 100, "cellHeight": 40, "spacingX": 10, "spacingY": 10,
                            "pageButton": "HUD/More", "pageLabel": "HUD/More/Label"}},
           "children": [)" +
         rows + R"(]},
          {"name": "More", "active": false, "components": {"Rect": {}},
           "children": [{"name": "Label", "components": {"Text": {}}}]}]}]})");
    frame();
  }
  GridLayout& grid() { return *find("HUD/Rows").get<GridLayout>(); }
  // Where the shown cells' centres are, relative to the room's centre, in order.
  std::vector<glm::vec2> shown() {
    std::vector<glm::vec2> out;
    for (const auto& c : find("HUD/Rows").children()) {
      if (c->activeSelf()) out.push_back(placementOf(*c).units.center() - glm::vec2(640, 360));
    }
    return out;
  }
  std::string label() { return find("HUD/More/Label").get<Text>()->text(); }
};

TEST_F(GridLayoutTest, CellsFillColumnsEvenlyCentredAndPageWhenTheRoomIsShort) {
  struct Case {
    int cells;
    glm::vec2 room;
    int pages;
    std::vector<glm::vec2> firstPage;
  };
  const std::vector<Case> cases = {
      // Room for three rows of two columns: four cells make two columns of two, centred.
      {4, {210, 140}, 1, {{-55, 25}, {-55, -25}, {55, 25}, {55, -25}}},
      // Two cells in a room of three rows: one column, centred, not spread.
      {2, {210, 140}, 1, {{0, 25}, {0, -25}}},
      // Seven cells, six to a page: the first page full, the second holds one.
      {7, {210, 140}, 2, {{-55, 50}, {-55, 0}, {-55, -50}, {55, 50}, {55, 0}, {55, -50}}},
      // Too narrow for two columns: one, in pages of three.
      {4, {150, 140}, 2, {{0, 50}, {0, 0}, {0, -50}}},
      // Too small for even one cell: still one to a page.
      {2, {50, 20}, 2, {{0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cells << " cells in " << c.room.x << "x" << c.room.y);
    build(c.cells, c.room);
    EXPECT_EQ(grid().pages(), c.pages);
    EXPECT_EQ(shown(), c.firstPage);
    EXPECT_EQ(find("HUD/More").activeSelf(), c.pages > 1) << "the page button";
  }
}

TEST_F(GridLayoutTest, NextPageShowsTheRestThenTheFirstAgainAndTheLabelSaysWhich) {
  build(7, {210, 140});
  EXPECT_EQ(label(), "1/2");
  grid().NextPage();
  EXPECT_EQ(shown(), (std::vector<glm::vec2>{{0, 0}}));
  EXPECT_EQ(label(), "2/2");
  grid().NextPage();
  EXPECT_EQ(shown().size(), 6u);
  EXPECT_EQ(label(), "1/2");
}

TEST_F(GridLayoutTest, FollowsTheRoomWhenTheScreenChanges) {
  build(4, {210, 140});
  ASSERT_EQ(grid().pages(), 1);
  // A room made shorter (a smaller screen, a larger interface) takes fewer rows, then pages.
  find("HUD/Rows").get<Rect>()->setHeight(90);
  frame();
  EXPECT_EQ(grid().pages(), 1);
  EXPECT_EQ(shown(), (std::vector<glm::vec2>{{-55, 25}, {-55, -25}, {55, 25}, {55, -25}}));
  find("HUD/Rows").get<Rect>()->setHeight(40);
  frame();
  EXPECT_EQ(grid().pages(), 2);
  EXPECT_EQ(shown(), (std::vector<glm::vec2>{{-55, 0}, {55, 0}}));
}

}  // namespace
}  // namespace bs::test
