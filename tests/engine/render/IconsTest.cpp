// Icons as data: flat shapes build into triangles inside the icon's box; a bad file is an error
// that names the file and the JSON path, and is left out of the library.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/data/Assets.h"
#include "engine/render/Icons.h"

namespace bs {
namespace {

// Feeds small JSON icons to buildIcon and checks either the triangles that come out or the
// LoadError that is thrown. Good shapes are judged by total area, by staying within -1..1 on both
// axes and by colour; bad ones by the file, JSON path and message of the error. Size limits are
// tried just at and well beyond their edge. The last test loads whole folders through IconLibrary,
// which collects errors in a list where buildIcon throws.
constexpr float kPi = std::numbers::pi_v<float>;

// The file name is only a label for errors, and the bad-icon test expects to get it back.
IconMesh icon(const char* json) { return buildIcon(Json::parse(json), "icons/Test.json"); }

// Adds up the triangles' areas without regard to winding. Overlaps count twice, so a total equal
// to the outline's area also shows that no triangle covers another.
float area(const std::vector<glm::vec2>& t) {
  float a = 0;
  // Written as i + 2 < size because size() - 2 would wrap round to a huge number for an empty
  // list.
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    const glm::vec2 u = t[i + 1] - t[i], v = t[i + 2] - t[i];
    // Half the cross product of two edges: (1, 0) and (0, 1) give |1 * 1 - 0 * 0| / 2 = 0.5.
    a += std::abs(u.x * v.y - u.y * v.x) / 2;
  }
  return a;
}

TEST(Icons, ShapesCoverTheirAreaInsideTheBoxInTheirColours) {
  // The expected areas are worked by hand. The arrow is a triangle of 2 * 1 / 2 = 1 plus a 1 by 1
  // shaft, so 2. Rounding four corners by r takes away (4 - pi) * r * r, about 0.215 for r = 0.5.
  // The quarter ring is pi * (1 - 0.25) / 4, about 0.589. The stroke's round caps lie partly over
  // its band, and area() counts both in full, hence two whole discs of radius 0.1.
  const struct {
    const char* json;
    float area;
  } cases[] = {
      // A concave arrow: its triangles cover the outline and nothing more.
      {R"({"shapes": [{"polygon": [[-1, 0], [0, -1], [0, -0.5], [1, -0.5], [1, 0.5], [0, 0.5],
                                    [0, 1]]}]})",
       2.0f},
      {R"({"shapes": [{"box": [[0.5, 0.5], [-0.5, -0.5]]}]})", 1.0f},
      {R"({"shapes": [{"box": [[-1, -1], [1, 1]], "corner": 0.5}]})", 4 - (4 - kPi) * 0.25f},
      {R"({"shapes": [{"circle": [0, 0], "radius": 1}]})", kPi},
      {R"({"shapes": [{"circle": [0, 0], "radius": 1, "inner": 0.5, "from": 90, "to": 0}]})",
       kPi * 0.75f / 4},
      // A stroke: a band its length times its width, and a round cap (a disc) at each point.
      {R"({"shapes": [{"line": [[-0.5, 0], [0.5, 0]], "width": 0.2}]})", 0.2f + 2 * kPi * 0.01f},
  };
  // The area may be off by one percent plus 0.005, which is about 0.036 for the unit circle and
  // 0.008 for the stroke.
  for (const auto& c : cases) {
    const IconMesh m = icon(c.json);
    // Three points make a triangle and each point has its own colour, so a length that does not
    // fit would shift all that follows.
    ASSERT_EQ(m.points.size() % 3, 0u) << c.json;
    ASSERT_EQ(m.colors.size(), m.points.size()) << c.json;
    // Round edges are polygons: a little short of a true circle's area.
    EXPECT_NEAR(area(m.points), c.area, c.area * 0.01f + 0.005f) << c.json;
    for (const glm::vec2 p : m.points) {
      // The extra 0.0001 allows for float rounding at points meant to lie on the edge.
      EXPECT_LE(std::abs(p.x), 1.0001f) << c.json;
      EXPECT_LE(std::abs(p.y), 1.0001f) << c.json;
    }
  }
  const IconMesh two = icon(R"({"shapes": [{"box": [[-1, -1], [0, 0]]},
      {"circle": [0.5, 0.5], "radius": 0.4, "color": [1, 0, 0, 0.5]}]})");
  EXPECT_EQ(two.colors.front(), glm::vec4(1)) << "white unless a shape says";
  EXPECT_EQ(two.colors.back(), glm::vec4(1, 0, 0, 0.5f)) << "drawn after the box, in its colour";
}

// A shape's triangles are counted before it is built: a line or a polygon of thousands of points
// is refused at once, with the limit.
TEST(Icons, HugeShapesAreRefusedBeforeTheyAreBuilt) {
  // Points evenly spaced on a circle of radius 0.9: inside the box, and an outline that does not
  // cross itself, so that only the number of points can be refused.
  const auto ring = [](std::size_t n) {
    Json pts = Json::array();
    for (std::size_t i = 0; i < n; ++i) {
      const double a = 6.283185307179586 * static_cast<double>(i) / static_cast<double>(n);
      pts.push_back({0.9 * std::cos(a), 0.9 * std::sin(a)});
    }
    return pts;
  };
  // The line of 500 points is under the limit of 4096 points and must fail on its triangles
  // instead. That error names the whole shape, not its "line" field.
  const struct {
    const char* what;
    Json shape;
    const char* path;
    const char* message;
  } cases[] = {
      {"a polygon of 60,000 points",
       {{"polygon", ring(60'000)}},
       "/shapes/0/polygon",
       "at most 512 points"},
      {"a line of 60,000 points",
       {{"line", ring(60'000)}, {"width", 0.1}},
       "/shapes/0/line",
       "at most 4096 points"},
      {"a fat line of 500 points",
       {{"line", ring(500)}, {"width", 0.2}},
       "/shapes/0",
       "too many triangles (at most 4096)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      buildIcon({{"shapes", {c.shape}}}, "icons/Huge.json");
      // Reached only if nothing was thrown. It records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "built";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.jsonPath(), c.path) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Exactly at the limit. An outline of n points is cut into n - 2 triangles, here 510, or 1530
  // vertices.
  EXPECT_EQ(buildIcon({{"shapes", {{{"polygon", ring(512)}}}}}, "icons/Round.json").points.size(),
            3u * 510)
      << "the largest outline is built";
}

TEST(Icons, ABadIconNamesItsFileAndPath) {
  // Paths are JSON pointers to the narrowest value at fault, and empty for the document itself.
  // Some cases worked out: the crossing polygon's edges meet at (0.5, 0.5); the circle at x = 0.5
  // with radius 0.8 reaches 1.3; the stroke of width 1.24 reaches 0.62 beyond its first point, to
  // -1.22. A radius left out is reported under the path it would have had.
  const struct {
    const char* json;
    const char* path;
    const char* message;
  } cases[] = {
      {R"([1, 2])", "", "an icon is an object"},
      {R"({"shapes": []})", "/shapes", "expected a list of shapes"},
      {R"({"shapes": [{"box": [[0, 0], [1, 1]]}], "size": 2})", "/size", "unknown icon field"},
      {R"({"shapes": [7]})", "/shapes/0", "a shape is an object"},
      {R"({"shapes": [{"radius": 1}]})", "/shapes/0", "a shape needs one of"},
      {R"({"shapes": [{"box": [[0, 0], [1, 1]], "circle": [0, 0]}]})", "/shapes/0",
       "a shape is one of"},
      {R"({"shapes": [{"box": [[0, 0], [1, 1]], "colour": [1, 0, 0]}]})", "/shapes/0/colour",
       "unknown shape field"},
      {R"({"shapes": [{"polygon": [[0, 0], [1, 1]]}]})", "/shapes/0/polygon", "at least 3"},
      {R"({"shapes": [{"polygon": [[0, 0], [1, 1], [1, 0], [0, 1]]}]})", "/shapes/0/polygon",
       "crosses itself"},
      {R"({"shapes": [{"polygon": [[0, 0], [0.5, 0.5], [1, 1]]}]})", "/shapes/0/polygon",
       "encloses no area"},
      {R"({"shapes": [{"polygon": [[0, 0], [2, 0], [0, 1]]}]})", "/shapes/0/polygon/1",
       "outside the icon's box"},
      {R"({"shapes": [{"box": [[0, 0], [1, 1], [0, 1]]}]})", "/shapes/0/box", "[[x0, y0]"},
      {R"({"shapes": [{"box": [[0, 0], [1, 0]]}]})", "/shapes/0/box", "encloses no area"},
      {R"({"shapes": [{"box": [[0, 0], [1, 1]], "corner": -1}]})", "/shapes/0/corner",
       "not negative"},
      {R"({"shapes": [{"circle": [0, 0]}]})", "/shapes/0/radius", "above 0"},
      {R"({"shapes": [{"circle": [0.5, 0], "radius": 0.8}]})", "/shapes/0/radius",
       "reaches outside"},
      {R"({"shapes": [{"circle": [0, 0, 0], "radius": 0.5}]})", "/shapes/0/circle", "[x, y]"},
      {R"({"shapes": [{"circle": [0, 0], "radius": 0.5, "inner": 0.5}]})", "/shapes/0/inner",
       "below the radius"},
      {R"({"shapes": [{"circle": [0, 0], "radius": 0.5, "from": 30, "to": 30}]})", "/shapes/0/to",
       "sweeps no angle"},
      {R"({"shapes": [{"line": [[0, 0], [1, 1]], "width": 0}]})", "/shapes/0/width", "above 0"},
      {R"({"shapes": [{"line": [[-0.6, -0.6], [0.6, 0.6]], "width": 1.24}]})", "/shapes/0/line/0",
       "the stroke reaches outside the icon's box"},
      {R"({"shapes": [{"line": [[0, 0], [1, 1]], "width": 0.1, "closed": 1}]})", "/shapes/0/closed",
       "true or false"},
      {R"({"shapes": [{"box": [[0, 0], [1, 1]], "color": [1, 2, 0]}]})", "/shapes/0/color/1",
       "0..1"},
      {R"({"shapes": [{"box": [[0, 0], [1, "1"]]}]})", "/shapes/0/box/1/1", "expected a number"},
  };
  for (const auto& c : cases) {
    try {
      icon(c.json);
      ADD_FAILURE() << c.json << " built";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file(), "icons/Test.json");
      EXPECT_EQ(e.jsonPath(), c.path) << c.json << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.json << ": " << e.what();
    }
  }
  // However many shapes a file lists, an icon stays small enough to draw every frame.
  Json many = Json::object();
  many["shapes"] = Json::array();
  // Each ring would be accepted alone, so what is refused here is the 200 of them together.
  for (int i = 0; i < 200; ++i) {
    many["shapes"].push_back(Json::parse(R"({"circle": [0, 0], "radius": 0.9, "inner": 0.1})"));
  }
  EXPECT_THROW(buildIcon(many, "icons/Many.json"), LoadError);
}

TEST(Icons, TheLibraryKeepsGoodIconsAndReportsBadFiles) {
  std::vector<std::string> errors;
  const IconLibrary lib =
      IconLibrary::load(std::filesystem::path(BROADSIDE_TEST_FIXTURES) / "broken_assets", errors);
  // Exactly one error also proves that the good icon beside the bad one loaded without complaint.
  ASSERT_EQ(errors.size(), 1u);
  // Index 1 is the second shape: one bad shape is enough to drop the whole icon. Only the end of
  // the path is matched, as the folder before it differs between machines.
  EXPECT_NE(errors[0].find("broken_assets/icons/Crooked.json: /shapes/1/polygon"),
            std::string::npos)
      << errors[0];
  EXPECT_EQ(lib.find("Crooked"), nullptr) << "a bad icon is left out, not half built";
  // Asserted, since the next line reads through the pointer.
  ASSERT_NE(lib.find("Flag"), nullptr);
  EXPECT_FALSE(lib.find("Flag")->mesh.points.empty());

  errors.clear();
  // A folder that does not exist gives an empty library and no error.
  EXPECT_TRUE(IconLibrary::load("/no/such/assets", errors).icons().empty());
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace bs
