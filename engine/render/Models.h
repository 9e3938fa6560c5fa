#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/render/Meshes.h"

namespace bs {

// Models are looks described as data (assets/models/NAME.json) and built into one flat-shaded
// mesh each when they are first needed, so a thing of many coloured parts is drawn as one
// instance. A file is an object with "parts", a list of parts; each part is one of
//   {"box": true}  {"sphere": 8}  {"cylinder": 8}  {"cone": 8}    unit primitives as Shape draws
//                                                   them; the number is the segments around
//   {"lathe": [[r, y], ...]}                        a profile turned about y ("segments": 8)
//   {"extrude": [[x, y], ...], "depth": d}           an outline in x-y pushed along z, centred
// with, all optional: "size" [x, y, z] (scale), "position" [x, y, z], "rotation" [x, y, z]
// (degrees, as objects turn), "color" [r, g, b], "top" (a cylinder's top radius as a share of
// its bottom's), and "mirror": "x", "y" or "z", which adds a copy reflected across that plane.
// A Shape's colour multiplies the model's own colours: white shows them as they are.
struct Model {
  std::string name;
  MeshData mesh;  // vertices: position, normal, colour (kVertexFloats floats each)
};

// Builds a model from its JSON; throws LoadError naming `file` and the JSON path of the fault.
MeshData buildModel(const Json& j, const std::string& file);

// The models of an assets folder. Missing folder: no models.
class ModelLibrary {
 public:
  ModelLibrary() = default;
  // Every model file under `assetsDir`/models read and built; `errors` gets one line per bad file
  // (naming the file and JSON path), and the bad models are left out.
  static ModelLibrary load(const std::filesystem::path& assetsDir,
                           std::vector<std::string>& errors);
  // The library of a folder, one per process, whose models are read and built when first looked
  // up (a screen that shows three of them builds three); each bad file's error joins errors()
  // when it is looked up, and find() gives -1 for it. Looked up from one thread at a time.
  static std::shared_ptr<const ModelLibrary> shared(const std::filesystem::path& assetsDir);

  // Index of a model by name; -1 when there is none (or its file is bad).
  int find(std::string_view name) const;
  // The models by index. In a library from shared() those not yet looked up have no mesh: the
  // list's meshes fill in as find() builds them.
  const std::vector<Model>& models() const { return models_; }
  const std::vector<std::string>& errors() const { return errors_; }
  // Why find() gave -1 for a model that has a file: its error, naming the file and the JSON path;
  // empty when there is no such model, or it was built.
  std::string failure(std::string_view name) const;
  // Milliseconds the last load took (all files read and built).
  double buildMilliseconds() const { return buildMs_; }

 private:
  // A model's file, until find() has built it (or found it bad).
  struct Pending {
    std::filesystem::path file;
    std::string shown;
  };
  // Reads and builds model `index`; false, with its error kept, when the file is bad.
  bool build(std::size_t index) const;

  mutable std::vector<Model> models_;
  mutable std::vector<std::optional<Pending>> pending_;  // by index; empty in a loaded library
  mutable std::vector<std::string> failures_;            // by index; empty for a good model
  std::unordered_map<std::string, int> index_;
  mutable std::vector<std::string> errors_;
  double buildMs_ = 0;
};

// broadside-check: validates every model file; returns how many files it checked.
int checkModels(const std::filesystem::path& assetsDir, std::vector<std::string>& errors);

}  // namespace bs
