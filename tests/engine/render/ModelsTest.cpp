// Models as data: parts build into one flat-shaded mesh; a bad file is an error that names the
// file and the JSON path, never a crash or a half-built model.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>

#include "engine/data/Assets.h"
#include "engine/render/Models.h"

namespace bs {
namespace {

// Builds meshes from JSON and checks them against counts, extents, areas and normals worked out by
// hand, read straight from the flat vertex array. Bad or oversized input has to throw a LoadError,
// whose JSON path and message are compared with a table of cases. The last tests reach the same
// builder through model files on disk: one library reads its folder at once and hands its errors
// to the caller, the other builds a model at its first lookup and keeps its own errors.
std::size_t triangles(const MeshData& m) { return m.indices.size() / 3; }

// Reads three floats of one vertex: offset 0 is the position, 3 the normal and 6 the colour, with
// the tint a single float at 9. The vertex and offset + 2 must lie inside the array.
glm::vec3 at(const MeshData& m, std::size_t vertex, int offset) {
  const float* v = &m.vertices[vertex * kVertexFloats + static_cast<std::size_t>(offset)];
  return {v[0], v[1], v[2]};
}

TEST(Models, PartsComposeWithTransformsMirrorsColoursAndTints) {
  const MeshData box = buildModel(Json::parse(R"({"parts": [{"box": true}]})"), "box.json");
  // Six faces of two triangles each.
  EXPECT_EQ(triangles(box), 12u);

  const MeshData m = buildModel(Json::parse(R"({"parts": [
      {"box": true, "size": [2, 1, 1], "position": [3, 0, 0], "color": [1, 0, 0],
       "mirror": "x"},
      {"sphere": 6, "color": [0, 0, 1], "tint": false},
      {"lathe": [[0, 0], [0.5, 0.2], [0.3, 1]], "segments": 5},
      {"extrude": [[0, 0], [1, 0], [1, 1], [0.5, 0.4], [0, 1]], "depth": 0.2},
      {"cone": true, "rotation": [90, 0, 0]},
      {"cylinder": 4, "top": 0.5}]})"),
                                "mixed.json");
  // One vertex per index lets the loop below use i as a vertex number. This is an ASSERT because
  // with fewer vertices those reads would run past the end.
  ASSERT_EQ(m.vertices.size(), m.indices.size() * kVertexFloats) << "every corner of its own";
  // Started beyond any coordinate of the model, so the first red corner replaces both.
  float minX = 1e9f, maxX = -1e9f;
  std::size_t red = 0, keptBlue = 0;
  for (std::size_t i = 0; i < m.indices.size(); ++i) {
    EXPECT_NEAR(glm::length(at(m, i, 3)), 1.0f, 1e-4f) << "unit flat normals";
    const glm::vec3 c = at(m, i, 6);
    const float tint = m.vertices[i * kVertexFloats + 9];
    // Colour is how a corner is traced back to its part. Exact comparison works because 0 and 1
    // have exact float values.
    if (c == glm::vec3(1, 0, 0)) {
      ++red;
      minX = std::min(minX, at(m, i, 0).x);
      maxX = std::max(maxX, at(m, i, 0).x);
      EXPECT_EQ(tint, 1.0f);
    }
    if (c == glm::vec3(0, 0, 1)) {
      ++keptBlue;
      EXPECT_EQ(tint, 0.0f) << "a part that keeps its colour";
    }
  }
  // 12 triangles of 3 corners are 36 for the box, and as many again for the copy.
  EXPECT_EQ(red, 2u * 36) << "the box and its mirrored copy";
  // The box is 2 wide about x = 3, so it spans 2 to 4 and its copy -4 to -2.
  EXPECT_FLOAT_EQ(minX, -4.0f) << "the copy reflected across x = 0";
  EXPECT_FLOAT_EQ(maxX, 4.0f);
  // Without a blue corner the tint check in the loop would pass by never running.
  EXPECT_GT(keptBlue, 0u);
  // The concave outline's caps are triangulated inside it: their area is the outline's.
  const MeshData notch =
      buildModel(Json::parse(R"({"parts": [{"extrude": [[0, 0], [1, 0], [1, 1], [0.5, 0.4], [0, 1]],
                                 "depth": 0}]})"),
                 "notch.json");
  // Half the length of the cross product of two edges is a triangle's area. With a depth of 0 the
  // side walls have no area, so the sum is the caps alone.
  float area = 0;
  for (std::size_t i = 0; i + 2 < notch.indices.size(); i += 3) {
    area += 0.5f * glm::length(glm::cross(at(notch, i + 1, 0) - at(notch, i, 0),
                                          at(notch, i + 2, 0) - at(notch, i, 0)));
  }
  // The notch is a triangle of base 1 and height 1 - 0.4 = 0.6, so 0.3 is cut from the unit
  // square. Triangles laid across the notch would push the sum above 0.7 a cap.
  EXPECT_NEAR(area, 2 * 0.7f, 1e-4f) << "two caps of the notched square's area";
}

TEST(Models, ABadModelNamesItsFileAndPath) {
  // The path is a JSON pointer from the root of the model, empty for the whole document. The
  // message is only a fragment the full error must contain.
  const struct {
    const char* json;
    const char* path;
    const char* message;
  } cases[] = {
      {R"([1, 2])", "", "a model is an object"},
      {R"({"parts": []})", "/parts", "expected a list of parts"},
      {R"({"parts": [{"box": true}], "scale": 2})", "/scale", "unknown model field"},
      {R"({"parts": [{"box": true, "colour": [1, 0, 0]}]})", "/parts/0/colour",
       "unknown part field"},
      {R"({"parts": [{"size": [1, 1, 1]}]})", "/parts/0", "a part needs one of"},
      {R"({"parts": [{"box": true, "sphere": 8}]})", "/parts/0", "a part is one of"},
      {R"({"parts": [{"box": 3}]})", "/parts/0/box", "expected true"},
      {R"({"parts": [{"sphere": 2}]})", "/parts/0/sphere", "segments from 3 to 64"},
      {R"({"parts": [{"sphere": 900000}]})", "/parts/0/sphere", "segments from 3 to 64"},
      {R"({"parts": [{"box": true}, {"box": true, "size": [1, 2]}]})", "/parts/1/size",
       "expected [x, y, z]"},
      {R"({"parts": [{"box": true, "position": [0, 1e300, 0]}]})", "/parts/0/position/1",
       "out of range"},
      {R"({"parts": [{"box": true, "color": [1, 2, 0]}]})", "/parts/0/color/1", "0..1"},
      {R"({"parts": [{"box": true, "mirror": "w"}]})", "/parts/0/mirror", "expected \"x\""},
      {R"({"parts": [{"box": true, "tint": 0}]})", "/parts/0/tint", "true or false"},
      {R"({"parts": [{"lathe": [[0.5, 0]]}]})", "/parts/0/lathe", "at least 2"},
      {R"({"parts": [{"lathe": [[-1, 0], [0, 1]]}]})", "/parts/0/lathe/0/0", "not negative"},
      {R"({"parts": [{"extrude": [[0, 0], [1, 1], [2, 2]]}]})", "/parts/0/extrude",
       "encloses no area"},
      {R"({"parts": [{"extrude": [[0, 0], [2, 2], [2, 0], [0, 1]]}]})", "/parts/0/extrude",
       "crosses itself"},
      {R"({"parts": [{"extrude": [[0, 0], [1, 0], [0, 1]], "depth": -1}]})", "/parts/0/depth",
       "not negative"},
      {R"({"parts": [{"sphere": 64, "segments": 64}, {"sphere": 64}, {"sphere": 64},
                     {"sphere": 64}, {"sphere": 64}, {"sphere": 64}]})",
       "/parts/5", "too many triangles"},
  };
  for (const auto& c : cases) {
    try {
      // Only LoadError is caught below, so any other exception fails the test too.
      buildModel(Json::parse(c.json), "models/Bad.json");
      ADD_FAILURE() << c.json << " built";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file(), "models/Bad.json");
      EXPECT_EQ(e.jsonPath(), c.path) << c.json << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.json << ": " << e.what();
    }
  }
}

// Sizes are checked before a triangle is made: a huge part is refused at once, never built (a
// profile of a million points once ran out of memory), and an outline is bounded in points, as
// cutting it into triangles costs up to the cube of them.
TEST(Models, HugePartsAreRefusedBeforeTheyAreBuilt) {
  const auto list = [](std::size_t n, auto point) {
    Json pts = Json::array();
    for (std::size_t i = 0; i < n; ++i) pts.push_back(point(i, n));
    return pts;
  };
  // Points evenly spaced round the unit circle: an outline that never crosses itself, so the
  // number of points is the only ground for refusing it.
  const auto ring = [](std::size_t i, std::size_t n) {
    const double a = 6.283185307179586 * static_cast<double>(i) / static_cast<double>(n);
    return Json::array({std::cos(a), std::sin(a)});
  };
  // A constant radius of 0.5 with rising heights, valid at any length.
  const auto profile = [](std::size_t i, std::size_t n) {
    return Json::array({0.5, static_cast<double>(i) / static_cast<double>(n)});
  };
  // The path shows which check refused the part: the point limit names the list, the triangle
  // limit the whole part. In the mirrored case 999 bands of 8 four-sided faces are 15984
  // triangles, under the limit until the copy doubles them.
  const struct {
    const char* what;
    Json model;
    const char* path;
    const char* message;
  } cases[] = {
      {"a profile of a million points",
       {{"parts", {{{"lathe", list(1'000'000, profile)}}}}},
       "/parts/0/lathe",
       "at most 21845 points"},
      {"a profile of 2,000 points",
       {{"parts", {{{"lathe", list(2'000, profile)}}}}},
       "/parts/0",
       "too many triangles (at most 21845)"},
      {"mirrored past the limit",
       {{"parts", {{{"lathe", list(1'000, profile)}, {"segments", 8}, {"mirror", "x"}}}}},
       "/parts/0",
       "too many triangles"},
      {"an outline of 60,000 points",
       {{"parts", {{{"extrude", list(60'000, ring)}}}}},
       "/parts/0/extrude",
       "at most 512 points"},
  };
  for (const auto& c : cases) {
    // Names the case by its label, as a model of a million points is no use in a failure message.
    SCOPED_TRACE(c.what);
    try {
      buildModel(c.model, "models/Huge.json");
      ADD_FAILURE() << "built";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.jsonPath(), c.path) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  const MeshData round =
      buildModel({{"parts", {{{"extrude", list(512, ring)}}}}}, "models/Round.json");
  // A cap of 512 points cuts into 510 triangles and each of the 512 edges gives a wall of two, so
  // 2044 triangles and 6132 indices.
  EXPECT_EQ(round.indices.size(), 3u * (2 * 510 + 2 * 512)) << "the largest outline is built";
}

// A part flattened by a size of 0 has no inverse to turn its normals with: its faces still get
// unit normals, from their triangles as placed, and the faces squashed to lines are left out.
TEST(Models, AFlattenedPartKeepsItsFacesWithUnitNormals) {
  // The cylinder is squashed along its own axis, y, and then turned 90 degrees about x, which
  // brings that axis onto z. Both parts therefore end up flat in z.
  const MeshData flat = buildModel(Json::parse(R"({"parts": [{"box": true, "size": [1, 1, 0]},
      {"cylinder": 8, "size": [1, 0, 1], "rotation": [90, 0, 0]}]})"),
                                   "models/Flat.json");
  // An empty mesh would pass the loop below without a single check.
  ASSERT_FALSE(flat.indices.empty());
  for (std::size_t v = 0; v < flat.indices.size(); ++v) {
    const glm::vec3 n = at(flat, v, 3);
    EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f) << "vertex " << v;
    // The absolute value allows for front and back faces, whose normals point opposite ways.
    EXPECT_NEAR(std::abs(n.z), 1.0f, 1e-5f) << "a face of the flat box and coin, along z";
  }
}

TEST(Models, TheLibraryKeepsGoodModelsAndReportsBadFiles) {
  std::vector<std::string> errors;
  const ModelLibrary lib =
      ModelLibrary::load(std::filesystem::path(BROADSIDE_TEST_FIXTURES) / "broken_assets", errors);
  ASSERT_EQ(errors.size(), 1u);
  // The path counts from 0: second part, second point of its profile, second number of that point.
  EXPECT_NE(errors[0].find("broken_assets/models/Bent.json: /parts/1/lathe/1/1"), std::string::npos)
      << errors[0];
  EXPECT_EQ(lib.find("Bent"), -1) << "a bad model is left out, not half built";

  errors.clear();
  // A folder that does not exist gives an empty library, not an error.
  const ModelLibrary none = ModelLibrary::load("/no/such/assets", errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(none.models().empty());
}

TEST(Models, TheSharedLibraryBuildsEachModelWhenFirstLookedUp) {
  // A folder of its own: the shared library is kept per folder for the whole process.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("broadside-lazy-models-" +
                    std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // The same seed gives the same folder name, so whatever an interrupted run left there is cleared
  // first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "models");
  const char* good = R"({"parts": [{"box": true}, {"sphere": 6, "position": [0, 1, 0]}]})";
  // The unnamed stream closes at the end of its statement, so the file is complete before the
  // library looks at it.
  std::ofstream(dir / "models" / "Good.json") << good;
  std::ofstream(dir / "models" / "Bad.json")
      << R"({"parts": [{"box": true, "size": [1, "x", 1]}]})";
  std::ofstream(dir / "models" / "notes.txt") << "not a model";

  const auto lib = ModelLibrary::shared(dir);
  // Bad.json is listed as well, since its fault only shows once it is built.
  ASSERT_EQ(lib->models().size(), 2u);
  for (const Model& m : lib->models())
    EXPECT_TRUE(m.mesh.vertices.empty()) << m.name << " built early";
  ASSERT_EQ(lib->errors().size(), 1u) << "the stray file is named at once";
  EXPECT_NE(lib->errors()[0].find("notes.txt"), std::string::npos) << lib->errors()[0];

  const int g = lib->find("Good");
  ASSERT_GE(g, 0);
  // Read after find, which is what fills in the mesh.
  const MeshData& built = lib->models()[static_cast<std::size_t>(g)].mesh;
  const MeshData expected = buildModel(Json::parse(good), "models/Good.json");
  EXPECT_EQ(built.vertices, expected.vertices);
  EXPECT_EQ(built.indices, expected.indices);
  EXPECT_EQ(lib->find("Good"), g);
  // With two models listed, the one that is not Good has the other index, 0 or 1.
  EXPECT_TRUE(
      lib->models()[static_cast<std::size_t>(lib->find("Good") == 0 ? 1 : 0)].mesh.vertices.empty())
      << "the other model is not built by looking up this one";

  // A bad file: left out when looked up, its fault said once.
  EXPECT_EQ(lib->find("Bad"), -1);
  EXPECT_EQ(lib->find("Bad"), -1);
  // One error for the stray file and one for Bad.json: the second lookup fails again but adds
  // nothing.
  ASSERT_EQ(lib->errors().size(), 2u);
  EXPECT_NE(lib->errors()[1].find("models/Bad.json: /parts/0/size/1"), std::string::npos)
      << lib->errors()[1];
  EXPECT_EQ(lib->find("Missing"), -1);
  // Asking again for the same folder returns the same library, with its built meshes and errors.
  EXPECT_EQ(ModelLibrary::shared(dir), lib);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bs
