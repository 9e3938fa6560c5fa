#pragma once

#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Reflection.h"

namespace bs {

// Icons are flat vector pictures described as data (assets/icons/NAME.json) and built into
// triangles once, like models, so the interface needs no image files. A file is an object with
// "shapes", drawn in order (later ones on top), in a box from -1 to 1 each way, y up:
//   {"polygon": [[x, y], ...]}                      a filled outline (concave is fine)
//   {"box": [[x0, y0], [x1, y1]], "corner": r}        a rectangle, its corners rounded by r
//   {"circle": [x, y], "radius": r}                  a disc; with "inner": r0 a ring, and with
//                                                    "from"/"to" (degrees anticlockwise from +x)
//                                                    only that part of it
//   {"line": [[x, y], ...], "width": w}              a stroke with round ends and joints
//                                                    ("closed": true joins the last to the first)
// each with an optional "color" [r, g, b(, a)] (white by default), which the Icon's own colour
// multiplies.
struct IconMesh {
  std::vector<glm::vec2> points;  // three a triangle, in the -1..1 box
  std::vector<glm::vec4> colors;  // one a point
};

struct IconData {
  std::string name;
  IconMesh mesh;
};

// Builds an icon from its JSON; throws LoadError naming `file` and the JSON path of the fault.
IconMesh buildIcon(const Json& j, const std::string& file);

// The icons of an assets folder. Missing folder: no icons.
class IconLibrary {
 public:
  // Every icon file under `assetsDir`/icons; `errors` gets one line per bad file, and the bad
  // icons are left out.
  static IconLibrary load(const std::filesystem::path& assetsDir, std::vector<std::string>& errors);
  // The library of a folder, loaded once per process; load errors are kept in errors().
  static std::shared_ptr<const IconLibrary> shared(const std::filesystem::path& assetsDir);

  // The icon of that name, or null.
  const IconData* find(std::string_view name) const;
  const std::vector<IconData>& icons() const { return icons_; }
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  std::vector<IconData> icons_;
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<std::string> errors_;
};

// broadside-check: validates every icon file; returns how many files it checked.
int checkIcons(const std::filesystem::path& assetsDir, std::vector<std::string>& errors);

// Flat shapes as triangles (three points each), shared by icons and the interface's panels.
// Round edges are cut into straight pieces about `chord` long (at most 48 to a full turn), so a
// small round costs a few triangles and a large one stays smooth.
namespace flat {
// The straight pieces arc() cuts a sweep of radius `outer` into.
int arcPieces(float outer, float from, float to, float chord);
// A rectangle with corners rounded by `radius` (at most half the shorter side).
void roundedBox(glm::vec2 min, glm::vec2 max, float radius, float chord,
                std::vector<glm::vec2>& out);
// The band between radii `inner` and `outer` (0: a disc) from angle `from` to `to` (radians,
// anticlockwise from +x; `to` may be below `from` for a clockwise sweep).
void arc(glm::vec2 centre, float outer, float inner, float from, float to, float chord,
         std::vector<glm::vec2>& out);
}  // namespace flat

}  // namespace bs
