#pragma once

#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace bs {

// What looks described as data (models, icons) share: reading their numbers with the fault's
// JSON path, cutting outlines into triangles, and finding their files in a folder of assets.

// Reads values of one file, throwing LoadError at the value's path.
struct DataReader {
  const std::string& file;

  [[noreturn]] void fail(const std::string& path, const std::string& message) const;
  // A finite number of at most a million either way.
  float number(const Json& j, const std::string& path) const;
  glm::vec3 vec3(const Json& j, const std::string& path) const;
  // [r, g, b] or [r, g, b, a], each 0..1; alpha 1 when left out.
  glm::vec4 color(const Json& j, const std::string& path) const;
  // A whole number from `least` to `most`.
  int whole(const Json& j, const std::string& path, int least, int most,
            const std::string& what) const;
  // A list of `least` to `most` [a, b] points; the count is checked before a point is read.
  std::vector<glm::vec2> points(const Json& j, const std::string& path, std::size_t least,
                                std::size_t most) const;
  // Fails on a key of `j` that is not one of `keys`, naming it as a `what` field.
  void onlyKeys(const Json& j, const std::string& path, const std::vector<std::string>& keys,
                const std::string& what) const;
};

// `path` + "/" + `key`: the JSON path of a member.
std::string memberPath(const std::string& path, const std::string& key);

// The most points an outline (a model's extrusion, an icon's polygon) may have: the shipped ones
// have a few dozen, and cutting one into triangles costs up to the cube of its points.
inline constexpr std::size_t kMaxOutlinePoints = 512;

// Ear clipping of a simple outline (either winding) of at most kMaxOutlinePoints into triangles
// of point indices; fails at `path` when the outline crosses itself or encloses no area.
std::vector<std::size_t> triangulateOutline(const std::vector<glm::vec2>& outline,
                                            const DataReader& r, const std::string& path);

// The entries of `assetsDir`/`folder`, sorted so that errors and indices come in a stable order;
// none when the folder is missing.
std::vector<std::filesystem::path> dataFolderFiles(const std::filesystem::path& assetsDir,
                                                   const std::string& folder);
// How messages name one of those files: ASSETS/FOLDER/NAME.json.
std::string shownDataPath(const std::filesystem::path& assetsDir, const std::string& folder,
                          const std::filesystem::path& file);
// A data file of a folder: its look's name (the file's stem), how messages name the file, and
// where it is.
struct FolderFile {
  std::string name;
  std::string shown;
  std::filesystem::path path;
};
// The plain-named NAME.json files of the folder, sorted; any other entry adds one line to
// `errors` and is left out.
std::vector<FolderFile> listDataFiles(const std::filesystem::path& assetsDir,
                                      const std::string& folder, const std::string& what,
                                      std::vector<std::string>& errors);
// Reads every NAME.json of the folder and hands it to `build`; a file that is no plain-named
// JSON file, or that `build` refuses with a LoadError, adds one line to `errors` and is left out.
void forEachDataFile(const std::filesystem::path& assetsDir, const std::string& folder,
                     const std::string& what, std::vector<std::string>& errors,
                     const std::function<void(const std::string& name, const std::string& shown,
                                              const Json&)>& build);

// The library of a folder, built by `load` the first time a process asks for that folder.
template <class Library>
std::shared_ptr<const Library> loadedOnce(const std::filesystem::path& assetsDir,
                                          Library (*load)(const std::filesystem::path&)) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::shared_ptr<const Library>> loaded;
  const std::lock_guard lock(mutex);
  auto& slot = loaded[assetsDir];
  if (!slot) slot = std::make_shared<const Library>(load(assetsDir));
  return slot;
}

}  // namespace bs
