/*
 * Turns icon descriptions in JSON into flat coloured triangles, and holds the shape builders that
 * do the cutting. IconLibrary::load() hands each data file to buildIcon(), which passes the shapes
 * in order to addShape(); that checks the fields, builds the triangles in a scratch list and
 * appends them to the mesh. Points come three to a triangle with one colour each, so both lists
 * must grow together. A fault leaves by an exception from the reader's fail(), carrying the JSON
 * path of the bad value.
 */
#include "engine/render/Icons.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

#include "engine/data/Assets.h"
#include "engine/render/DataFiles.h"

namespace bs {

namespace flat {
namespace {
constexpr float kTurn = 2 * std::numbers::pi_v<float>;
constexpr int kSegmentsPerTurn = 48;
}  // namespace

// Takes the smaller of two counts, one from the chord length and one from the cap for this sweep.
// With chord 0.08 a full turn of radius 0.1 needs 0.628 / 0.08, rounded up to 8 pieces; radius 1
// would need 79 and gets 48. The floor of two keeps a very small round from collapsing into a
// single piece.
int arcPieces(float outer, float from, float to, float chord) {
  const float sweep = std::clamp(to - from, -kTurn, kTurn);
  const float most = std::ceil(std::abs(sweep) / kTurn * kSegmentsPerTurn);
  // The lower bound on chord avoids a division by zero. A huge result does no harm, as the minimum
  // is taken in float before the cast to int.
  const float fine = std::ceil(std::abs(sweep) * outer / std::max(chord, 1e-6f));
  return std::max(2, static_cast<int>(std::min(most, fine)));
}

void arc(glm::vec2 centre, float outer, float inner, float from, float to, float chord,
         std::vector<glm::vec2>& out) {
  // A band without area adds nothing and leaves `out` as it was.
  if (outer <= 0 || inner >= outer) return;
  const float sweep = std::clamp(to - from, -kTurn, kTurn);
  const int n = arcPieces(outer, from, to, chord);
  // The directions of the n + 1 cuts, turned one step at a time from the first.
  const float step = sweep / static_cast<float>(n);
  // Sine and cosine of one step are enough: each further cut is the previous direction rotated by
  // this vector, which saves two trigonometric calls a piece.
  const glm::vec2 turn(std::cos(step), std::sin(step));
  glm::vec2 d(std::cos(from), std::sin(from));
  // Made room for at once and written in place: a reload ring is drawn anew every frame it fills.
  const std::size_t corners = inner <= 0 ? 3 : 6;
  const std::size_t at = out.size();
  out.resize(at + corners * static_cast<std::size_t>(n));
  // Taken after the resize, which may move the buffer. `at` is the old size, so shapes already in
  // the list are kept.
  glm::vec2* piece = out.data() + at;
  for (int i = 0; i < n; ++i, piece += corners) {
    // The angle-sum formulas: d turned by one step.
    const glm::vec2 e(d.x * turn.x - d.y * turn.y, d.x * turn.y + d.y * turn.x);
    // A disc needs one wedge a piece. A ring piece has four corners, a and f on the inner edge, b
    // and c on the outer, split along the diagonal from a to c.
    if (inner <= 0) {
      piece[0] = centre;
      piece[1] = centre + outer * d;
      piece[2] = centre + outer * e;
    } else {
      const glm::vec2 a = centre + inner * d, b = centre + outer * d, c = centre + outer * e,
                      f = centre + inner * e;
      piece[0] = a;
      piece[1] = b;
      piece[2] = c;
      piece[3] = a;
      piece[4] = c;
      piece[5] = f;
    }
    d = e;
  }
}

// Builds the shape from parts that meet but do not overlap, so a translucent colour is not blended
// twice: a full-height middle column, a strip on each side between the corners, and four quarter
// discs. A box from -1 to 1 with radius 0.25 gets a column from x -0.75 to 0.75, strips from y
// -0.75 to 0.75 and discs centred at 0.75 each way.
void roundedBox(glm::vec2 min, glm::vec2 max, float radius, float chord,
                std::vector<glm::vec2>& out) {
  if (max.x <= min.x || max.y <= min.y) return;
  const float r = std::clamp(radius, 0.0f, 0.5f * std::min(max.x - min.x, max.y - min.y));
  const auto box = [&](glm::vec2 a, glm::vec2 b) {
    // Parts can vanish: at the largest radius the column, the side strips or both have no width or
    // height left.
    if (b.x <= a.x || b.y <= a.y) return;
    out.insert(out.end(), {a, {b.x, a.y}, b, a, b, {a.x, b.y}});
  };
  // With radius 0 this column is already the whole box, hence the return below.
  box({min.x + r, min.y}, {max.x - r, max.y});
  if (r <= 0) return;
  box({min.x, min.y + r}, {min.x + r, max.y - r});
  box({max.x - r, min.y + r}, {max.x, max.y - r});
  const float quarter = kTurn / 4;
  // Anticlockwise from the upper right corner, each quarter starting at the angle where the one
  // before ended.
  arc({max.x - r, max.y - r}, r, 0, 0, quarter, chord, out);
  arc({min.x + r, max.y - r}, r, 0, quarter, 2 * quarter, chord, out);
  arc({min.x + r, min.y + r}, r, 0, 2 * quarter, 3 * quarter, chord, out);
  arc({max.x - r, min.y + r}, r, 0, 3 * quarter, kTurn, chord, out);
}
}  // namespace flat

namespace {

constexpr const char* kIconsFolder = "icons";
constexpr std::size_t kMaxTriangles = 4096;
constexpr float kEdge = 1.0001f;  // the box, with room for rounding
constexpr float kChord = 0.08f;   // of a box 2 wide: a few pixels at the sizes icons are drawn

struct IconReader : DataReader {
  // Returns the point unchanged so that calls can be chained. `what` opens the message, which lets
  // circles and strokes say that they reach outside, though their centre or points may be inside.
  glm::vec2 inside(glm::vec2 p, const std::string& path,
                   const char* what = "the point lies outside") const {
    if (std::abs(p.x) > kEdge || std::abs(p.y) > kEdge) {
      std::string reason = what;  // appended, not added: gcc 12 misreads the sum's bounds here
      reason += " the icon's box from -1 to 1";
      fail(path, reason);
    }
    return p;
  }
  glm::vec2 point(const Json& j, const std::string& path) const {
    if (!j.is_array() || j.size() != 2) fail(path, "expected [x, y]");
    return inside({number(j[0], path + "/0"), number(j[1], path + "/1")}, path);
  }
  std::vector<glm::vec2> insidePoints(const Json& j, const std::string& path, std::size_t least,
                                      std::size_t most) const {
    std::vector<glm::vec2> pts = points(j, path, least, most);
    // Adds the index to the path, so a fault names the very point, as in /shapes/0/line/3.
    for (std::size_t i = 0; i < pts.size(); ++i) inside(pts[i], path + "/" + std::to_string(i));
    return pts;
  }
  float positive(const Json& shape, const std::string& key, const std::string& path) const {
    if (!shape.contains(key)) fail(memberPath(path, key), "expected a number above 0");
    const float v = number(shape[key], memberPath(path, key));
    if (v <= 0) fail(memberPath(path, key), "expected a number above 0");
    return v;
  }
};

const char* kKinds[] = {"polygon", "box", "circle", "line"};

std::string tooManyTriangles() {
  return "the icon has too many triangles (at most " + std::to_string(kMaxTriangles) + ")";
}

// Fails before a shape of `more` triangles is built that would take the icon past the limit
// (a box or a circle makes at most a hundred, and is checked once built).
void reserve(const IconMesh& icon, std::size_t more, const IconReader& r, const std::string& path) {
  // The first test keeps the subtraction in the second from wrapping below zero. With 4000
  // triangles in the icon, 96 more pass and 97 fail.
  if (more > kMaxTriangles || icon.points.size() / 3 > kMaxTriangles - more) {
    r.fail(path, tooManyTriangles());
  }
}

void addShape(IconMesh& icon, const Json& j, const std::string& path, const IconReader& r) {
  if (!j.is_object()) r.fail(path, "a shape is an object");
  r.onlyKeys(j, path,
             {"polygon", "box", "circle", "line", "corner", "radius", "inner", "from", "to",
              "width", "closed", "color"},
             "shape");
  std::string kind;
  // Goes through all kinds even after a match, so that a shape naming two of them is refused and
  // not read as the first.
  for (const char* k : kKinds) {
    if (!j.contains(k)) continue;
    if (!kind.empty()) r.fail(path, "a shape is one of polygon, box, circle, line");
    kind = k;
  }
  if (kind.empty()) r.fail(path, "a shape needs one of polygon, box, circle, line");
  const std::string at = memberPath(path, kind);
  const glm::vec4 color =
      j.contains("color") ? r.color(j["color"], memberPath(path, "color")) : glm::vec4(1);
  std::vector<glm::vec2> tris;
  if (kind == "polygon") {
    const std::vector<glm::vec2> outline = r.insidePoints(j[kind], at, 3, kMaxOutlinePoints);
    // An outline of n corners makes n - 2 triangles. insidePoints() has already insisted on at
    // least three, so this cannot wrap, and the limit is checked before the work of triangulating.
    reserve(icon, outline.size() - 2, r, path);
    for (std::size_t i : triangulateOutline(outline, r, at)) tris.push_back(outline[i]);
  } else if (kind == "box") {
    if (j[kind].is_array() && j[kind].size() != 2) r.fail(at, "expected [[x0, y0], [x1, y1]]");
    const std::vector<glm::vec2> corners = r.insidePoints(j[kind], at, 2, 2);
    // Lets the file give any two opposite corners, in either order.
    const glm::vec2 min = glm::min(corners[0], corners[1]), max = glm::max(corners[0], corners[1]);
    if (max.x - min.x <= 0 || max.y - min.y <= 0) r.fail(at, "the box encloses no area");
    float corner = 0;
    if (j.contains("corner")) {
      corner = r.number(j["corner"], memberPath(path, "corner"));
      if (corner < 0) r.fail(memberPath(path, "corner"), "a radius is not negative");
    }
    flat::roundedBox(min, max, corner, kChord, tris);
  } else if (kind == "circle") {
    const glm::vec2 centre = r.point(j[kind], at);
    const float radius = r.positive(j, "radius", path);
    // Two opposite corners of the square around the circle cover all four sides. A partial arc is
    // held to the same rule: its full circle has to fit. Centre (0.5, 0) with radius 0.6 fails at
    // x 1.1.
    for (const float side : {radius, -radius})
      r.inside(centre + glm::vec2(side), memberPath(path, "radius"), "the circle reaches outside");
    float inner = 0;
    if (j.contains("inner")) {
      inner = r.number(j["inner"], memberPath(path, "inner"));
      if (inner < 0 || inner >= radius)
        r.fail(memberPath(path, "inner"), "the inner radius is from 0 to below the radius");
    }
    const float from = j.contains("from") ? r.number(j["from"], memberPath(path, "from")) : 0.0f;
    // Counted from `from`, so a shape that gives just "from": 90 is still a full turn, starting at
    // 90 degrees.
    const float to = j.contains("to") ? r.number(j["to"], memberPath(path, "to")) : from + 360.0f;
    if (from == to) r.fail(memberPath(path, "to"), "the arc sweeps no angle");
    flat::arc(centre, radius, inner, glm::radians(from), glm::radians(to), kChord, tris);
  } else {
    const std::vector<glm::vec2> pts = r.insidePoints(j[kind], at, 2, kMaxTriangles);
    const float width = r.positive(j, "width", path);
    bool closed = false;
    if (j.contains("closed")) {
      if (!j["closed"].is_boolean()) r.fail(memberPath(path, "closed"), "expected true or false");
      closed = j["closed"].get<bool>();
    }
    const float half = width * 0.5f;
    // A stroke's round ends and joints reach half its width past its points, as a circle does.
    for (std::size_t i = 0; i < pts.size(); ++i) {
      for (const float side : {half, -half}) {
        r.inside(pts[i] + glm::vec2(side), memberPath(at, std::to_string(i)),
                 "the stroke reaches outside");
      }
    }
    // A closed line has one more segment, from the last point back to the first; the modulo in the
    // loop below makes that wrap.
    const std::size_t segments = closed ? pts.size() : pts.size() - 1;
    const auto joint =
        static_cast<std::size_t>(flat::arcPieces(half, 0, 2 * std::numbers::pi_v<float>, kChord));
    // Two triangles a segment and a full disc a point. An open line of three points and width 0.2
    // comes to 2 * 2 + 8 * 3 = 28. It must use the same radius, sweep and chord as the arc() calls
    // below, or the count would no longer match.
    reserve(icon, 2 * segments + joint * pts.size(), r, path);
    for (std::size_t i = 0; i < segments; ++i) {
      const glm::vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
      // Repeated points have no direction, and normalizing a zero vector gives NaN. The discs
      // below still mark the spot.
      if (glm::length(b - a) < 1e-6f) continue;
      // n points to the left of the direction and is half the width long, so a and b plus or minus
      // n are the corners of the segment's rectangle.
      const glm::vec2 d = glm::normalize(b - a), n(-d.y * half, d.x * half);
      tris.insert(tris.end(), {a - n, b - n, b + n, a - n, b + n, a + n});
    }
    // Full discs serve as round ends and also fill the wedge left open on the outer side of each
    // bend.
    for (const glm::vec2 p : pts)
      flat::arc(p, half, 0, 0, 2 * std::numbers::pi_v<float>, kChord, tris);
  }
  // The mesh changes only here, after every check of this shape, and both lists grow by the same
  // number.
  icon.points.insert(icon.points.end(), tris.begin(), tris.end());
  icon.colors.insert(icon.colors.end(), tris.size(), color);
}

}  // namespace

IconMesh buildIcon(const Json& j, const std::string& file) {
  const IconReader r{{file}};
  if (!j.is_object()) r.fail("", "an icon is an object with \"shapes\"");
  r.onlyKeys(j, "", {"shapes"}, "icon");
  if (!j.contains("shapes") || !j["shapes"].is_array() || j["shapes"].empty()) {
    r.fail("/shapes", "expected a list of shapes");
  }
  IconMesh icon;
  const Json& shapes = j["shapes"];
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const std::string path = "/shapes/" + std::to_string(i);
    addShape(icon, shapes[i], path, r);
    // Catches the boxes and circles, which do not go through reserve(). Points are counted, hence
    // the factor 3.
    if (icon.points.size() > 3 * kMaxTriangles) r.fail(path, tooManyTriangles());
  }
  return icon;
}

IconLibrary IconLibrary::load(const std::filesystem::path& assetsDir,
                              std::vector<std::string>& errors) {
  IconLibrary lib;
  forEachDataFile(assetsDir, kIconsFolder, "icon", errors,
                  [&](const std::string& name, const std::string& shown, const Json& j) {
                    // Built before the library is touched: if this throws, no name is left in the
                    // index without its icon.
                    IconMesh mesh = buildIcon(j, shown);
                    // The size before the push is the new icon's position. The index stores
                    // positions because pointers would dangle when the vector grows.
                    lib.index_[name] = lib.icons_.size();
                    lib.icons_.push_back({name, std::move(mesh)});
                  });
  return lib;
}

std::shared_ptr<const IconLibrary> IconLibrary::shared(const std::filesystem::path& assetsDir) {
  return loadedOnce<IconLibrary>(assetsDir, [](const std::filesystem::path& dir) {
    std::vector<std::string> errors;
    IconLibrary lib = load(dir, errors);
    // load() reports into the caller's list, so a library made by calling it directly has an empty
    // errors(); here the lines are kept with the shared library.
    lib.errors_ = std::move(errors);
    return lib;
  });
}

// The pointer leads into the library's own vector and is good for as long as the library lives.
const IconData* IconLibrary::find(std::string_view name) const {
  const auto it = index_.find(std::string(name));
  return it == index_.end() ? nullptr : &icons_[it->second];
}

int checkIcons(const std::filesystem::path& assetsDir, std::vector<std::string>& errors) {
  // Run for its errors alone; the library is dropped. The count below comes from the folder's
  // files, since the library leaves out bad icons.
  IconLibrary::load(assetsDir, errors);
  return static_cast<int>(dataFolderFiles(assetsDir, kIconsFolder).size());
}

}  // namespace bs
