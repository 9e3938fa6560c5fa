/*
 * Turns JSON descriptions of models into flat-shaded triangle meshes and keeps them in a library
 * looked up by name. Each part passes through addPart(), which checks its fields, reserves its
 * triangles, makes them in the part's own space and hands them to the Builder to be placed, given
 * normals and appended to one mesh. load() builds the whole folder at once, while shared() only
 * lists the files and leaves the work to the first find(). In a shared library the names, models,
 * pending files and failures go by the same index, so they must grow together.
 */
#include "engine/render/Models.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <map>
#include <numbers>
#include <set>

#include "engine/data/Assets.h"
#include "engine/render/DataFiles.h"

namespace bs {
namespace {

constexpr const char* kModelsFolder = "models";
// Three segments are the fewest that enclose a volume.
constexpr int kMinSegments = 3, kMaxSegments = 64;
// A model is drawn with 16-bit indices, one a vertex, three a triangle.
constexpr std::size_t kMaxTriangles = std::numeric_limits<std::uint16_t>::max() / 3;
constexpr float kPi = std::numbers::pi_v<float>;

std::string pointer(const std::string& path, std::string_view key) {
  return memberPath(path, std::string(key));
}

using Reader = DataReader;

int segments(const Reader& r, const Json& j, const std::string& path) {
  return r.whole(j, path, kMinSegments, kMaxSegments, "segments");
}

// Triangles of one part in its own space, before its transform.
using Triangles = std::vector<glm::vec3>;

// The corners must follow one another round the edge, since the cut runs from a to c.
void quad(Triangles& t, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
  t.insert(t.end(), {a, b, c, a, c, d});
}

// Angle 0 points along +x and a quarter turn along +z.
glm::vec3 around(float angle, float radius, float y) {
  return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

// A profile of (radius, height) points turned about y; ends with a radius close them.
Triangles lathe(const std::vector<glm::vec2>& profile, int segments) {
  Triangles t;
  for (int s = 0; s < segments; ++s) {
    const float a0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    const float a1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
      const glm::vec2 p = profile[i], q = profile[i + 1];
      quad(t, around(a0, p.x, p.y), around(a1, p.x, p.y), around(a1, q.x, q.y),
           around(a0, q.x, q.y));
    }
    // An end with a radius gets one fan triangle a segment, from the axis to the rim; an end at
    // radius 0 is already closed by the walls.
    for (const glm::vec2 end : {profile.front(), profile.back()}) {
      if (end.x > 0) {
        t.insert(t.end(),
                 {glm::vec3(0, end.y, 0), around(a0, end.x, end.y), around(a1, end.x, end.y)});
      }
    }
  }
  return t;
}

Triangles box() {
  Triangles t;
  // Each face is a centre c with half edges u and v along the other two axes: axis 0 and side 0.5
  // give the corners (0.5, ±0.5, ±0.5). Opposite faces wind the same way, so one of them points
  // inwards until Builder::add() turns its normal.
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-0.5f, 0.5f}) {
      glm::vec3 c(0), u(0), v(0);
      c[axis] = side;
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      quad(t, c - u - v, c + u - v, c + u + v, c - u + v);
    }
  }
  return t;
}

Triangles sphere(int segments) {
  std::vector<glm::vec2> profile;
  // Half as many rings as segments keeps the facets about even, and at least 2 gives the profile a
  // point between the poles. With 8 segments there are 4 rings and 5 points, running from y = -0.5
  // up to 0.5.
  const int rings = std::max(segments / 2, 2);
  for (int r = 0; r <= rings; ++r) {
    const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
    profile.emplace_back(0.5f * std::sin(phi), -0.5f * std::cos(phi));
  }
  return lathe(profile, segments);
}

Triangles extrude(const std::vector<glm::vec2>& outline, float depth, const Reader& r,
                  const std::string& path) {
  Triangles t;
  const float h = depth * 0.5f;
  // These are indices into the outline, cut once and used for both caps.
  const auto caps = triangulateOutline(outline, r, path);
  for (float z : {-h, h}) {
    for (std::size_t i : caps) t.emplace_back(outline[i].x, outline[i].y, z);
  }
  // Without depth the two caps share one plane and there are no walls to make.
  if (depth > 0) {
    for (std::size_t i = 0; i < outline.size(); ++i) {
      // The remainder joins the last point back to the first, so the outline need not repeat it.
      const glm::vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
      quad(t, {a.x, a.y, -h}, {b.x, b.y, -h}, {b.x, b.y, h}, {a.x, a.y, h});
    }
  }
  return t;
}

// The most triangles lathe() makes of a profile of `points` turned in `segments` (a quad between
// each two points and a fan at each end), known before any is made.
std::size_t latheTriangles(std::size_t points, int segments) {
  // A cylinder has 2 points, so 8 segments give 8 * (2 * 1 + 2) = 32.
  return static_cast<std::size_t>(segments) * (2 * (points - 1) + 2);
}

struct Builder {
  MeshData mesh;
  // Triangles added so far (those add() leaves out as degenerate included): a part is checked
  // against the limit before it is built, so a huge one never is.
  std::size_t triangles = 0;
  void reserve(std::size_t more, const Reader& r, const std::string& path) {
    // The room left is compared, not the sum, so a huge `more` cannot overflow; the min keeps the
    // unsigned subtraction from wrapping.
    if (more > kMaxTriangles - std::min(triangles, kMaxTriangles)) {
      r.fail(path,
             "the model has too many triangles (at most " + std::to_string(kMaxTriangles) + ")");
    }
    triangles += more;
  }
  // Adds a part's triangles, each with its own flat normal turned away from the part's centre
  // (every part is round or prism-like about it), so no face is lit from behind whatever the
  // winding or a mirror does.
  void add(const Triangles& local, const glm::mat4& m, glm::vec3 color, float tint) {
    glm::vec3 centre(0);
    for (const glm::vec3& p : local) centre += p;
    centre /= static_cast<float>(std::max<std::size_t>(local.size(), 1));
    // The inverse transpose keeps normals square to their faces under uneven scale, where the
    // plain matrix would tilt them.
    const glm::mat3 normals = glm::inverseTranspose(glm::mat3(m));
    const auto placed = [&](glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1)); };
    const glm::vec3 placedCentre = placed(centre);
    for (std::size_t i = 0; i + 2 < local.size(); i += 3) {
      const glm::vec3 a = local[i], b = local[i + 1], c = local[i + 2];
      glm::vec3 n = glm::cross(b - a, c - a);
      // Triangles without area have no normal, such as half of each quad at a cone's tip, where
      // two corners meet.
      if (glm::length(n) < 1e-12f) continue;
      // The winding says nothing about which side is out, so the direction from the part's centre
      // decides. The inverse transpose keeps the sign of this test, so a mirrored copy needs no
      // second one.
      if (glm::dot(n, (a + b + c) / 3.0f - centre) < 0) n = -n;
      n = normals * n;
      const glm::vec3 wa = placed(a), wb = placed(b), wc = placed(c);
      if (!std::isfinite(glm::dot(n, n)) || glm::length(n) < 1e-12f) {
        // A part flattened by a size of 0 (or nearly) has no inverse to turn normals with: its
        // triangles as placed give them, and those it squashed to a line are left out.
        n = glm::cross(wb - wa, wc - wa);
        // Written as a negation so that a length that is not a number is left out too.
        if (!(glm::length(n) >= 1e-12f)) continue;
        if (glm::dot(n, (wa + wb + wc) / 3.0f - placedCentre) < 0) n = -n;
      }
      n = glm::normalize(n);
      // Vertices are not shared between triangles, since each face has its own normal, so indices
      // simply count up. The limit in reserve() is what keeps them within 16 bits: 21845 triangles
      // use 65535 vertices.
      for (const glm::vec3& w : {wa, wb, wc}) {
        mesh.vertices.insert(mesh.vertices.end(),
                             {w.x, w.y, w.z, n.x, n.y, n.z, color.x, color.y, color.z, tint});
        mesh.indices.push_back(static_cast<std::uint16_t>(mesh.indices.size()));
      }
    }
  }
};

const std::set<std::string, std::less<>> kPartKeys{
    "box",      "sphere",   "cylinder", "cone", "lathe",  "extrude",  "depth", "size",
    "position", "rotation", "color",    "top",  "mirror", "segments", "tint"};
const char* kShapes[] = {"box", "sphere", "cylinder", "cone", "lathe", "extrude"};

void addPart(Builder& b, const Json& j, const std::string& path, const Reader& r) {
  if (!j.is_object()) r.fail(path, "a part is an object");
  for (const auto& [key, value] : j.items()) {
    // Refusing unknown names makes a misspelt field an error instead of a silent default.
    if (!kPartKeys.count(key)) r.fail(pointer(path, key), "unknown part field \"" + key + "\"");
  }
  std::string shape;
  for (const char* s : kShapes) {
    if (!j.contains(s)) continue;
    if (!shape.empty())
      r.fail(path, "a part is one of box, sphere, cylinder, cone, lathe, extrude");
    shape = s;
  }
  if (shape.empty())
    r.fail(path, "a part needs one of box, sphere, cylinder, cone, lathe, extrude");
  const std::string at = pointer(path, shape);
  const Json& v = j[shape];
  // A "segments" field wins over the number given to the shape itself: {"cylinder": 12,
  // "segments": 6} has 6 sides. For a lathe or an outline the shape's value is a list, so that
  // number never applies.
  auto segmentsOr = [&](int fallback) {
    if (j.contains("segments")) return segments(r, j["segments"], pointer(path, "segments"));
    return v.is_number() ? segments(r, v, at) : fallback;
  };
  // The mirrored copy counts towards the triangle limit, so it is reserved along with the part.
  const int copies = j.contains("mirror") ? 2 : 1;
  Triangles local;
  if (shape == "box") {
    b.reserve(12 * copies, r, path);
    local = box();
  } else if (shape == "sphere") {
    const int n = segmentsOr(8);
    b.reserve(latheTriangles(static_cast<std::size_t>(std::max(n / 2, 2)) + 1, n) * copies, r,
              path);
    local = sphere(n);
  } else if (shape == "cylinder" || shape == "cone") {
    const float top = shape == "cone"     ? 0.0f
                      : j.contains("top") ? r.number(j["top"], pointer(path, "top"))
                                          : 1.0f;
    if (top < 0) r.fail(pointer(path, "top"), "a radius is not negative");
    const int n = segmentsOr(8);
    b.reserve(latheTriangles(2, n) * copies, r, path);
    // Both radii are shares of a unit diameter: a top of 0.5 gives a radius of 0.25, and 0 makes
    // the cone.
    local = lathe({{0.5f, -0.5f}, {0.5f * top, 0.5f}}, n);
  } else if (shape == "lathe") {
    auto profile = r.points(v, at, 2, kMaxTriangles);
    for (std::size_t i = 0; i < profile.size(); ++i) {
      if (profile[i].x < 0) r.fail(at + "/" + std::to_string(i) + "/0", "a radius is not negative");
    }
    const int n = segmentsOr(8);
    b.reserve(latheTriangles(profile.size(), n) * copies, r, path);
    local = lathe(profile, n);
  } else {
    const float depth = j.contains("depth") ? r.number(j["depth"], pointer(path, "depth")) : 0.1f;
    if (depth < 0) r.fail(pointer(path, "depth"), "a depth is not negative");
    const auto outline = r.points(v, at, 3, kMaxOutlinePoints);
    // An outline of n points cuts into n - 2 triangles a cap, and each edge adds a wall of two. A
    // square with depth takes 2 * 2 + 2 * 4 = 12, as the box does.
    b.reserve((2 * (outline.size() - 2) + (depth > 0 ? 2 * outline.size() : 0)) * copies, r, path);
    local = extrude(outline, depth, r, at);
  }
  if (shape == "box" && !(v.is_boolean() && v.get<bool>())) r.fail(at, "expected true");
  // A number was already read as the segment count, so what is left to accept is true; false is
  // refused.
  if ((shape == "sphere" || shape == "cylinder" || shape == "cone") && !v.is_number() &&
      !(v.is_boolean() && v.get<bool>())) {
    r.fail(at, "expected true or a number of segments");
  }

  const glm::vec3 size =
      j.contains("size") ? r.vec3(j["size"], pointer(path, "size")) : glm::vec3(1);
  const glm::vec3 position =
      j.contains("position") ? r.vec3(j["position"], pointer(path, "position")) : glm::vec3(0);
  const glm::vec3 degrees =
      j.contains("rotation") ? r.vec3(j["rotation"], pointer(path, "rotation")) : glm::vec3(0);
  const glm::vec3 color =
      j.contains("color") ? glm::vec3(r.color(j["color"], pointer(path, "color"))) : glm::vec3(1);
  float tint = 1;
  if (j.contains("tint")) {
    if (!j["tint"].is_boolean()) r.fail(pointer(path, "tint"), "expected true or false");
    tint = j["tint"].get<bool>() ? 1.0f : 0.0f;
  }
  const glm::vec3 rad = glm::radians(degrees);
  // Read from the right: the part turns about z first, then x, then y.
  const glm::quat turn = glm::angleAxis(rad.y, glm::vec3(0, 1, 0)) *
                         glm::angleAxis(rad.x, glm::vec3(1, 0, 0)) *
                         glm::angleAxis(rad.z, glm::vec3(0, 0, 1));
  // Size applies first, along the part's own axes, then the turn, then the position. Another order
  // would skew a turned part or scale its offset.
  const glm::mat4 m =
      glm::scale(glm::translate(glm::mat4(1), position) * glm::mat4_cast(turn), size);
  b.add(local, m, color, tint);
  if (j.contains("mirror")) {
    const Json& mirror = j["mirror"];
    const std::string mp = pointer(path, "mirror");
    if (!mirror.is_string()) r.fail(mp, "expected \"x\", \"y\" or \"z\"");
    const std::string axis = mirror.get<std::string>();
    if (axis != "x" && axis != "y" && axis != "z") r.fail(mp, "expected \"x\", \"y\" or \"z\"");
    glm::vec3 flip(1);
    // The letter becomes an axis index, "y" giving 1. The flip goes on the left of m, so the part
    // is reflected where it stands: one at x = 2 mirrored in "x" appears at x = -2.
    flip[axis[0] - 'x'] = -1;
    b.add(local, glm::scale(glm::mat4(1), flip) * m, color, tint);
  }
}

}  // namespace

MeshData buildModel(const Json& j, const std::string& file) {
  const Reader r{file};
  if (!j.is_object()) r.fail("", "a model is an object with \"parts\"");
  for (const auto& [key, value] : j.items()) {
    if (key != "parts") r.fail("/" + key, "unknown model field \"" + key + "\"");
  }
  if (!j.contains("parts") || !j["parts"].is_array() || j["parts"].empty()) {
    r.fail("/parts", "expected a list of parts");
  }
  // One builder serves all the parts, so the triangle limit holds for the model as a whole.
  Builder b;
  const Json& parts = j["parts"];
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string path = "/parts/" + std::to_string(i);
    addPart(b, parts[i], path, r);
  }
  return b.mesh;
}

ModelLibrary ModelLibrary::load(const std::filesystem::path& assetsDir,
                                std::vector<std::string>& errors) {
  const auto start = std::chrono::steady_clock::now();
  ModelLibrary lib;
  forEachDataFile(assetsDir, kModelsFolder, "model", errors,
                  [&](const std::string& name, const std::string& shown, const Json& j) {
                    // Built before anything is recorded, so a file that throws leaves neither a
                    // name nor a slot behind.
                    MeshData mesh = buildModel(j, shown);
                    lib.index_[name] = static_cast<int>(lib.models_.size());
                    lib.models_.push_back({name, std::move(mesh)});
                  });
  lib.buildMs_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return lib;
}

std::shared_ptr<const ModelLibrary> ModelLibrary::shared(const std::filesystem::path& assetsDir) {
  return loadedOnce<ModelLibrary>(assetsDir, [](const std::filesystem::path& dir) {
    // Only the files are listed now; each is read and built by its first find().
    ModelLibrary lib;
    // The four containers gain one entry each per file, which is what lets build() use a single
    // index for them.
    for (FolderFile& f : listDataFiles(dir, kModelsFolder, "model", lib.errors_)) {
      lib.index_[f.name] = static_cast<int>(lib.models_.size());
      lib.models_.push_back({f.name, {}});
      lib.pending_.push_back(Pending{std::move(f.path), std::move(f.shown)});
      lib.failures_.emplace_back();
    }
    return lib;
  });
}

bool ModelLibrary::build(std::size_t index) const {
  // Nothing is pending in a library from load(), or once a file has been tried; the answer is then
  // whether an error was kept.
  if (index >= pending_.size() || !pending_[index]) {
    return !(index < failures_.size() && !failures_[index].empty());
  }
  // Taken out before reading, so a bad file is read and reported once, however often it is looked
  // up.
  const Pending file = std::move(*pending_[index]);
  pending_[index].reset();
  try {
    // The mesh is filled in place and the list keeps its length, so indices already handed out
    // stay valid.
    models_[index].mesh = buildModel(AssetLibrary::readJson(file.file, file.shown), file.shown);
    return true;
  } catch (const LoadError& e) {
    errors_.push_back(e.what());
    failures_[index] = e.what();
    return false;
  }
}

int ModelLibrary::find(std::string_view name) const {
  const auto it = index_.find(std::string(name));
  if (it == index_.end()) return -1;
  return build(static_cast<std::size_t>(it->second)) ? it->second : -1;
}

// Does not build anything: before find() has tried a model the answer is empty, even if its file
// is bad.
std::string ModelLibrary::failure(std::string_view name) const {
  const auto it = index_.find(std::string(name));
  if (it == index_.end() || static_cast<std::size_t>(it->second) >= failures_.size()) return "";
  return failures_[static_cast<std::size_t>(it->second)];
}

int checkModels(const std::filesystem::path& assetsDir, std::vector<std::string>& errors) {
  ModelLibrary::load(assetsDir, errors);
  // Counts the folder's files instead of the models built, so bad ones are included.
  return static_cast<int>(dataFolderFiles(assetsDir, kModelsFolder).size());
}

}  // namespace bs
