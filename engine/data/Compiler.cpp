/*
 * Compiles the JSON of one data file into object descriptions: a list of root trees for a scene, a
 * single tree for a template. object() builds a tree from the top down. It starts from a copy of
 * the named template, if there is one, and lays the entry's own properties, overrides and children
 * over it. References between objects cannot be looked up while the tree is still growing, so
 * field() notes them in pending_ and resolve() turns them into targets once the roots are
 * complete. A pending reference finds its owner by child, component and value indices, so until
 * resolve() has run these lists may be appended to but not reordered. The first problem found
 * throws LoadError with its place in the file.
 */
#include "engine/data/Compiler.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/data/JsonPointer.h"

namespace bs {

namespace {

// Where a value sits in its data file, made into text (a JSON pointer) only for a message: each
// level refers to the one above it, which outlives it on the compiler's stack.
class JsonPath {
 public:
  JsonPath() = default;  // the document itself
  // Keeps a view of the key and a pointer to the upper level, so both must outlive this object.
  JsonPath(const JsonPath& up, std::string_view key) : up_(&up), key_(key) {}
  JsonPath(const JsonPath& up, std::size_t index) : up_(&up), index_(index) {}
  // The second element of "objects" gives "/objects/1"; the document itself gives an empty string.
  std::string text() const {
    std::string out;
    appendTo(out);
    return out;
  }

 private:
  // Marks a level reached by key, so that index 0 stays a valid array position.
  static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
  // As deep as the JSON, which is bounded.
  void appendTo(std::string& out) const {
    if (!up_) return;
    // The upper levels are written first, since the pointer reads from the document inwards.
    up_->appendTo(out);
    out += '/';
    if (index_ == kNoIndex) {
      appendPointerPart(out, key_);
    } else {
      out += std::to_string(index_);
    }
  }

  const JsonPath* up_ = nullptr;
  std::string_view key_;
  std::size_t index_ = kNoIndex;
};
JsonPath at(const JsonPath& path, std::string_view key) { return {path, key}; }
JsonPath at(const JsonPath& path, std::size_t index) { return {path, index}; }

// The product applies to a vector from right to left: the turn about z comes first, then x, then
// y. Changing the order would change each pose that turns about more than one axis.
glm::quat eulerToQuat(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                        glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                        glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

// "A/B" gives {"A", "B"}, "A/" gives {"A"}, "/A" gives {"", "A"}, and an empty path gives no
// parts. The parts are views into the text behind `path`, which must outlive them.
std::vector<std::string_view> splitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const auto slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return parts;
}

}  // namespace

// Turns one data file's JSON into checked descriptions.
class Compiler {
 public:
  Compiler(AssetLibrary& library, std::string file, const ComponentOrder* order)
      : lib_(library), file_(std::move(file)), order_(order) {}

  std::shared_ptr<const SceneDesc> scene(const Json& j, const std::string& name) {
    const JsonPath document;
    expectKeys(j, document, {"name", "objects"});
    auto scene = std::make_shared<SceneDesc>();
    // The scene takes the name the caller passes; a "name" in the file is accepted but has no
    // effect here.
    scene->name = name;
    scene->file = file_;
    if (!j.contains("objects")) fail("", "a scene needs \"objects\"");
    const Json& objects = j.at("objects");
    if (!objects.is_array()) fail("/objects", "expected an array of objects");
    const JsonPath objectsPath = at(document, "objects");
    for (std::size_t i = 0; i < objects.size(); ++i) {
      // The owner path of a root is its own index, because the scope of a scene is the list of
      // roots.
      scene->roots.push_back(
          object(objects[i], at(objectsPath, i), {static_cast<int>(i)}, false, 1));
    }
    // Runs after the loop so that an object may refer to a root listed later in the file.
    resolve(scene->roots, true);
    return scene;
  }

  ObjectDesc templateRoot(const Json& j) {
    if (j.is_object() && j.contains("name")) {
      fail("/name", "a template's copies are named after the template; leave the name out");
    }
    std::vector<ObjectDesc> roots;
    // The owner path is empty, because the scope of a template is its root object. The list of one
    // root lets resolve() serve scenes and templates alike.
    roots.push_back(object(j, JsonPath(), {}, true, 1));
    resolve(roots, false);
    return std::move(roots.front());
  }

 private:
  // A reference waiting for resolve(). It holds indices, not pointers, because objects are moved
  // into their parents' lists after their fields are read, and those lists reallocate as they
  // grow.
  struct PendingRef {
    std::vector<int> owner;  // child indices from the scope down to the referring object
    std::size_t component;
    std::size_t value;
    std::string path;
    // Stored as text, since the JsonPath levels it was made from are gone from the stack by the
    // time resolve() runs.
    std::string jsonPath;
    int binding = -1;       // for a Bindings field: which binding
    bool argument = false;  // the binding's object argument rather than its target
  };

  [[noreturn]] void fail(const std::string& jsonPath, const std::string& message) const {
    throw LoadError(file_, jsonPath, message);
  }
  [[noreturn]] void fail(const JsonPath& jp, const std::string& message) const {
    fail(jp.text(), message);
  }

  // Counts the objects the file makes, template copies included, so that nested copies cannot
  // multiply past what any stage needs.
  void count(std::size_t objects, const JsonPath& jp) {
    objects_ += objects;
    if (objects_ > kMaxObjects) {
      fail(jp, "makes more than " + std::to_string(kMaxObjects) + " objects");
    }
  }

  // Refusing unknown keys turns a misspelt key into an error where it would otherwise be ignored
  // without a word.
  void expectKeys(const Json& j, const JsonPath& jp, std::initializer_list<const char*> keys) {
    if (!j.is_object()) fail(jp, "expected a JSON object");
    for (const auto& [key, value] : j.items()) {
      bool known = false;
      for (const char* k : keys) known = known || key == k;
      if (!known) fail(at(jp, key), "unknown key \"" + key + "\"");
    }
  }

  glm::vec3 vec3(const Json& v, const JsonPath& jp) {
    const std::string why = checkFieldValue(FieldKind::Vec3, v);
    // This check comes before the three reads below, which count on an array of three numbers.
    if (!why.empty()) fail(jp, why);
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  }

  // Tag, active flag, transform and components: what both objects and overrides may set.
  void properties(ObjectDesc& d, const Json& j, const JsonPath& jp, const std::vector<int>& owner) {
    // A key that is absent leaves `d` as it is, so a value from the template stays. contains() has
    // to come first: `j` is const, and nlohmann's operator[] on a const object is undefined for a
    // missing key.
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) fail(at(jp, "tag"), "expected a string");
      d.tag = j["tag"].get<std::string>();
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) fail(at(jp, "active"), "expected true or false");
      d.active = j["active"].get<bool>();
    }
    if (j.contains("position")) d.position = vec3(j["position"], at(jp, "position"));
    if (j.contains("rotation")) d.rotation = eulerToQuat(vec3(j["rotation"], at(jp, "rotation")));
    if (j.contains("scale")) d.scale = vec3(j["scale"], at(jp, "scale"));
    // Comes before the style, which can set fields only on components the object already has.
    if (j.contains("components")) components(d, j["components"], at(jp, "components"), owner);
    if (j.contains("style")) style(d, j, at(jp, "style"), owner);
  }

  // The style's values for the fields the entry `j` does not set itself, on components the
  // object has (from its template or its own entry).
  void style(ObjectDesc& d, const Json& j, const JsonPath& jp, const std::vector<int>& owner) {
    if (!j["style"].is_string()) fail(jp, "expected a style name");
    const std::string name = j["style"].get<std::string>();
    const Json* style = lib_.style(name);
    if (!style) fail(jp, "unknown style \"" + name + "\"");
    // Just the entry that names the style shields its fields. A value from the template is
    // replaced by the style, while one written beside "style" in this entry is kept.
    const Json* own = j.contains("components") ? &j["components"] : nullptr;
    for (const auto& [typeName, fields] : style->items()) {
      const TypeInfo* type = lib_.types().find(typeName);
      std::size_t ci = 0;
      while (ci < d.components.size() && d.components[ci].type != type) ++ci;
      // Unlike components(), a style does not add a component that is missing; it is refused.
      if (ci == d.components.size()) {
        fail(jp, "style \"" + name + "\" sets \"" + typeName + "\", which the object lacks");
      }
      const Json* ownFields = own && own->contains(typeName) ? &(*own)[typeName] : nullptr;
      for (const auto& [fieldName, value] : fields.items()) {
        if (ownFields && ownFields->contains(fieldName)) continue;
        // Passes the place of the "style" key, so a bad value in the style is reported where this
        // file uses it.
        field(d.components[ci], ci, fieldName, value, jp, owner);
      }
    }
  }

  void components(ObjectDesc& d, const Json& comps, const JsonPath& jp,
                  const std::vector<int>& owner) {
    if (!comps.is_object()) fail(jp, "expected an object of component types");
    // The file's order where it has one (one type has only one order).
    const std::vector<std::string>* listed = nullptr;
    // The order is looked up by the pointer text CheckedSax noted it under, so both must spell
    // paths alike. With fewer than two components there is nothing to order, and the text is not
    // built.
    if (order_ && comps.size() > 1) {
      const auto it = order_->find(jp.text());
      // The noted order is used only if it names exactly the keys at hand; otherwise the loop
      // below could skip a component or ask for one that is not there.
      if (it != order_->end() && it->second.size() == comps.size() &&
          std::all_of(it->second.begin(), it->second.end(),
                      [&](const std::string& name) { return comps.contains(name); })) {
        listed = &it->second;
      }
    }
    std::vector<std::string> byName;
    if (!listed) {
      for (const auto& item : comps.items()) byName.push_back(item.key());
      listed = &byName;
    }
    for (const std::string& typeName : *listed) {
      const Json& fields = comps.at(typeName);
      const JsonPath tp = at(jp, typeName);
      const TypeInfo* type = lib_.types().find(typeName);
      if (!type) fail(tp, "unknown component type \"" + typeName + "\"");
      if (!fields.is_object()) fail(tp, "expected an object of fields");
      std::size_t ci = 0;
      while (ci < d.components.size() && d.components[ci].type != type) ++ci;
      // A component the template brought keeps its place and has its fields merged; a new type
      // goes to the end. With A and B from the template and C, A in the entry, the result is A, B,
      // C.
      if (ci == d.components.size()) d.components.push_back({type, {}});
      for (const auto& [fieldName, value] : fields.items()) {
        field(d.components[ci], ci, fieldName, value, at(tp, fieldName), owner);
      }
    }
  }

  void field(ComponentDesc& comp, std::size_t ci, const std::string& name, const Json& value,
             const JsonPath& jp, const std::vector<int>& owner) {
    const FieldInfo* f = comp.type->field(name);
    if (!f) fail(jp, "\"" + comp.type->name() + "\" has no field \"" + name + "\"");
    if (!f->settable) fail(jp, "\"" + name + "\" is state that the data cannot set");
    // The reads below take the shape of the value for granted, such as the "type", "op" and
    // "object" strings of a binding, so this check must stay ahead of them.
    const std::string why = checkFieldValue(*f, value);
    if (!why.empty()) fail(jp, why);
    FieldValue v;
    v.field = f;
    // Held back until the field's index is known. Put into pending_ at once, they would also be
    // open to the erase below, which clears the references of this very field.
    std::vector<PendingRef> refs;
    if (f->kind == FieldKind::Template) {
      // A null leaves `templ` unset, which also clears a template that an earlier layer chose.
      if (!value.is_null()) v.templ = templateNamed(value.get<std::string>(), jp);
    } else if (f->kind == FieldKind::Bindings) {
      for (std::size_t b = 0; b < value.size(); ++b) {
        const Json& entry = value[b];
        const JsonPath bp = at(jp, b);
        BindingDesc desc;
        desc.type = lib_.types().find(entry["type"].get<std::string>());
        if (!desc.type) fail(at(bp, "type"), "unknown component type " + entry["type"].dump());
        desc.op = desc.type->operation(entry["op"].get<std::string>());
        if (!desc.op) {
          fail(at(bp, "op"),
               "\"" + desc.type->name() + "\" has no operation " + entry["op"].dump());
        }
        // A missing "arg" reads as null, so leaving it out and writing null mean the same.
        const Json arg = entry.value("arg", Json());
        if (desc.op->arg == ArgKind::Object) {
          if (!arg.is_string() && !arg.is_null())
            fail(at(bp, "arg"), "expected an object path or null");
          if (arg.is_string()) {
            // The 0 holds the place of the value index, which is filled in at the end of this
            // method.
            refs.push_back({owner, ci, 0, arg.get<std::string>(), at(bp, "arg").text(),
                            static_cast<int>(b), true});
          }
        } else if (!jsonToArg(desc.op->arg, arg, desc.arg)) {
          const char* want = argKindName(desc.op->arg);
          fail(at(bp, "arg"), "\"" + desc.op->name + "\" takes " +
                                  (want ? std::string("a ") + want : std::string("no argument")));
        }
        // Every binding needs a target object, while an object argument may be null and then
        // leaves nothing to resolve.
        refs.push_back({owner, ci, 0, entry["object"].get<std::string>(), at(bp, "object").text(),
                        static_cast<int>(b), false});
        v.bindings.push_back(std::move(desc));
      }
    } else if (f->kind != FieldKind::Object && f->kind != FieldKind::Component) {
      // Plain values are kept as JSON. For Object and Component fields the path goes to pending_
      // instead, and resolve() fills in `target`.
      v.value = value;
    }
    // Looks for a value this component already has for the field, so that a field appears at most
    // once in `values`.
    std::size_t vi = 0;
    while (vi < comp.values.size() && comp.values[vi].field != f) ++vi;
    if (vi == comp.values.size()) {
      comp.values.push_back(std::move(v));
    } else {
      // The old value is replaced whole, not merged: a list of one binding laid over a list of
      // three leaves one.
      comp.values[vi] = std::move(v);
      // Drop a reference that an earlier layer (a template) left pending for this field. Only a
      // field set before can have one: searching for every field made loading quadratic.
      std::erase_if(pending_, [&](const PendingRef& p) {
        // One file can set a field twice, in an object's "components" and again in its override
        // for the path "". Both have the same three indices, and a reference left from the first
        // would be resolved into the second value, even if that is null.
        return p.owner == owner && p.component == ci && p.value == vi;
      });
    }
    // A null adds no reference, and the fresh FieldValue has no target, so null clears what a
    // template set.
    if ((f->kind == FieldKind::Object || f->kind == FieldKind::Component) && value.is_string()) {
      pending_.push_back({owner, ci, vi, value.get<std::string>(), jp.text()});
    }
    for (PendingRef& r : refs) {
      r.value = vi;
      pending_.push_back(std::move(r));
    }
  }

  // The form of the name is checked before the library is asked for it. `jp` is the place that
  // names the template, so errors point at the use.
  std::shared_ptr<const Prototype> templateNamed(const std::string& name, const JsonPath& jp) {
    if (!AssetLibrary::isSafeName(name)) fail(jp, "\"" + name + "\" is not a template name");
    // Caught here rather than in getTemplate, so the error points at the nesting that loops.
    if (std::find(lib_.loading_.begin(), lib_.loading_.end(), name) != lib_.loading_.end()) {
      fail(jp, "template \"" + name + "\" contains itself");
    }
    if (!lib_.hasTemplate(name)) fail(jp, "unknown template \"" + name + "\"");
    return lib_.getTemplate(name);
  }

  // `level` counts from 1 at the roots; a copy of a template takes its levels from there.
  ObjectDesc object(const Json& j, const JsonPath& jp, std::vector<int> owner, bool templateRoot,
                    int level) {
    if (!j.is_object()) fail(jp, "expected a JSON object");
    // Checked on entry, before any deeper call, so this limit also bounds the recursion through
    // "children".
    if (level > kMaxObjectDepth) {
      fail(jp, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    }
    ObjectDesc d;
    if (j.contains("template")) {
      expectKeys(j, jp,
                 {"template", "name", "tag", "active", "position", "rotation", "scale",
                  "components", "style", "children", "overrides"});
      if (!j["template"].is_string()) fail(at(jp, "template"), "expected a template name");
      auto proto = templateNamed(j["template"].get<std::string>(), at(jp, "template"));
      // The copy's root takes up `level` itself, hence the minus 1: a template of height 4 placed
      // at level 3 reaches level 3 - 1 + 4 = 6.
      if (level - 1 + proto->height() > kMaxObjectDepth) {
        fail(at(jp, "template"), "the copy of \"" + proto->name() +
                                     "\" nests objects deeper than " +
                                     std::to_string(kMaxObjectDepth) + " levels");
      }
      // Counted before the copy is made, so a file that goes past the limit is refused before that
      // memory is spent.
      count(proto->objectCount(), jp);
      // A full copy: the prototype is shared and const, and what follows changes just this object.
      d = proto->root();
      d.name = proto->name();
    } else {
      // "overrides" is not in this list, as there is no copied tree for its paths to lead into.
      expectKeys(j, jp,
                 {"name", "tag", "active", "position", "rotation", "scale", "components", "style",
                  "children"});
      if (!templateRoot && !j.contains("name")) fail(jp, "an object needs a \"name\"");
      count(1, jp);
    }
    if (j.contains("name")) {
      if (!j["name"].is_string() || j["name"].get<std::string>().empty())
        fail(at(jp, "name"), "expected a non-empty string");
      d.name = j["name"].get<std::string>();
    }
    properties(d, j, jp, owner);
    // Runs after the entry's own properties, so an override for the path "" wins over them, and
    // before "children", so its paths reach the template's children but not those added here.
    if (j.contains("overrides")) overrides(d, j["overrides"], at(jp, "overrides"), owner);
    if (j.contains("children")) {
      const Json& children = j["children"];
      if (!children.is_array()) fail(at(jp, "children"), "expected an array of objects");
      for (std::size_t i = 0; i < children.size(); ++i) {
        std::vector<int> childOwner = owner;
        // The index in the finished tree, which differs from the one in the JSON when the template
        // has children: with two of those, children[0] of the entry becomes child 2.
        childOwner.push_back(static_cast<int>(d.children.size()));
        // The paths made by at() are temporaries that live until this whole statement ends, which
        // covers the recursive call that refers to them.
        d.children.push_back(
            object(children[i], at(at(jp, "children"), i), childOwner, false, level + 1));
      }
    }
    return d;
  }

  // {"Path/Inside": {"active": false, "components": {...}}, "": {...the copy's root...}}
  void overrides(ObjectDesc& d, const Json& j, const JsonPath& jp, const std::vector<int>& owner) {
    if (!j.is_object()) fail(jp, "expected an object of paths inside the template");
    for (const auto& [path, props] : j.items()) {
      const JsonPath op = at(jp, path);
      ObjectDesc* node = &d;
      // Grows with the walk, so that references set by an override belong to the inner object.
      // From owner {3}, "Arm/Hand" with Arm as child 1 and Hand as child 0 gives {3, 1, 0}.
      std::vector<int> nodeOwner = owner;
      // The path "" has no parts, so `node` stays at the root of the copy.
      for (std::string_view part : splitPath(path)) {
        ObjectDesc* next = nullptr;
        for (std::size_t i = 0; i < node->children.size(); ++i) {
          // Among siblings of the same name the first one is taken, as in resolve().
          if (node->children[i].name == part) {
            next = &node->children[i];
            nodeOwner.push_back(static_cast<int>(i));
            break;
          }
        }
        if (!next) fail(op, "no object \"" + path + "\" in template \"" + d.name + "\"");
        node = next;
      }
      // "name", "children" and "template" are refused here, so an override cannot change the shape
      // of the copy or the names that other paths rely on.
      expectKeys(props, op,
                 {"tag", "active", "position", "rotation", "scale", "components", "style"});
      properties(*node, props, op, nodeOwner);
    }
  }

  // In a scene the first part of a path names a root; in a template the path starts below its
  // root. Throws at the first reference that leads nowhere or to an object without the component
  // it needs.
  void resolve(std::vector<ObjectDesc>& roots, bool sceneScope) {
    for (const PendingRef& p : pending_) {
      RefTarget target;
      // Targets are relative: so many levels up from the owner to the scope, then down by child
      // indices. In a scene, owner {0, 1} referring to "B/C", with B as root 2 and C as its child
      // 0, gives up 2 and down {2, 0}.
      target.up = static_cast<int>(p.owner.size());
      const ObjectDesc* node = nullptr;
      std::vector<std::string_view> parts = splitPath(p.path);
      std::size_t k = 0;
      if (sceneScope) {
        // A scene has no object of its own for an empty path to mean, whereas in a template it
        // means the root.
        if (parts.empty()) fail(p.jsonPath, "empty object path");
        for (std::size_t i = 0; i < roots.size() && !node; ++i) {
          if (roots[i].name == parts[0]) {
            node = &roots[i];
            target.down.push_back(static_cast<int>(i));
          }
        }
        k = 1;
      } else {
        node = &roots[0];
        // "." is the template's root, so "./A" and "A" lead to the same object. Further on in a
        // path "." is an ordinary name.
        if (!parts.empty() && parts[0] == ".") k = 1;
      }
      for (; node && k < parts.size(); ++k) {
        const ObjectDesc* next = nullptr;
        for (std::size_t i = 0; i < node->children.size() && !next; ++i) {
          if (node->children[i].name == parts[k]) {
            next = &node->children[i];
            target.down.push_back(static_cast<int>(i));
          }
        }
        // Null when no child has that name, which ends the loop and leads to the error below.
        node = next;
      }
      if (!node) fail(p.jsonPath, "no object \"" + p.path + "\" to refer to");
      // Find the referring component again on the final tree.
      ObjectDesc* owner = sceneScope ? &roots[static_cast<std::size_t>(p.owner[0])] : &roots[0];
      // In a scene the first index has already picked the root above, so the walk starts at the
      // second.
      for (std::size_t i = sceneScope ? 1 : 0; i < p.owner.size(); ++i) {
        owner = &owner->children[static_cast<std::size_t>(p.owner[i])];
      }
      FieldValue& v = owner->components[p.component].values[p.value];
      if (p.binding >= 0) {
        BindingDesc& b = v.bindings[static_cast<std::size_t>(p.binding)];
        // An object argument can be any object; the component check below is for the target the
        // operation is called on.
        if (p.argument) {
          b.argTarget = std::move(target);
          continue;
        }
        bool found = false;
        // The type has to be the very one the binding names, since the operation was looked up on
        // it.
        for (const auto& c : node->components) found = found || c.type == b.type;
        if (!found) {
          fail(p.jsonPath, "object \"" + p.path + "\" has no \"" + b.type->name() + "\" to call");
        }
        b.target = std::move(target);
        continue;
      }
      // Here the field itself decides, through accepts(), which component types will do, and one
      // match is enough. A plain Object field skips this check.
      if (v.field->kind == FieldKind::Component) {
        bool found = false;
        for (const auto& c : node->components)
          found = found || v.field->accepts(c.type->prototype());
        if (!found) {
          fail(p.jsonPath, "object \"" + p.path + "\" has no component that \"" + v.field->name +
                               "\" can refer to (" + v.field->typeName + ")");
        }
      }
      v.target = std::move(target);
    }
    pending_.clear();
  }

  AssetLibrary& lib_;
  std::string file_;
  const ComponentOrder* order_;  // may be null
  // Filled by field() and emptied by resolve(), with paths that share one scope; hence a Compiler
  // serves one file.
  std::vector<PendingRef> pending_;
  // Running total for this file, raised by count() and not lowered again.
  std::size_t objects_ = 0;
};

// A new Compiler for each call, so no pending reference or object count carries over from another
// file. It keeps a reference to the library and the pointer to the order, which have to last only
// as long as the call.
std::shared_ptr<const SceneDesc> compileSceneFile(AssetLibrary& library, const Json& scene,
                                                  const std::string& name, const std::string& file,
                                                  const ComponentOrder* order) {
  return Compiler(library, file, order).scene(scene, name);
}

ObjectDesc compileTemplateFile(AssetLibrary& library, const Json& root, const std::string& file,
                               const ComponentOrder* order) {
  return Compiler(library, file, order).templateRoot(root);
}

}  // namespace bs
