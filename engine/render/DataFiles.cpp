/*
 * Checks values read from JSON, cuts outlines into triangles and walks the data folders. The
 * reader's checks end in a LoadError that names the file and the place in it, thrown at the first
 * bad value. The folder functions build on one another: a sorted listing, then the entries with a
 * fitting name, then each file parsed and handed to a callback. That last layer turns a LoadError
 * into a line of the error list, so one bad file does not keep the others from loading.
 */
#include "engine/render/DataFiles.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Assets.h"

namespace bs {

// Never returns, and the checks rely on it: the code after them indexes and converts without
// testing again.
void DataReader::fail(const std::string& path, const std::string& message) const {
  throw LoadError(file, path, message);
}

float DataReader::number(const Json& j, const std::string& path) const {
  if (!j.is_number()) fail(path, "expected a number");
  const double v = j.get<double>();
  // Checked before narrowing to float. The finite test is needed for NaN, which the size
  // comparison would let through.
  if (!std::isfinite(v) || std::abs(v) > 1e6) fail(path, "the number is out of range");
  return static_cast<float>(v);
}

glm::vec3 DataReader::vec3(const Json& j, const std::string& path) const {
  if (!j.is_array() || j.size() != 3) fail(path, "expected [x, y, z]");
  return {number(j[0], path + "/0"), number(j[1], path + "/1"), number(j[2], path + "/2")};
}

glm::vec4 DataReader::color(const Json& j, const std::string& path) const {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) fail(path, "expected [r, g, b]");
  // Alpha stays 1 when only three numbers are given: [1, 0.5, 0] reads as (1, 0.5, 0, 1).
  glm::vec4 c(1);
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string at = path + "/" + std::to_string(i);
    c[static_cast<int>(i)] = number(j[i], at);
    if (c[static_cast<int>(i)] < 0 || c[static_cast<int>(i)] > 1) fail(at, "a colour is 0..1");
  }
  return c;
}

int DataReader::whole(const Json& j, const std::string& path, int least, int most,
                      const std::string& what) const {
  // A number written with a fraction is refused, even 2.0. The limits are compared as long long,
  // so 5000000000 fails here instead of being cut down to an int.
  if (!j.is_number_integer() || j.get<long long>() < least || j.get<long long>() > most) {
    fail(path, "expected whole " + what + " from " + std::to_string(least) + " to " +
                   std::to_string(most));
  }
  return static_cast<int>(j.get<long long>());
}

std::vector<glm::vec2> DataReader::points(const Json& j, const std::string& path, std::size_t least,
                                          std::size_t most) const {
  if (!j.is_array() || j.size() < least) {
    fail(path, "expected a list of at least " + std::to_string(least) + " [a, b] points");
  }
  if (j.size() > most) fail(path, "a list of at most " + std::to_string(most) + " points");
  std::vector<glm::vec2> out;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string at = path + "/" + std::to_string(i);
    if (!j[i].is_array() || j[i].size() != 2) fail(at, "expected [a, b]");
    out.emplace_back(number(j[i][0], at + "/0"), number(j[i][1], at + "/1"));
  }
  return out;
}

// Finds misspelt or surplus fields only; a missing field passes and is the caller's to notice.
void DataReader::onlyKeys(const Json& j, const std::string& path,
                          const std::vector<std::string>& keys, const std::string& what) const {
  for (const auto& item : j.items()) {
    if (std::find(keys.begin(), keys.end(), item.key()) == keys.end()) {
      fail(memberPath(path, item.key()), "unknown " + what + " field \"" + item.key() + "\"");
    }
  }
}

std::string memberPath(const std::string& path, const std::string& key) { return path + "/" + key; }

namespace {
// Positive when b lies counterclockwise from a with y up: (1, 0) and (0, 1) give 1.
float cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// True when the ends of each segment lie strictly on opposite sides of the other. Segments that
// only touch, or lie along one line, give a zero and do not count as crossing.
bool segmentsCross(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
  const float d1 = cross(b - a, c - a), d2 = cross(b - a, d - a);
  const float d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}
}  // namespace

// Clips ears: cuts off a convex corner whose triangle holds no other corner, until three are left.
// The result is indices into pts, three to a triangle, counterclockwise; five points give three
// triangles, so nine indices. Fewer than three points enclose nothing and fail the area check.
std::vector<std::size_t> triangulateOutline(const std::vector<glm::vec2>& pts, const DataReader& r,
                                            const std::string& path) {
  const std::size_t n = pts.size();
  // Checked first, as the edge test below grows with the square of the count and the clipping can
  // grow faster.
  if (n > kMaxOutlinePoints) {
    r.fail(path, "an outline has at most " + std::to_string(kMaxOutlinePoints) + " points");
  }
  for (std::size_t i = 0; i < n; ++i) {
    // Starts two on, because an edge always shares a corner with the next one.
    for (std::size_t k = i + 2; k < n; ++k) {
      if (i == 0 && k == n - 1) continue;  // neighbours through the closing edge
      if (segmentsCross(pts[i], pts[i + 1], pts[k], pts[(k + 1) % n]))
        r.fail(path, "the outline crosses itself");
    }
  }
  float area = 0;
  // The sum is twice the signed area, negative for a clockwise outline: a unit square gives 2 or
  // -2.
  for (std::size_t i = 0; i < n; ++i) area += cross(pts[i], pts[(i + 1) % n]);
  if (std::abs(area) < 1e-8f) r.fail(path, "the outline encloses no area");
  std::vector<std::size_t> left(n);
  for (std::size_t i = 0; i < n; ++i) left[i] = i;
  // Only the walking order is turned, so that a convex corner has a positive cross product below;
  // the indices still refer to pts as given.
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
        // A point on the triangle's edge counts as inside, so an ear that another corner touches
        // is not cut.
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
    // Without this the loop would never end once no ear is found. Outlines that touch or overlap
    // themselves can get here, since the crossing test above lets them by.
    if (!clipped) r.fail(path, "the outline crosses itself");
  }
  out.insert(out.end(), left.begin(), left.end());
  return out;
}

std::vector<std::filesystem::path> dataFolderFiles(const std::filesystem::path& assetsDir,
                                                   const std::string& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  const auto dir = assetsDir / folder;
  // A missing folder is no error, just an empty list.
  if (!std::filesystem::is_directory(dir, ec)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting keeps loading and error messages in the same order on
  // every run.
  std::sort(files.begin(), files.end());
  return files;
}

// Keeps only the last part of the assets folder, so messages do not depend on where it lies:
// /x/assets, ships and a.json give assets/ships/a.json.
std::string shownDataPath(const std::filesystem::path& assetsDir, const std::string& folder,
                          const std::filesystem::path& file) {
  return (assetsDir.filename() / folder / file.filename()).generic_string();
}

std::vector<FolderFile> listDataFiles(const std::filesystem::path& assetsDir,
                                      const std::string& folder, const std::string& what,
                                      std::vector<std::string>& errors) {
  std::vector<FolderFile> files;
  for (const auto& path : dataFolderFiles(assetsDir, folder)) {
    FolderFile f{path.stem().string(), shownDataPath(assetsDir, folder, path), path};
    std::error_code ec;
    // The second test also turns away a subfolder whose name ends in .json.
    if (path.extension() != ".json" || !std::filesystem::is_regular_file(path, ec)) {
      errors.push_back(f.shown + ": " + what + "s are described in data, as " + folder +
                       "/NAME.json");
      continue;
    }
    if (!AssetLibrary::isSafeName(f.name)) {
      errors.push_back(f.shown + ": a " + what + "'s file name must be a plain name");
      continue;
    }
    files.push_back(std::move(f));
  }
  return files;
}

void forEachDataFile(const std::filesystem::path& assetsDir, const std::string& folder,
                     const std::string& what, std::vector<std::string>& errors,
                     const std::function<void(const std::string& name, const std::string& shown,
                                              const Json&)>& build) {
  for (const FolderFile& f : listDataFiles(assetsDir, folder, what, errors)) {
    // Covers both the parsing and the callback. Other exceptions pass through and end the walk,
    // and whatever the callback did before throwing stays done.
    try {
      build(f.name, f.shown, AssetLibrary::readJson(f.path, f.shown));
    } catch (const LoadError& e) {
      errors.push_back(e.what());
    }
  }
}

}  // namespace bs
