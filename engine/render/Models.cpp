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
#include <mutex>
#include <numbers>
#include <set>

#include "engine/data/Assets.h"

namespace bs {
namespace {

constexpr const char* kModelsFolder = "models";
constexpr int kMinSegments = 3, kMaxSegments = 64;
constexpr float kPi = std::numbers::pi_v<float>;

std::string pointer(const std::string& path, std::string_view key) {
  return path + "/" + std::string(key);
}

// Reads the JSON of one part, throwing LoadError at the value's path.
struct Reader {
  const std::string& file;

  [[noreturn]] void fail(const std::string& path, const std::string& message) const {
    throw LoadError(file, path, message);
  }
  float number(const Json& j, const std::string& path) const {
    if (!j.is_number()) fail(path, "expected a number");
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::abs(v) > 1e6) fail(path, "the number is out of range");
    return static_cast<float>(v);
  }
  glm::vec3 vec3(const Json& j, const std::string& path) const {
    if (!j.is_array() || j.size() != 3) fail(path, "expected [x, y, z]");
    return {number(j[0], path + "/0"), number(j[1], path + "/1"), number(j[2], path + "/2")};
  }
  glm::vec3 color(const Json& j, const std::string& path) const {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) fail(path, "expected [r, g, b]");
    glm::vec3 c;
    for (int i = 0; i < 3; ++i) {
      c[i] = number(j[static_cast<std::size_t>(i)], path + "/" + std::to_string(i));
      if (c[i] < 0 || c[i] > 1) fail(path + "/" + std::to_string(i), "a colour is 0..1");
    }
    return c;
  }
  int segments(const Json& j, const std::string& path) const {
    if (!j.is_number_integer() || j.get<long long>() < kMinSegments ||
        j.get<long long>() > kMaxSegments) {
      fail(path, "expected whole segments from " + std::to_string(kMinSegments) + " to " +
                     std::to_string(kMaxSegments));
    }
    return static_cast<int>(j.get<long long>());
  }
  std::vector<glm::vec2> points(const Json& j, const std::string& path, std::size_t least) const {
    if (!j.is_array() || j.size() < least) {
      fail(path, "expected a list of at least " + std::to_string(least) + " [a, b] points");
    }
    std::vector<glm::vec2> out;
    for (std::size_t i = 0; i < j.size(); ++i) {
      const std::string at = path + "/" + std::to_string(i);
      if (!j[i].is_array() || j[i].size() != 2) fail(at, "expected [a, b]");
      out.emplace_back(number(j[i][0], at + "/0"), number(j[i][1], at + "/1"));
    }
    return out;
  }
};

// Triangles of one part in its own space, before its transform.
using Triangles = std::vector<glm::vec3>;

void quad(Triangles& t, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
  t.insert(t.end(), {a, b, c, a, c, d});
}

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
  const int rings = std::max(segments / 2, 2);
  for (int r = 0; r <= rings; ++r) {
    const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
    profile.emplace_back(0.5f * std::sin(phi), -0.5f * std::cos(phi));
  }
  return lathe(profile, segments);
}

float cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

bool segmentsCross(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
  const float d1 = cross(b - a, c - a), d2 = cross(b - a, d - a);
  const float d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Ear clipping of a simple polygon (either winding) into triangles of point indices.
std::vector<std::size_t> triangulate(std::vector<glm::vec2> pts, const Reader& r,
                                     const std::string& path) {
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = i + 2; k < n; ++k) {
      if (i == 0 && k == n - 1) continue;  // neighbours through the closing edge
      if (segmentsCross(pts[i], pts[i + 1], pts[k], pts[(k + 1) % n]))
        r.fail(path, "the outline crosses itself");
    }
  }
  float area = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) area += cross(pts[i], pts[(i + 1) % pts.size()]);
  if (std::abs(area) < 1e-8f) r.fail(path, "the outline encloses no area");
  std::vector<std::size_t> left(pts.size());
  for (std::size_t i = 0; i < left.size(); ++i) left[i] = i;
  if (area < 0) std::reverse(left.begin(), left.end());
  std::vector<std::size_t> out;
  while (left.size() > 3) {
    bool clipped = false;
    for (std::size_t i = 0; i < left.size() && !clipped; ++i) {
      const std::size_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
                        ic = left[(i + 1) % left.size()];
      const glm::vec2 a = pts[ia], b = pts[ib], c = pts[ic];
      if (cross(b - a, c - b) <= 0) continue;  // a reflex corner is no ear
      bool inside = false;
      for (std::size_t k : left) {
        if (k == ia || k == ib || k == ic) continue;
        const glm::vec2 p = pts[k];
        if (cross(b - a, p - a) >= 0 && cross(c - b, p - b) >= 0 && cross(a - c, p - c) >= 0) {
          inside = true;
          break;
        }
      }
      if (inside) continue;
      out.insert(out.end(), {ia, ib, ic});
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
    }
    if (!clipped) r.fail(path, "the outline crosses itself");
  }
  out.insert(out.end(), left.begin(), left.end());
  return out;
}

Triangles extrude(const std::vector<glm::vec2>& outline, float depth, const Reader& r,
                  const std::string& path) {
  Triangles t;
  const float h = depth * 0.5f;
  const auto caps = triangulate(outline, r, path);
  for (float z : {-h, h}) {
    for (std::size_t i : caps) t.emplace_back(outline[i].x, outline[i].y, z);
  }
  if (depth > 0) {
    for (std::size_t i = 0; i < outline.size(); ++i) {
      const glm::vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
      quad(t, {a.x, a.y, -h}, {b.x, b.y, -h}, {b.x, b.y, h}, {a.x, a.y, h});
    }
  }
  return t;
}

struct Builder {
  MeshData mesh;
  // Adds a part's triangles, each with its own flat normal turned away from the part's centre
  // (every part is round or prism-like about it), so no face is lit from behind whatever the
  // winding or a mirror does.
  void add(const Triangles& local, const glm::mat4& m, glm::vec3 color, float tint) {
    glm::vec3 centre(0);
    for (const glm::vec3& p : local) centre += p;
    centre /= static_cast<float>(std::max<std::size_t>(local.size(), 1));
    const glm::mat3 normals = glm::inverseTranspose(glm::mat3(m));
    for (std::size_t i = 0; i + 2 < local.size(); i += 3) {
      const glm::vec3 a = local[i], b = local[i + 1], c = local[i + 2];
      glm::vec3 n = glm::cross(b - a, c - a);
      if (glm::length(n) < 1e-12f) continue;
      if (glm::dot(n, (a + b + c) / 3.0f - centre) < 0) n = -n;
      n = glm::normalize(normals * n);
      for (const glm::vec3& p : {a, b, c}) {
        const glm::vec3 w = glm::vec3(m * glm::vec4(p, 1));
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
  auto segmentsOr = [&](int fallback) {
    if (j.contains("segments")) return r.segments(j["segments"], pointer(path, "segments"));
    return v.is_number() ? r.segments(v, at) : fallback;
  };
  Triangles local;
  if (shape == "box") {
    local = box();
  } else if (shape == "sphere") {
    local = sphere(segmentsOr(8));
  } else if (shape == "cylinder" || shape == "cone") {
    const float top = shape == "cone"     ? 0.0f
                      : j.contains("top") ? r.number(j["top"], pointer(path, "top"))
                                          : 1.0f;
    if (top < 0) r.fail(pointer(path, "top"), "a radius is not negative");
    local = lathe({{0.5f, -0.5f}, {0.5f * top, 0.5f}}, segmentsOr(8));
  } else if (shape == "lathe") {
    auto profile = r.points(v, at, 2);
    for (std::size_t i = 0; i < profile.size(); ++i) {
      if (profile[i].x < 0) r.fail(at + "/" + std::to_string(i) + "/0", "a radius is not negative");
    }
    local = lathe(profile, segmentsOr(8));
  } else {
    const float depth = j.contains("depth") ? r.number(j["depth"], pointer(path, "depth")) : 0.1f;
    if (depth < 0) r.fail(pointer(path, "depth"), "a depth is not negative");
    local = extrude(r.points(v, at, 3), depth, r, at);
  }
  if (shape == "box" && !(v.is_boolean() && v.get<bool>())) r.fail(at, "expected true");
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
      j.contains("color") ? r.color(j["color"], pointer(path, "color")) : glm::vec3(1);
  float tint = 1;
  if (j.contains("tint")) {
    if (!j["tint"].is_boolean()) r.fail(pointer(path, "tint"), "expected true or false");
    tint = j["tint"].get<bool>() ? 1.0f : 0.0f;
  }
  const glm::vec3 rad = glm::radians(degrees);
  const glm::quat turn = glm::angleAxis(rad.y, glm::vec3(0, 1, 0)) *
                         glm::angleAxis(rad.x, glm::vec3(1, 0, 0)) *
                         glm::angleAxis(rad.z, glm::vec3(0, 0, 1));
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
  Builder b;
  const Json& parts = j["parts"];
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string path = "/parts/" + std::to_string(i);
    addPart(b, parts[i], path, r);
    if (b.mesh.indices.size() > std::numeric_limits<std::uint16_t>::max()) {
      r.fail(path, "the model has too many triangles (at most 21845)");
    }
  }
  return b.mesh;
}

namespace {

std::vector<std::filesystem::path> modelFiles(const std::filesystem::path& assetsDir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  const auto folder = assetsDir / kModelsFolder;
  if (!std::filesystem::is_directory(folder, ec)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());  // errors and indices in a stable order
  return files;
}

std::string shownPath(const std::filesystem::path& assetsDir, const std::filesystem::path& p) {
  return (assetsDir.filename() / kModelsFolder / p.filename()).generic_string();
}

}  // namespace

ModelLibrary ModelLibrary::load(const std::filesystem::path& assetsDir,
                                std::vector<std::string>& errors) {
  const auto start = std::chrono::steady_clock::now();
  ModelLibrary lib;
  for (const auto& path : modelFiles(assetsDir)) {
    const std::string shown = shownPath(assetsDir, path);
    const std::string name = path.stem().string();
    std::error_code ec;
    if (path.extension() != ".json" || !std::filesystem::is_regular_file(path, ec)) {
      errors.push_back(shown + ": models are described in data, as models/NAME.json");
      continue;
    }
    if (!AssetLibrary::isSafeName(name)) {
      errors.push_back(shown + ": a model's file name must be a plain name");
      continue;
    }
    try {
      MeshData mesh = buildModel(AssetLibrary::readJson(path, shown), shown);
      lib.index_[name] = static_cast<int>(lib.models_.size());
      lib.models_.push_back({name, std::move(mesh)});
    } catch (const LoadError& e) {
      errors.push_back(e.what());
    }
  }
  lib.buildMs_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return lib;
}

std::shared_ptr<const ModelLibrary> ModelLibrary::shared(const std::filesystem::path& assetsDir) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::shared_ptr<const ModelLibrary>> loaded;
  const std::lock_guard lock(mutex);
  auto& slot = loaded[assetsDir];
  if (!slot) {
    std::vector<std::string> errors;
    auto lib = std::make_shared<ModelLibrary>(load(assetsDir, errors));
    lib->errors_ = std::move(errors);
    slot = std::move(lib);
  }
  return slot;
}

int ModelLibrary::find(std::string_view name) const {
  const auto it = index_.find(std::string(name));
  return it == index_.end() ? -1 : it->second;
}

int checkModels(const std::filesystem::path& assetsDir, std::vector<std::string>& errors) {
  ModelLibrary::load(assetsDir, errors);
  return static_cast<int>(modelFiles(assetsDir).size());
}

}  // namespace bs
