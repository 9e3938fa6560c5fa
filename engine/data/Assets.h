#pragma once

#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"

namespace bs {

// A data file that cannot be used. The message names the file and the JSON path inside it.
class LoadError : public std::runtime_error {
 public:
  LoadError(std::string file, std::string jsonPath, const std::string& message);
  const std::string& file() const { return file_; }
  const std::string& jsonPath() const { return jsonPath_; }

 private:
  std::string file_;
  std::string jsonPath_;
};

// A reference inside a compiled tree: from the referring object go `up` levels to the scope
// (a template's root, or above a scene's roots), then down by child indices. Both survive
// nesting a template inside another tree.
struct RefTarget {
  int up = 0;
  std::vector<int> down;
};

struct BindingDesc {
  const TypeInfo* type = nullptr;
  const OpInfo* op = nullptr;
  OpArg arg;
  std::optional<RefTarget> target;
  std::optional<RefTarget> argTarget;  // an object argument; empty for null
};

struct FieldValue {
  const FieldInfo* field = nullptr;
  Json value;                         // plain kinds
  TemplateRef templ;                  // Template kind
  std::optional<RefTarget> target;    // Object and Component kinds; empty for null
  std::vector<BindingDesc> bindings;  // Bindings kind
};

struct ComponentDesc {
  const TypeInfo* type = nullptr;
  std::vector<FieldValue> values;
};

struct ObjectDesc {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  std::vector<ComponentDesc> components;
  std::vector<ObjectDesc> children;
};

// A checked scene: every type, field and reference known good, so building it cannot fail.
struct SceneDesc {
  std::string name;
  std::string file;
  std::vector<ObjectDesc> roots;
};

// A checked template.
class Prototype final : public Template {
 public:
  Prototype(std::string name, std::string file, ObjectDesc root);
  const std::string& name() const override { return name_; }
  const std::string& file() const { return file_; }
  const ObjectDesc& root() const { return root_; }
  // Levels of the tree (1 for a lone object) and its object count.
  int height() const { return height_; }
  std::size_t objectCount() const { return objectCount_; }
  std::unique_ptr<Object> build(World& world) const override;

 private:
  std::string name_;
  std::string file_;
  ObjectDesc root_;
  int height_ = 1;
  std::size_t objectCount_ = 1;
};

// Builds objects from checked descriptions: creates every object and component with its plain
// fields, then resolves the references once the whole tree exists.
std::vector<std::unique_ptr<Object>> buildTrees(World& world, const std::vector<ObjectDesc>& roots,
                                                bool sceneScope);

// How deep a data file's JSON may nest: far beyond any real file, shallow enough that code that
// walks a value recursively (copies, dumps) stays well inside the stack.
inline constexpr int kMaxJsonDepth = 256;
// How deep an object tree may be, template copies included, and how many objects one scene or
// template may make: a stage needs a handful of levels and a few thousand objects.
inline constexpr int kMaxObjectDepth = 64;
inline constexpr std::size_t kMaxObjects = 200'000;

// How a data file is named in messages: its path from the assets folder's parent
// ("assets/scenes/2.json").
std::string shownRelative(const std::filesystem::path& path,
                          const std::filesystem::path& assetsDir);

// The depth of a JSON value: 0 for a number or string, 1 for an array of them, ...
int jsonDepth(const Json& value);

// The order in which each "components" object of a data file lists its types, by that object's
// JSON path ("/objects/0/components"). Json keeps object keys sorted; an object's components are
// created, started and updated in the order its data gives them.
using ComponentOrder = std::map<std::string, std::vector<std::string>, std::less<>>;

// A data file as read: its JSON and the order of its components.
struct DataFile {
  Json json;
  ComponentOrder componentOrder;
};

// Loads and checks the data under assets/: scenes from scenes/NAME.json, templates from
// templates/NAME.json (cached once checked), and the interface's styles from styles.json:
//   {"styles": {"button": {"Image": {"corner": 20, "depth": 7}}, ...}}
// A style is a set of plain field values (no references, templates or bindings) of components;
// an object that names it with "style" has those components, and takes the style's values for
// every field that its own entry does not set.
class AssetLibrary {
 public:
  AssetLibrary(const TypeRegistry& types, std::filesystem::path dir);

  const std::filesystem::path& dir() const { return dir_; }
  const TypeRegistry& types() const { return types_; }

  // Whether a template of that name is loaded or has a file.
  bool hasTemplate(const std::string& name) const;
  // The checked template, loading it on first use. Throws LoadError.
  std::shared_ptr<const Prototype> getTemplate(const std::string& name);
  // Checks a scene file under scenes/, once for each text the file has had: a scene loaded
  // again is built from what was checked before. Throws LoadError.
  std::shared_ptr<const SceneDesc> loadScene(const std::string& name);
  // Checks a scene given as JSON (`file` names it in errors). Without an order, an object's
  // components come in the order of their type names. Throws LoadError.
  std::shared_ptr<const SceneDesc> compileScene(const Json& scene, const std::string& name,
                                                const std::string& file,
                                                const ComponentOrder* order = nullptr);
  // Checks a template given as JSON and registers it under `name`. Throws LoadError.
  std::shared_ptr<const Prototype> compileTemplate(const Json& root, const std::string& name,
                                                   const std::string& file,
                                                   const ComponentOrder* order = nullptr);
  // The component fields of a style of styles.json (below), or null when it has none of that
  // name. The file is read and checked at the first use of a style. Throws LoadError for the
  // file.
  const Json* style(const std::string& name);

  // Takes over the templates that another library over the same folder has checked, keeping
  // any of its own of the same name. Checked templates never change, so a library that takes
  // them loads what it would have read from the files, without reading them again (a fresh
  // world for each input of a fuzz target, over data checked once).
  void shareTemplates(const AssetLibrary& from);

  // Names that may become file names: letters, digits, '_', '-', '.', ' ', never "..".
  static bool isSafeName(std::string_view name);
  // Reads and parses a JSON file; a link to a file outside the link's folder is refused. Throws
  // LoadError.
  static Json readJson(const std::filesystem::path& path, const std::string& displayName);
  // A data file's text, checked as readJson checks it. Throws LoadError.
  static std::string readText(const std::filesystem::path& path, const std::string& displayName);
  // Parses JSON text (comments allowed) as every data file is read: a number out of range, a key
  // given twice in one object or nesting deeper than kMaxJsonDepth is an error naming the file
  // and where. Throws LoadError.
  static Json parseJson(const std::string& text, const std::string& displayName);

  // The same, keeping the order of the components the file lists. Throws LoadError.
  static DataFile readDataFile(const std::filesystem::path& path, const std::string& displayName);
  // Parses data text (comments allowed) that `file` names in errors. Throws LoadError.
  static DataFile parseDataFile(const std::string& text, const std::string& file);

 private:
  friend class Compiler;
  std::string displayPath(const std::filesystem::path& path) const;

  const TypeRegistry& types_;
  std::filesystem::path dir_;
  std::string templatesShown_;  // how the templates folder is named in messages, with a '/'
  std::map<std::string, std::shared_ptr<const Prototype>, std::less<>> templates_;
  std::vector<std::string> loading_;  // templates being compiled, to catch nesting cycles
  struct CheckedScene {
    std::string text;  // the file as it was checked
    std::shared_ptr<const SceneDesc> scene;
  };
  std::map<std::string, CheckedScene, std::less<>> scenes_;
  std::optional<Json> styles_;  // styles.json's "styles", once checked
};

}  // namespace bs
