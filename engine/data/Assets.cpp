#include "engine/data/Assets.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/detail/input/json_sax.hpp>

#include "engine/core/World.h"
#include "engine/services/FileText.h"

namespace bs {

LoadError::LoadError(std::string file, std::string jsonPath, const std::string& message)
    : std::runtime_error(file + ": " + (jsonPath.empty() ? "" : jsonPath + ": ") + message),
      file_(std::move(file)),
      jsonPath_(std::move(jsonPath)) {}

namespace {

void appendPointerPart(std::string& out, std::string_view key) {
  for (char ch : key) {
    if (ch == '~') {
      out += "~0";
    } else if (ch == '/') {
      out += "~1";
    } else {
      out += ch;
    }
  }
}

std::string pointerPart(std::string_view key) {
  std::string out;
  appendPointerPart(out, key);
  return out;
}

std::string at(const std::string& path, std::string_view key) {
  return path + "/" + pointerPart(key);
}
std::string at(const std::string& path, std::size_t index) {
  return path + "/" + std::to_string(index);
}

// Where a value sits in its data file, made into text (a JSON pointer) only for a message: each
// level refers to the one above it, which outlives it on the compiler's stack.
class JsonPath {
 public:
  JsonPath() = default;  // the document itself
  JsonPath(const JsonPath& up, std::string_view key) : up_(&up), key_(key) {}
  JsonPath(const JsonPath& up, std::size_t index) : up_(&up), index_(index) {}
  std::string text() const {
    std::string out;
    appendTo(out);
    return out;
  }

 private:
  static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
  // As deep as the JSON, which is bounded.
  void appendTo(std::string& out) const {
    if (!up_) return;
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

glm::quat eulerToQuat(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                        glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                        glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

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

// Builds the document in one pass, and on the way refuses what nlohmann's own parser lets
// through or reports badly: nesting past kMaxJsonDepth, a key given twice in one object (the
// later would silently win), and a number out of range (an error without a place). Given an
// order, it also notes the order in which every "components" object lists its keys (the
// document's objects keep their keys sorted).
class CheckedSax {
 public:
  CheckedSax(Json& result, const std::string& file, ComponentOrder* order)
      : root_(result), file_(file), order_(order) {}

  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(Json::number_integer_t v) { return put(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return put(v); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return put(v); }
  bool string(Json::string_t& v) { return put(std::move(v)); }
  bool binary(Json::binary_t& v) { return put(std::move(v)); }
  bool start_object(std::size_t) { return open(false); }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(true); }
  bool end_array() { return close(); }
  bool key(Json::string_t& k) {
    Level& level = levels_.back();
    // try_emplace leaves the key as it is when it is there already.
    auto [it, added] = level.value->get_ref<Json::object_t&>().try_emplace(std::move(k));
    if (!added) throw LoadError(file_, where(), "bad JSON: the key \"" + k + "\" is given twice");
    level.key = &it->first;
    element_ = &it->second;
    if (level.listed) level.listed->push_back(it->first);
    return true;
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    if (e.id == 406) throw LoadError(file_, where(true), std::string("bad JSON: ") + e.what());
    throw LoadError(file_, "", std::string("bad JSON: ") + e.what());
  }

 private:
  struct Level {
    Json* value = nullptr;                       // the array or object being read
    std::size_t count = 0;                       // values seen in an array
    const std::string* key = nullptr;            // the last key of an object
    std::vector<std::string>* listed = nullptr;  // where a "components" object's keys go
    bool inListed = false;                       // inside a "components" object already noted
  };

  // Places a value: the document itself, the next element of an array, or the value of the
  // object's last key.
  template <class V>
  Json* put(V&& v) {
    if (levels_.empty()) {
      root_ = Json(std::forward<V>(v));
      return &root_;
    }
    Level& level = levels_.back();
    if (level.value->is_array()) {
      ++level.count;
      auto& array = level.value->get_ref<Json::array_t&>();
      array.emplace_back(std::forward<V>(v));
      return &array.back();
    }
    *element_ = Json(std::forward<V>(v));
    return element_;
  }
  bool open(bool array) {
    if (levels_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
      if (!levels_.empty() && levels_.back().value->is_array()) ++levels_.back().count;
      throw LoadError(file_, where(),
                      "bad JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    Level level;
    if (!levels_.empty()) {
      const Level& parent = levels_.back();
      level.inListed = parent.inListed || parent.listed;
      if (order_ && !array && !level.inListed && !parent.value->is_array() && parent.key &&
          *parent.key == "components") {
        level.listed = &(*order_)[where()];
      }
    }
    level.value = put(array ? Json::value_t::array : Json::value_t::object);
    levels_.push_back(level);
    return true;
  }
  bool close() {
    levels_.pop_back();
    return true;
  }
  // The JSON path of the value being read; `next` when that value has not started yet (the
  // lexer failed on it).
  std::string where(bool next = false) const {
    std::string path;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
      const Level& l = levels_[i];
      const bool innermost = i + 1 == levels_.size();
      if (l.value->is_array()) {
        path = at(path, next && innermost ? l.count : (l.count == 0 ? 0 : l.count - 1));
      } else {
        path = at(path, l.key ? std::string_view(*l.key) : std::string_view());
      }
    }
    return path;
  }

  Json& root_;
  const std::string& file_;
  ComponentOrder* order_;  // may be null
  std::vector<Level> levels_;
  Json* element_ = nullptr;  // where an object's next value goes
};

// Reads JSON text into a CheckedSax, sending the events nlohmann's parser would send, for text
// made only of what that parser surely reads in the same way: plain ASCII strings with simple
// escapes, numbers its lexer would give the same value, comments and whitespace. Anything else,
// and every syntax error, it gives up on (Unsure), and the text is read again from its start by
// nlohmann's parser, so that what bad JSON is told is always what that parser tells.
class QuickReader {
 public:
  struct Unsure {};

  QuickReader(std::string_view text, CheckedSax& sax)
      : p_(text.data()), end_(text.data() + text.size()), sax_(sax) {}

  void read() {
    std::vector<bool> arrays;  // the open containers, innermost last: array or object
    space();
    for (;;) {
      value(arrays);
      // After a value: a separator, or the end of its container (and perhaps more).
      for (;;) {
        space();
        if (arrays.empty()) {
          if (p_ != end_) unsure();
          return;
        }
        const char c = peek();
        if (c == ',') {
          ++p_;
          space();
          if (!arrays.back()) member();
          break;
        }
        if (c != (arrays.back() ? ']' : '}')) unsure();
        ++p_;
        if (arrays.back()) {
          sax_.end_array();
        } else {
          sax_.end_object();
        }
        arrays.pop_back();
      }
    }
  }

 private:
  [[noreturn]] static void unsure() { throw Unsure{}; }
  char peek() const { return p_ < end_ ? *p_ : '\0'; }
  static bool digit(char c) { return c >= '0' && c <= '9'; }

  // A value, or the opening of a container and what comes before its first value.
  void value(std::vector<bool>& arrays) {
    for (;;) {
      const char c = peek();
      if (c == '{' || c == '[') {
        const bool array = c == '[';
        ++p_;
        if (array) {
          sax_.start_array(static_cast<std::size_t>(-1));
        } else {
          sax_.start_object(static_cast<std::size_t>(-1));
        }
        space();
        if (peek() == (array ? ']' : '}')) {
          ++p_;
          if (array) {
            sax_.end_array();
          } else {
            sax_.end_object();
          }
          return;
        }
        arrays.push_back(array);
        if (!array) member();
        continue;
      }
      if (c == '"') {
        std::string v = string();
        sax_.string(v);
      } else if (c == 't') {
        literal("true");
        sax_.boolean(true);
      } else if (c == 'f') {
        literal("false");
        sax_.boolean(false);
      } else if (c == 'n') {
        literal("null");
        sax_.null();
      } else if (c == '-' || digit(c)) {
        number();
      } else {
        unsure();
      }
      return;
    }
  }

  // A key and its colon, up to the member's value.
  void member() {
    if (peek() != '"') unsure();
    std::string key = string();
    sax_.key(key);
    space();
    if (peek() != ':') unsure();
    ++p_;
    space();
  }

  void literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::string_view(p_, word.size()) != word) {
      unsure();
    }
    p_ += word.size();
  }

  std::string string() {
    ++p_;  // the opening quote
    std::string out;
    const char* run = p_;
    for (;;) {
      if (p_ >= end_) unsure();
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(run, p_);
        ++p_;
        return out;
      }
      if (c == '\\') {
        out.append(run, p_);
        if (++p_ >= end_) unsure();
        switch (*p_) {
          case '"':
            out += '"';
            break;
          case '\\':
            out += '\\';
            break;
          case '/':
            out += '/';
            break;
          case 'b':
            out += '\b';
            break;
          case 'f':
            out += '\f';
            break;
          case 'n':
            out += '\n';
            break;
          case 'r':
            out += '\r';
            break;
          case 't':
            out += '\t';
            break;
          default:
            unsure();  // \u and anything else
        }
        run = ++p_;
        continue;
      }
      if (c < 0x20 || c >= 0x7F) unsure();
      ++p_;
    }
  }

  void number() {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (peek() == '0') {
      ++p_;
    } else if (digit(peek())) {
      while (digit(peek())) ++p_;
    } else {
      unsure();
    }
    bool integer = true;
    if (peek() == '.') {
      ++p_;
      if (!digit(peek())) unsure();
      while (digit(peek())) ++p_;
      integer = false;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++p_;
      if (peek() == '+' || peek() == '-') ++p_;
      if (!digit(peek())) unsure();
      while (digit(peek())) ++p_;
      integer = false;
    }
    // The same value as nlohmann's lexer gives (which converts with strtoull, strtoll and
    // strtod, each exact as from_chars is); a number out of its kind's range is left to it (it
    // makes a float of a long integer, and refuses a float past a double).
    std::from_chars_result made{};
    if (integer && negative) {
      std::int64_t v = 0;
      made = std::from_chars(start, p_, v);
      if (made.ec == std::errc() && made.ptr == p_) {
        sax_.number_integer(v);
        return;
      }
    } else if (integer) {
      std::uint64_t v = 0;
      made = std::from_chars(start, p_, v);
      if (made.ec == std::errc() && made.ptr == p_) {
        sax_.number_unsigned(v);
        return;
      }
    } else {
      double v = 0;
      made = std::from_chars(start, p_, v);
      static const Json::string_t kUnused;
      if (made.ec == std::errc() && made.ptr == p_ && std::isfinite(v)) {
        sax_.number_float(v, kUnused);
        return;
      }
    }
    unsure();
  }

  // Whitespace and comments.
  void space() {
    for (;;) {
      while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
      if (peek() != '/') return;
      if (end_ - p_ < 2) unsure();
      if (p_[1] == '/') {
        for (p_ += 2; p_ < end_ && *p_ != '\n' && *p_ != '\r'; ++p_) {
          if (!commentByte(*p_)) unsure();
        }
      } else if (p_[1] == '*') {
        for (p_ += 2;; ++p_) {
          if (end_ - p_ < 2) unsure();
          if (p_[0] == '*' && p_[1] == '/') break;
          if (!commentByte(*p_) && *p_ != '\n' && *p_ != '\r') unsure();
        }
        p_ += 2;
      } else {
        unsure();
      }
    }
  }
  static bool commentByte(char c) { return (c >= 0x20 && c < 0x7F) || c == '\t'; }

  const char* p_;
  const char* end_;
  CheckedSax& sax_;
};

}  // namespace

std::string shownRelative(const std::filesystem::path& path,
                          const std::filesystem::path& assetsDir) {
  // Lexically, so that a link shows as itself rather than as what it points at.
  auto dir = assetsDir.lexically_normal();
  if (!dir.has_filename()) dir = dir.parent_path();  // "assets/" is "assets"
  const auto base = dir.parent_path();
  const auto rel = path.lexically_normal().lexically_relative(base.empty() ? "." : base);
  return rel.empty() ? path.generic_string() : rel.generic_string();
}

int jsonDepth(const Json& value) {
  int deepest = 0;
  std::vector<std::pair<const Json*, int>> todo{{&value, 0}};
  while (!todo.empty()) {
    const auto [v, depth] = todo.back();
    todo.pop_back();
    if (!v->is_structured()) continue;
    deepest = std::max(deepest, depth + 1);
    for (const Json& child : *v) todo.emplace_back(&child, depth + 1);
  }
  return deepest;
}

// Turns one data file's JSON into checked descriptions.
class Compiler {
 public:
  Compiler(AssetLibrary& library, std::string file, const ComponentOrder* order)
      : lib_(library), file_(std::move(file)), order_(order) {}

  std::shared_ptr<const SceneDesc> scene(const Json& j, const std::string& name) {
    const JsonPath document;
    expectKeys(j, document, {"name", "objects"});
    auto scene = std::make_shared<SceneDesc>();
    scene->name = name;
    scene->file = file_;
    if (!j.contains("objects")) fail("", "a scene needs \"objects\"");
    const Json& objects = j.at("objects");
    if (!objects.is_array()) fail("/objects", "expected an array of objects");
    const JsonPath objectsPath = at(document, "objects");
    for (std::size_t i = 0; i < objects.size(); ++i) {
      scene->roots.push_back(
          object(objects[i], at(objectsPath, i), {static_cast<int>(i)}, false, 1));
    }
    resolve(scene->roots, true);
    return scene;
  }

  ObjectDesc templateRoot(const Json& j) {
    if (j.is_object() && j.contains("name")) {
      fail("/name", "a template's copies are named after the template; leave the name out");
    }
    std::vector<ObjectDesc> roots;
    roots.push_back(object(j, JsonPath(), {}, true, 1));
    resolve(roots, false);
    return std::move(roots.front());
  }

 private:
  struct PendingRef {
    std::vector<int> owner;  // child indices from the scope down to the referring object
    std::size_t component;
    std::size_t value;
    std::string path;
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
    if (!why.empty()) fail(jp, why);
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  }

  // Tag, active flag, transform and components: what both objects and overrides may set.
  void properties(ObjectDesc& d, const Json& j, const JsonPath& jp, const std::vector<int>& owner) {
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
    if (j.contains("components")) components(d, j["components"], at(jp, "components"), owner);
  }

  void components(ObjectDesc& d, const Json& comps, const JsonPath& jp,
                  const std::vector<int>& owner) {
    if (!comps.is_object()) fail(jp, "expected an object of component types");
    // The file's order where it has one (one type has only one order).
    const std::vector<std::string>* listed = nullptr;
    if (order_ && comps.size() > 1) {
      const auto it = order_->find(jp.text());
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
    const std::string why = checkFieldValue(*f, value);
    if (!why.empty()) fail(jp, why);
    FieldValue v;
    v.field = f;
    std::vector<PendingRef> refs;
    if (f->kind == FieldKind::Template) {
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
        const Json arg = entry.value("arg", Json());
        if (desc.op->arg == ArgKind::Object) {
          if (!arg.is_string() && !arg.is_null())
            fail(at(bp, "arg"), "expected an object path or null");
          if (arg.is_string()) {
            refs.push_back({owner, ci, 0, arg.get<std::string>(), at(bp, "arg").text(),
                            static_cast<int>(b), true});
          }
        } else if (!jsonToArg(desc.op->arg, arg, desc.arg)) {
          const char* want = argKindName(desc.op->arg);
          fail(at(bp, "arg"), "\"" + desc.op->name + "\" takes " +
                                  (want ? std::string("a ") + want : std::string("no argument")));
        }
        refs.push_back({owner, ci, 0, entry["object"].get<std::string>(), at(bp, "object").text(),
                        static_cast<int>(b), false});
        v.bindings.push_back(std::move(desc));
      }
    } else if (f->kind != FieldKind::Object && f->kind != FieldKind::Component) {
      v.value = value;
    }
    std::size_t vi = 0;
    while (vi < comp.values.size() && comp.values[vi].field != f) ++vi;
    if (vi == comp.values.size()) {
      comp.values.push_back(std::move(v));
    } else {
      comp.values[vi] = std::move(v);
      // Drop a reference that an earlier layer (a template) left pending for this field. Only a
      // field set before can have one: searching for every field made loading quadratic.
      std::erase_if(pending_, [&](const PendingRef& p) {
        return p.owner == owner && p.component == ci && p.value == vi;
      });
    }
    if ((f->kind == FieldKind::Object || f->kind == FieldKind::Component) && value.is_string()) {
      pending_.push_back({owner, ci, vi, value.get<std::string>(), jp.text()});
    }
    for (PendingRef& r : refs) {
      r.value = vi;
      pending_.push_back(std::move(r));
    }
  }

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
    if (level > kMaxObjectDepth) {
      fail(jp, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    }
    ObjectDesc d;
    if (j.contains("template")) {
      expectKeys(j, jp,
                 {"template", "name", "tag", "active", "position", "rotation", "scale",
                  "components", "children", "overrides"});
      if (!j["template"].is_string()) fail(at(jp, "template"), "expected a template name");
      auto proto = templateNamed(j["template"].get<std::string>(), at(jp, "template"));
      if (level - 1 + proto->height() > kMaxObjectDepth) {
        fail(at(jp, "template"), "the copy of \"" + proto->name() +
                                     "\" nests objects deeper than " +
                                     std::to_string(kMaxObjectDepth) + " levels");
      }
      count(proto->objectCount(), jp);
      d = proto->root();
      d.name = proto->name();
    } else {
      expectKeys(
          j, jp,
          {"name", "tag", "active", "position", "rotation", "scale", "components", "children"});
      if (!templateRoot && !j.contains("name")) fail(jp, "an object needs a \"name\"");
      count(1, jp);
    }
    if (j.contains("name")) {
      if (!j["name"].is_string() || j["name"].get<std::string>().empty())
        fail(at(jp, "name"), "expected a non-empty string");
      d.name = j["name"].get<std::string>();
    }
    properties(d, j, jp, owner);
    if (j.contains("overrides")) overrides(d, j["overrides"], at(jp, "overrides"), owner);
    if (j.contains("children")) {
      const Json& children = j["children"];
      if (!children.is_array()) fail(at(jp, "children"), "expected an array of objects");
      for (std::size_t i = 0; i < children.size(); ++i) {
        std::vector<int> childOwner = owner;
        childOwner.push_back(static_cast<int>(d.children.size()));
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
      std::vector<int> nodeOwner = owner;
      for (std::string_view part : splitPath(path)) {
        ObjectDesc* next = nullptr;
        for (std::size_t i = 0; i < node->children.size(); ++i) {
          if (node->children[i].name == part) {
            next = &node->children[i];
            nodeOwner.push_back(static_cast<int>(i));
            break;
          }
        }
        if (!next) fail(op, "no object \"" + path + "\" in template \"" + d.name + "\"");
        node = next;
      }
      expectKeys(props, op, {"tag", "active", "position", "rotation", "scale", "components"});
      properties(*node, props, op, nodeOwner);
    }
  }

  void resolve(std::vector<ObjectDesc>& roots, bool sceneScope) {
    for (const PendingRef& p : pending_) {
      RefTarget target;
      target.up = static_cast<int>(p.owner.size());
      const ObjectDesc* node = nullptr;
      std::vector<std::string_view> parts = splitPath(p.path);
      std::size_t k = 0;
      if (sceneScope) {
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
        node = next;
      }
      if (!node) fail(p.jsonPath, "no object \"" + p.path + "\" to refer to");
      // Find the referring component again on the final tree.
      ObjectDesc* owner = sceneScope ? &roots[static_cast<std::size_t>(p.owner[0])] : &roots[0];
      for (std::size_t i = sceneScope ? 1 : 0; i < p.owner.size(); ++i) {
        owner = &owner->children[static_cast<std::size_t>(p.owner[i])];
      }
      FieldValue& v = owner->components[p.component].values[p.value];
      if (p.binding >= 0) {
        BindingDesc& b = v.bindings[static_cast<std::size_t>(p.binding)];
        if (p.argument) {
          b.argTarget = std::move(target);
          continue;
        }
        bool found = false;
        for (const auto& c : node->components) found = found || c.type == b.type;
        if (!found) {
          fail(p.jsonPath, "object \"" + p.path + "\" has no \"" + b.type->name() + "\" to call");
        }
        b.target = std::move(target);
        continue;
      }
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
  std::vector<PendingRef> pending_;
  std::size_t objects_ = 0;
};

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
  height_ = 0;
  objectCount_ = 0;
  measure(root_, 1, height_, objectCount_);
}

namespace {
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

AssetLibrary::AssetLibrary(const TypeRegistry& types, std::filesystem::path dir)
    : types_(types), dir_(std::move(dir)), templatesShown_(displayPath(dir_ / "templates") + "/") {}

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

namespace {
Json parseChecked(const std::string& text, const std::string& file, ComponentOrder* order) {
  try {
    Json result;
    ComponentOrder listed;
    CheckedSax sax(result, file, order ? &listed : nullptr);
    QuickReader(text, sax).read();
    if (order) *order = std::move(listed);
    return result;
  } catch (const QuickReader::Unsure&) {
    // Read again from the start, where nothing of the quick reading is left.
  }
  Json result;
  CheckedSax sax(result, file, order);
  Json::sax_parse(text, &sax, nlohmann::detail::input_format_t::json, /*strict=*/true,
                  /*ignore_comments=*/true);
  return result;
}
}  // namespace

Json AssetLibrary::parseJson(const std::string& text, const std::string& displayName) {
  return parseChecked(text, displayName, nullptr);
}

DataFile AssetLibrary::parseDataFile(const std::string& text, const std::string& file) {
  DataFile out;
  out.json = parseChecked(text, file, &out.componentOrder);
  return out;
}

namespace {
// A data file's text: a regular file of at most kMaxFileBytes (readFileText), and never a link to
// a file outside the link's folder.
std::string readDataText(const std::filesystem::path& path, const std::string& displayName) {
  namespace fs = std::filesystem;
  struct stat link {};
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    // A data file may be a link to another in its folder, never to any file of the system.
    std::error_code ec, folderError;
    const fs::path real = fs::canonical(path, ec);
    const fs::path folder =
        fs::canonical(path.parent_path().empty() ? "." : path.parent_path(), folderError);
    const auto ends = std::mismatch(folder.begin(), folder.end(), real.begin(), real.end());
    if (ec || folderError || ends.first != folder.end()) {
      throw LoadError(displayName, "", "a link to a file outside its folder");
    }
  }
  FileText file = readFileText(path);
  if (!file.text) throw LoadError(displayName, "", file.error);
  return std::move(*file.text);
}
}  // namespace

DataFile AssetLibrary::readDataFile(const std::filesystem::path& path,
                                    const std::string& displayName) {
  return parseDataFile(readText(path, displayName), displayName);
}

Json AssetLibrary::readJson(const std::filesystem::path& path, const std::string& displayName) {
  return parseJson(readText(path, displayName), displayName);
}

std::string AssetLibrary::readText(const std::filesystem::path& path,
                                   const std::string& displayName) {
  return readDataText(path, displayName);
}

bool AssetLibrary::hasTemplate(const std::string& name) const {
  if (templates_.count(name)) return true;
  if (dir_.empty()) return false;  // a world without shipped data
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
  struct Pop {
    std::vector<std::string>& v;
    ~Pop() { v.pop_back(); }
  } pop{loading_};
  Compiler compiler(*this, file, order);
  auto proto = std::make_shared<const Prototype>(name, file, compiler.templateRoot(root));
  templates_[name] = proto;
  return proto;
}

void AssetLibrary::shareTemplates(const AssetLibrary& from) {
  if (from.dir_ != dir_) throw std::logic_error("templates are shared only over the same folder");
  templates_.insert(from.templates_.begin(), from.templates_.end());
}

std::shared_ptr<const SceneDesc> AssetLibrary::loadScene(const std::string& name) {
  const auto path = dir_ / "scenes" / (name + ".json");
  const std::string shown = displayPath(path);
  if (!isSafeName(name)) throw LoadError(shown, "", "not a scene name");
  if (dir_.empty()) throw LoadError(shown, "", "file not found: this world has no shipped data");
  std::string text = readText(path, shown);
  if (auto it = scenes_.find(name); it != scenes_.end() && it->second.text == text) {
    return it->second.scene;
  }
  const DataFile data = parseDataFile(text, shown);
  auto scene = compileScene(data.json, name, shown, &data.componentOrder);
  scenes_[name] = {std::move(text), scene};
  return scene;
}

std::shared_ptr<const SceneDesc> AssetLibrary::compileScene(const Json& scene,
                                                            const std::string& name,
                                                            const std::string& file,
                                                            const ComponentOrder* order) {
  Compiler compiler(*this, file, order);
  return compiler.scene(scene, name);
}

}  // namespace bs
