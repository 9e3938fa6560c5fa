/*
 * Keeps the table of component types and moves their fields and operation arguments between JSON,
 * memory and state hashes. Registration builds a TypeInfo, which makes a prototype and works out
 * from it how each field is hashed. Incoming JSON must pass checkFieldValue() before a field's
 * setter runs, because the FieldTraits setters read it without checking. Bindings hold pointers to
 * registered types and operations, and find their component afresh on each call.
 */
#include "engine/core/TypeRegistry.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace bs {

// describe() turns the null for None into a JSON null.
const char* argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return nullptr;
    case ArgKind::Int:
      return "int";
    case ArgKind::Float:
      return "float";
    case ArgKind::String:
      return "string";
    case ArgKind::Object:
      return "object";
  }
  return nullptr;
}

namespace {

const char* categoryName(TypeCategory category) {
  switch (category) {
    case TypeCategory::Engine:
      return "engine";
    case TypeCategory::Behaviour:
      return "behaviour";
    case TypeCategory::Example:
      return "example";
  }
  return "behaviour";
}
// Tests the value as a double first, so a number too large for a float, such as 1e39, is refused
// before it is narrowed.
bool fitsFloat(const Json& v) {
  return v.is_number() && std::isfinite(v.get<double>()) &&
         std::abs(v.get<double>()) <= std::numeric_limits<float>::max();
}

bool isNumberArray(const Json& v, std::size_t min, std::size_t max) {
  if (!v.is_array() || v.size() < min || v.size() > max) return false;
  for (const auto& e : v) {
    if (!fitsFloat(e)) return false;
  }
  return true;
}

bool fitsInt(const Json& v) {
  if (v.is_number_integer()) {
    // The JSON library keeps unsigned integers apart. Read as signed, a huge one such as 2^64 - 1
    // would turn into -1 and seem to fit.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<int>::max();
    const auto i = v.get<std::int64_t>();
    return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
  }
  return false;
}
}  // namespace

// Judges only the shape of the value. Object paths, template names, types and operations are not
// looked up here, so a value that passes may still name nothing.
std::string checkFieldValue(FieldKind kind, const Json& value) {
  switch (kind) {
    case FieldKind::Bool:
      return value.is_boolean() ? "" : "expected true or false";
    case FieldKind::Int:
      return fitsInt(value) ? "" : "expected a whole number within 32 bits";
    case FieldKind::Float:
      return fitsFloat(value) ? "" : "expected a number";
    case FieldKind::String:
      return value.is_string() ? "" : "expected a string";
    case FieldKind::Vec3:
      return isNumberArray(value, 3, 3) ? "" : "expected [x, y, z]";
    case FieldKind::Color:
      // Alpha may be left out; the setter then uses 1.
      return isNumberArray(value, 3, 4) ? "" : "expected [r, g, b] or [r, g, b, a]";
    case FieldKind::Object:
    case FieldKind::Component:
      return value.is_string() || value.is_null() ? "" : "expected an object path or null";
    case FieldKind::Template:
      return value.is_string() || value.is_null() ? "" : "expected a template name or null";
    case FieldKind::Bindings:
      if (!value.is_array()) return "expected an array of {object, type, op, arg}";
      for (const auto& b : value) {
        if (!b.is_object() || !b.contains("object") || !b["object"].is_string() ||
            !b.contains("type") || !b["type"].is_string() || !b.contains("op") ||
            !b["op"].is_string()) {
          return "expected an array of {object, type, op, arg}";
        }
        // Unknown keys are refused so that a misspelt "arg" is reported instead of silently
        // dropped. The value of "arg" is not checked, as what fits depends on the operation.
        for (const auto& [key, v] : b.items()) {
          if (key != "object" && key != "type" && key != "op" && key != "arg") {
            return "unknown key \"" + key + "\" in a binding";
          }
        }
      }
      return "";
  }
  return "unknown field kind";
}

std::string checkFieldValue(const FieldInfo& field, const Json& value) {
  std::string why = checkFieldValue(field.kind, value);
  // The bound is tested only once the kind fits, so a value of the wrong kind keeps its own
  // message.
  if (why.empty() && field.nonNegative) {
    const auto negative = [](const Json& v) { return v.is_number() && v.get<double>() < 0; };
    bool any = negative(value);
    // Arrays are tested element by element: [1, -2, 0] is refused for its second number.
    if (value.is_array()) {
      for (const auto& e : value) any = any || negative(e);
    }
    if (any) why = "a size cannot be negative";
  }
  return why;
}

// Numbers convert one way: 2 is accepted for a Float, but 2.0 is refused for an Int. For Int,
// Float and String, `out` is left untouched on failure.
bool jsonToArg(ArgKind kind, const Json& value, OpArg& out) {
  switch (kind) {
    case ArgKind::None:
      out = std::monostate{};
      return value.is_null();
    case ArgKind::Int:
      if (!fitsInt(value)) return false;
      out = value.get<int>();
      return true;
    case ArgKind::Float:
      if (!fitsFloat(value)) return false;
      out = value.get<float>();
      return true;
    case ArgKind::String:
      if (!value.is_string()) return false;
      out = value.get<std::string>();
      return true;
    case ArgKind::Object:
      return false;  // resolved by the caller, which knows the scene
  }
  return false;
}

namespace reflect_detail {

// A float dumps as the shortest decimal that reads back as the same float, so 0.2f shows as 0.2.
Json FieldTraits<float>::get(const float& v) {
  // JSON has no NaN or infinity, so these dump as null.
  if (!std::isfinite(v)) return nullptr;
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  double d = 0;
  // Parsing the short text as a double is what keeps the dump short: widening 0.2f directly would
  // give 0.20000000298..., while the text "0.2" reads back as 0.2.
  std::from_chars(buf, r.ptr, d);
  return d;
}

Json FieldTraits<glm::vec3>::get(const glm::vec3& v) {
  return Json::array(
      {FieldTraits<float>::get(v.x), FieldTraits<float>::get(v.y), FieldTraits<float>::get(v.z)});
}
// Needs an array of three numbers, which checkFieldValue() ensures for this kind.
void FieldTraits<glm::vec3>::set(glm::vec3& v, const Json& j) {
  v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

Json FieldTraits<Color>::get(const Color& v) {
  return Json::array({FieldTraits<float>::get(v.r), FieldTraits<float>::get(v.g),
                      FieldTraits<float>::get(v.b), FieldTraits<float>::get(v.a)});
}
void FieldTraits<Color>::set(Color& v, const Json& j) {
  // Three numbers set alpha to 1, whatever it was before.
  v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
       j.size() > 3 ? j[3].get<float>() : 1.0f};
}

Json objectPathOrNull(const Object* o) { return o ? Json(o->path()) : Json(nullptr); }

Json FieldTraits<ObjectRef>::get(const ObjectRef& v) { return objectPathOrNull(v.get()); }

Json FieldTraits<Bindings>::get(const Bindings& v) {
  Json out = Json::array();
  for (const Binding& b : v) {
    // Stays null for an operation without an argument.
    Json arg = nullptr;
    if (const auto* i = std::get_if<int>(&b.arg)) arg = *i;
    if (const auto* f = std::get_if<float>(&b.arg)) arg = FieldTraits<float>::get(*f);
    if (const auto* s = std::get_if<std::string>(&b.arg)) arg = *s;
    // An object argument lives in argObject rather than in the variant, so it is taken from there;
    // a destroyed one shows as null.
    if (b.op && b.op->arg == ArgKind::Object) arg = objectPathOrNull(b.argObject.get());
    out.push_back({{"object", objectPathOrNull(b.object.get())},
                   {"type", b.type ? Json(b.type->name()) : Json(nullptr)},
                   {"op", b.op ? Json(b.op->name) : Json(nullptr)},
                   {"arg", arg}});
  }
  return out;
}

Json FieldTraits<TemplateRef>::get(const TemplateRef& v) {
  return v ? Json(v->name()) : Json(nullptr);
}

void FieldTraits<Bindings>::hash(const Bindings& v, ValueHash& h) {
  // The count goes in first, so that lists of different lengths feed different sequences.
  h.integer(static_cast<std::int64_t>(v.size()));
  for (const Binding& b : v) {
    h.object(b.object.get());
    h.text(b.type ? std::string_view(b.type->name()) : std::string_view());
    h.text(b.op ? std::string_view(b.op->name) : std::string_view());
    // The index of the variant's alternative goes in before the value, so an int 1 (index 1) and a
    // float 1 (index 2) feed different data, and a missing argument still leaves a mark (index 0).
    h.integer(static_cast<std::int64_t>(b.arg.index()));
    if (const auto* i = std::get_if<int>(&b.arg)) h.integer(*i);
    if (const auto* f = std::get_if<float>(&b.arg)) h.number(*f);
    if (const auto* s = std::get_if<std::string>(&b.arg)) h.text(*s);
    if (b.op && b.op->arg == ArgKind::Object) h.object(b.argObject.get());
  }
}

void FieldTraits<TemplateRef>::hash(const TemplateRef& v, ValueHash& h) {
  // The flag tells a missing template from one whose name is empty.
  h.boolean(v != nullptr);
  if (v) h.text(v->name());
}

}  // namespace reflect_detail

void Binding::invoke() const {
  Object* target = object.get();
  if (!target || !type || !op) return;
  // The component is looked up on each call, so the binding keeps no pointer to it. If the object
  // carries several of the type, the first one gets the call.
  Component* c = target->getByType(type);
  if (!c) return;
  if (op->arg == ArgKind::Object) {
    // If the argument object is gone, the operation still runs and receives a null pointer.
    op->invoke(*c, OpArg(argObject.get()));
  } else {
    op->invoke(*c, arg);
  }
}

// The prototype is made by the factory_ member, as the parameter has been moved from; factory_
// must therefore stay declared before prototype_. The factory must return a component, since
// fields are located inside it.
TypeInfo::TypeInfo(std::string name, TypeCategory category, std::type_index cppType,
                   std::shared_ptr<const Members> members,
                   std::function<std::unique_ptr<Component>()> factory)
    : name_(std::move(name)),
      category_(category),
      cppType_(cppType),
      members_(std::move(members)),
      factory_(std::move(factory)),
      prototype_(factory_()) {
  const auto* base = reinterpret_cast<const char*>(prototype_.get());
  for (const FieldInfo& f : members_->fields) {
    // Offsets count from the Component address, so a reader adds them to a Component pointer: a
    // value found 48 bytes past the prototype lies 48 bytes into every instance of the class.
    // Fields without `locate`, such as properties, states, templates and bindings, get -1 and go
    // through their `hash` function.
    const std::ptrdiff_t offset =
        f.locate ? static_cast<const char*>(f.locate(*prototype_)) - base : -1;
    // The step points into members_, which this type shares ownership of and cannot modify, so the
    // pointer stays valid as long as the type does.
    hashSteps_.push_back({f.kind, offset, &f});
  }
  nameWord_ = ValueHash::textWord(name_);
}

// The first match wins, in order of declaration.
const FieldInfo* TypeInfo::field(std::string_view name) const {
  for (const auto& f : members_->fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

const OpInfo* TypeInfo::operation(std::string_view name) const {
  for (const auto& op : members_->operations) {
    if (op.name == name) return &op;
  }
  return nullptr;
}

const TypeInfo& TypeRegistry::add(std::string name, TypeCategory category, std::type_index cppType,
                                  std::shared_ptr<const Members> members,
                                  std::function<std::unique_ptr<Component>()> factory) {
  // Tested before the type is stored, so a duplicate name leaves the list and both lookup maps
  // unchanged.
  if (byName_.count(name)) throw std::logic_error("type registered twice: " + name);
  // The name is copied here because the map below still needs it. Each TypeInfo has its own
  // allocation, so its address holds when the vector grows; components and bindings keep such
  // pointers.
  types_.push_back(
      std::make_unique<TypeInfo>(name, category, cppType, std::move(members), std::move(factory)));
  const TypeInfo* info = types_.back().get();
  byName_.emplace(std::move(name), info);
  byType_.emplace(cppType, info);  // keeps the first
  return *info;
}

// The map's transparent hash lets a string_view be looked up without building a std::string.
const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index cppType) const {
  auto it = byType_.find(cppType);
  return it == byType_.end() ? nullptr : it->second;
}

Json TypeRegistry::describe() const {
  // A component reference field stores "@" plus the C++ type name of its target, as the target may
  // be registered later. It is resolved here, at print time, by comparing the text after the "@"
  // with each registered class.
  auto typeNameOf = [this](const std::string& typeName) -> std::string {
    if (typeName.empty() || typeName[0] != '@') return typeName;
    for (const auto& [index, info] : byType_) {
      if (typeName.compare(1, std::string::npos, index.name()) == 0) return info->name();
    }
    // The target class is not registered itself, as with a base class that only its derived
    // classes register, so a general word stands in.
    return "component";
  };
  Json out = Json::array();
  // Types are listed in the order they were registered, which does not depend on the hash maps.
  for (const auto& t : types_) {
    Json fields = Json::array();
    for (const auto& f : t->fields()) {
      fields.push_back({{"name", f.name}, {"type", typeNameOf(f.typeName)}});
    }
    Json ops = Json::array();
    for (const auto& op : t->operations()) {
      const char* arg = argKindName(op.arg);
      ops.push_back({{"name", op.name}, {"argument", arg ? Json(arg) : Json(nullptr)}});
    }
    out.push_back({{"name", t->name()},
                   {"category", categoryName(t->category())},
                   {"fields", fields},
                   {"operations", ops}});
  }
  return out;
}

}  // namespace bs
