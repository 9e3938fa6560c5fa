/*
 * Turns scene and template data into checked descriptions and builds live object trees from them.
 * The library vets a name, reads the data, compiles it and caches the result, so errors surface as
 * LoadError before any object exists. Building then takes two passes over a description: the first
 * creates objects with their plain fields, the second links references and bindings.
 */
#include "engine/data/Assets.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/data/Compiler.h"

namespace bs {

// Gives, for example, "assets/styles.json: /styles/button: expected an object of component types";
// an empty path drops the middle part. The base class is initialised first, so the message is
// composed before the strings are moved into the members.
LoadError::LoadError(std::string file, std::string jsonPath, const std::string& message)
    : std::runtime_error(file + ": " + (jsonPath.empty() ? "" : jsonPath + ": ") + message),
      file_(std::move(file)),
      jsonPath_(std::move(jsonPath)) {}

std::string shownRelative(const std::filesystem::path& path,
                          const std::filesystem::path& assetsDir) {
  // Lexically, so that a link shows as itself rather than as what it points at.
  auto dir = assetsDir.lexically_normal();
  // With the slash left on, parent_path would strip only the slash, and messages would say
  // "scenes/2.json" without the folder's own name.
  if (!dir.has_filename()) dir = dir.parent_path();  // "assets/" is "assets"
  const auto base = dir.parent_path();
  const auto rel = path.lexically_normal().lexically_relative(base.empty() ? "." : base);
  // The relative path is empty when one path is absolute and the other is not; the full path is
  // shown then.
  return rel.empty() ? path.generic_string() : rel.generic_string();
}

namespace {
// Levels and objects of a checked tree (its depth is bounded, so recursion is safe).
void measure(const ObjectDesc& d, int level, int& height, std::size_t& objects) {
  height = std::max(height, level);
  ++objects;
  for (const ObjectDesc& child : d.children) measure(child, level + 1, height, objects);
}
}  // namespace

Prototype::Prototype(std::string name, std::string file, ObjectDesc root)
    : name_(std::move(name)), file_(std::move(file)), root_(std::move(root)) {
  // Both start from 0, not from the members' defaults of 1, because measure counts the root
  // itself. A root with two children, one of which has a child, gives height 3 and 4 objects.
  height_ = 0;
  objectCount_ = 0;
  measure(root_, 1, height_, objectCount_);
}

namespace {
// A reference or binding field whose targets may not exist yet. `value` points into the
// description, which must therefore stay in place until the build returns.
struct RefFix {
  Object* owner;
  Component* component;
  const FieldValue* value;
};

std::unique_ptr<Object> buildObject(World& world, const ObjectDesc& d, std::vector<RefFix>& fixes) {
  auto o = std::make_unique<Object>(world, d.name);
  o->setTag(d.tag);
  o->setActive(d.active);
  o->setLocalPosition(d.position);
  o->setLocalRotation(d.rotation);
  o->setLocalScale(d.scale);
  for (const ComponentDesc& cd : d.components) {
    Component& c = o->addComponent(cd.type->create(), cd.type);
    for (const FieldValue& v : cd.values) {
      const FieldInfo& f = *v.field;
      // The setter a field has tells its kind. Values and templates need no other object and are
      // set at once; references wait in `fixes`.
      if (f.setValue) {
        f.setValue(c, v.value);
      } else if (f.setTemplate) {
        f.setTemplate(c, v.templ);
      } else if (f.setBindings) {
        fixes.push_back({o.get(), &c, &v});
      } else if (f.setReference) {
        if (v.target) {
          fixes.push_back({o.get(), &c, &v});
        } else {
          // A null reference needs no lookup, so every reference queued in `fixes` has a target.
          f.setReference(c, nullptr);
        }
      }
    }
  }
  for (const ObjectDesc& child : d.children) o->adopt(buildObject(world, child, fixes));
  return o;
}

std::vector<std::unique_ptr<Object>> build(World& world,
                                           const std::vector<const ObjectDesc*>& descs) {
  std::vector<RefFix> fixes;
  std::vector<std::unique_ptr<Object>> roots;
  for (const ObjectDesc* d : descs) roots.push_back(buildObject(world, *d, fixes));
  // Walks up, then down. With up = 1 and down = {2}, it goes to the parent and then to its third
  // child. From a scene root, up = 1 leaves no node, so down = {0, 3} means the fourth child of
  // the first root. This relies on the roots being still detached, and on `down` not being empty
  // in that case.
  auto find = [&](Object* from, const RefTarget& t) {
    Object* node = from;
    for (int up = t.up; up > 0 && node; --up) node = node->parent();
    std::size_t k = 0;
    if (!node) {  // above the roots: a scene-wide path
      node = roots[static_cast<std::size_t>(t.down[0])].get();
      k = 1;
    }
    for (; k < t.down.size(); ++k) node = &node->child(static_cast<std::size_t>(t.down[k]));
    return node;
  };
  for (const RefFix& fix : fixes) {
    const FieldValue& v = *fix.value;
    if (!v.field->setBindings) {
      v.field->setReference(*fix.component, find(fix.owner, *v.target));
      continue;
    }
    Bindings bindings;
    for (const BindingDesc& d : v.bindings) {
      Binding b;
      b.object = find(fix.owner, *d.target);
      b.type = d.type;
      b.op = d.op;
      b.arg = d.arg;
      // Without an argument target, argObject keeps its initial value.
      if (d.argTarget) b.argObject = find(fix.owner, *d.argTarget);
      bindings.push_back(std::move(b));
    }
    v.field->setBindings(*fix.component, std::move(bindings));
  }
  return roots;
}
}  // namespace

std::unique_ptr<Object> Prototype::build(World& world) const {
  return std::move(bs::build(world, {&root_}).front());
}

std::vector<std::unique_ptr<Object>> buildTrees(World& world, const std::vector<ObjectDesc>& roots,
                                                bool /*sceneScope*/) {
  std::vector<const ObjectDesc*> descs;
  for (const auto& r : roots) descs.push_back(&r);
  return build(world, descs);
}

// templatesShown_ is computed from dir_, so dir_ must stay declared before it.
AssetLibrary::AssetLibrary(const TypeRegistry& types, std::filesystem::path dir)
    : types_(types), dir_(std::move(dir)), templatesShown_(displayPath(dir_ / "templates") + "/") {}

// Works on bytes and accepts ASCII only: "boss 2" passes, while "a/b", "a..b", ".x" and an
// accented letter fail.
bool AssetLibrary::isSafeName(std::string_view name) {
  if (name.empty() || name.size() > 128 || name.find("..") != std::string_view::npos) return false;
  for (char ch : name) {
    const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                    (ch >= '0' && ch <= '9') || ch == '_' || ch == '-' || ch == '.' || ch == ' ';
    if (!ok) return false;
  }
  return name.front() != '.' && name.front() != ' ';
}

std::string AssetLibrary::displayPath(const std::filesystem::path& path) const {
  return shownRelative(path, dir_);
}

bool AssetLibrary::hasTemplate(const std::string& name) const {
  if (templates_.count(name)) return true;
  if (dir_.empty()) return false;  // a world without shipped data
  // With an error code, a file system failure counts as "no such file" instead of throwing.
  std::error_code ec;
  return isSafeName(name) &&
         std::filesystem::is_regular_file(dir_ / "templates" / (name + ".json"), ec);
}

std::shared_ptr<const Prototype> AssetLibrary::getTemplate(const std::string& name) {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second;
  const auto path = dir_ / "templates" / (name + ".json");
  // A safe name is one plain part of a path: it needs no lexical work of its own.
  const std::string shown = isSafeName(name) ? templatesShown_ + name + ".json" : displayPath(path);
  if (!isSafeName(name)) throw LoadError(shown, "", "not a template name");
  // A template enters templates_ only once compiled. If A contains B and B contains A, loading_
  // holds A and B when A is requested again, and the cycle ends here instead of recursing without
  // end.
  if (std::find(loading_.begin(), loading_.end(), name) != loading_.end()) {
    throw LoadError(shown, "", "template \"" + name + "\" contains itself");
  }
  if (dir_.empty()) throw LoadError(shown, "", "file not found: this world has no shipped data");
  const DataFile file = readDataFile(path, shown);
  return compileTemplate(file.json, name, shown, &file.componentOrder);
}

std::shared_ptr<const Prototype> AssetLibrary::compileTemplate(const Json& root,
                                                               const std::string& name,
                                                               const std::string& file,
                                                               const ComponentOrder* order) {
  loading_.push_back(name);
  // Removes the name on exceptions too; a name left behind would make the next attempt report a
  // template that contains itself.
  struct Pop {
    std::vector<std::string>& v;
    ~Pop() { v.pop_back(); }
  } pop{loading_};
  auto proto =
      std::make_shared<const Prototype>(name, file, compileTemplateFile(*this, root, file, order));
  templates_[name] = proto;
  return proto;
}

void AssetLibrary::shareTemplates(const AssetLibrary& from) {
  // Paths are compared as written, so "assets" and "./assets" count as different folders.
  if (from.dir_ != dir_) throw std::logic_error("templates are shared only over the same folder");
  templates_.insert(from.templates_.begin(), from.templates_.end());
}

const Json* AssetLibrary::style(const std::string& name) {
  if (!styles_) {
    const auto path = dir_ / "styles.json";
    const std::string shown = displayPath(path);
    if (dir_.empty()) throw LoadError(shown, "", "file not found: this world has no shipped data");
    const Json file = readJson(path, shown);
    if (!file.is_object() || !file.contains("styles") || !file["styles"].is_object() ||
        file.size() != 1) {
      throw LoadError(shown, "", "expected {\"styles\": {NAME: {TYPE: {FIELD: VALUE}}}}");
    }
    for (const auto& [styleName, comps] : file["styles"].items()) {
      const std::string at = "/styles/" + styleName;
      if (!comps.is_object()) throw LoadError(shown, at, "expected an object of component types");
      for (const auto& [typeName, fields] : comps.items()) {
        const std::string tp = at + "/" + typeName;
        const TypeInfo* type = types_.find(typeName);
        if (!type) throw LoadError(shown, tp, "unknown component type \"" + typeName + "\"");
        if (!fields.is_object()) throw LoadError(shown, tp, "expected an object of fields");
        for (const auto& [fieldName, value] : fields.items()) {
          const std::string fp = tp + "/" + fieldName;
          const FieldInfo* f = type->field(fieldName);
          // A field that exists but cannot be set is reported like a missing one.
          if (!f || !f->settable) {
            throw LoadError(shown, fp, "\"" + typeName + "\" has no field \"" + fieldName + "\"");
          }
          if (!f->setValue) throw LoadError(shown, fp, "a style sets plain values only");
          const std::string why = checkFieldValue(*f, value);
          if (!why.empty()) throw LoadError(shown, fp, why);
        }
      }
    }
    // Stored only after every entry has passed, so a bad file is read and checked again at the
    // next call. Returned pointers point into this value.
    styles_ = file["styles"];
  }
  const auto it = styles_->find(name);
  return it == styles_->end() ? nullptr : &*it;
}

std::shared_ptr<const SceneDesc> AssetLibrary::loadScene(const std::string& name) {
  const auto path = dir_ / "scenes" / (name + ".json");
  const std::string shown = displayPath(path);
  if (!isSafeName(name)) throw LoadError(shown, "", "not a scene name");
  if (dir_.empty()) throw LoadError(shown, "", "file not found: this world has no shipped data");
  std::string text = readText(path, shown);
  // The file is read on every load, but unchanged text skips parsing and compiling.
  if (auto it = scenes_.find(name); it != scenes_.end() && it->second.text == text) {
    return it->second.scene;
  }
  const DataFile data = parseDataFile(text, shown);
  auto scene = compileScene(data.json, name, shown, &data.componentOrder);
  // Reached only on success: a failed edit keeps the earlier entry, which serves again if the file
  // returns to its old text. The text is moved last, after parsing has used it.
  scenes_[name] = {std::move(text), scene};
  return scene;
}

std::shared_ptr<const SceneDesc> AssetLibrary::compileScene(const Json& scene,
                                                            const std::string& name,
                                                            const std::string& file,
                                                            const ComponentOrder* order) {
  // The result is not cached here; loadScene stores its own.
  return compileSceneFile(*this, scene, name, file, order);
}

}  // namespace bs
