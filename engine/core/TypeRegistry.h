#pragma once

// The type registry: every component type the data may name, with its fields and operations,
// and the TypeBuilder that a class's reflect() fills. Included by the files that register types
// and by the code that reads or writes fields by name (loaders, dumps, the state hash).

#include <functional>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/ValueHash.h"

namespace bs {

// What a reflected field holds, as scene data writes it.
enum class FieldKind {
  Bool,       // true / false
  Int,        // whole number
  Float,      // number
  String,     // text
  Vec3,       // [x, y, z]
  Color,      // [r, g, b] or [r, g, b, a]
  Object,     // path of an object of the same scene or template, or null
  Component,  // path of an object that carries a component of the field's type, or null
  Template,   // template name, or null
  Bindings,   // [{"object": path, "type": type name, "op": operation, "arg": value}, ...]
};

// A public operation of a type, as a UI binding or a runner calls it.
struct OpInfo {
  std::string name;
  ArgKind arg;
  std::function<void(Component&, const OpArg&)> invoke;  // the argument must match `arg`
};

// One field of a type, declared once for the loader, the UI bindings, the validator and dumps.
struct FieldInfo {
  std::string name;
  FieldKind kind;
  std::string typeName;      // as --types prints it: "float", "object", "Text", "template", ...
  bool settable = true;      // false: state that dumps show but data cannot set
  bool nonNegative = false;  // a size: every number in it is 0 or more
  std::function<Json(const Component&)> get;
  // Feeds what `get` shows to a state hash, as the values lie in memory (no JSON made).
  std::function<void(const Component&, ValueHash&)> hash;
  // Where a member field's value lies in a component of the type: the value itself (bool, int,
  // float, string, vec3, colour), or the ObjectRef of an object or component reference. The
  // state hash reads such a field in place, at its offset found once from the type's prototype.
  std::function<const void*(const Component&)> locate;
  std::function<void(Component&, const Json&)> setValue;     // plain kinds, value checked
  std::function<bool(Component&, Object*)> setReference;     // Object and Component kinds
  std::function<bool(const Component&)> accepts;             // Component kind
  std::function<void(Component&, TemplateRef)> setTemplate;  // Template kind
  std::function<void(Component&, Bindings)> setBindings;     // Bindings kind
};

const char* argKindName(ArgKind kind);  // "int", "float", "string", "object"; null for None
// Why `value` cannot be stored in a field of that kind, or empty when it can.
std::string checkFieldValue(FieldKind kind, const Json& value);
// The same for one field, with its own bounds (a size cannot be negative).
std::string checkFieldValue(const FieldInfo& field, const Json& value);
// Converts a JSON value to an operation's argument; false if it does not fit. Object arguments
// are resolved by the caller.
bool jsonToArg(ArgKind kind, const Json& value, OpArg& out);

// Engine components, the game's behaviours, and the behaviours of the tools' example scenes (which
// the game's own data need not use).
enum class TypeCategory { Engine, Behaviour, Example };

// The fields and operations of one C++ class, shared by every type registered from it.
struct Members {
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> operations;
};

class TypeInfo {
 public:
  TypeInfo(std::string name, TypeCategory category, std::type_index cppType,
           std::shared_ptr<const Members> members,
           std::function<std::unique_ptr<Component>()> factory);

  const std::string& name() const { return name_; }
  TypeCategory category() const { return category_; }
  std::type_index cppType() const { return cppType_; }
  const std::vector<FieldInfo>& fields() const { return members_->fields; }
  const std::vector<OpInfo>& operations() const { return members_->operations; }
  const FieldInfo* field(std::string_view name) const;
  const OpInfo* operation(std::string_view name) const;

  std::unique_ptr<Component> create() const { return factory_(); }
  // A default instance, for questions about the type (can a field refer to it?).
  const Component& prototype() const { return *prototype_; }

  // How a state hash takes the fields, in order: a member field read in place at `offset` bytes
  // from the component, as its kind says (an Object or Component kind is an ObjectRef there), or
  // any other through its `hash` (offset < 0).
  struct HashStep {
    FieldKind kind;
    std::ptrdiff_t offset;
    const FieldInfo* field;
  };
  const std::vector<HashStep>& hashSteps() const { return hashSteps_; }
  // The type's name as one word of a state hash.
  std::uint64_t nameWord() const { return nameWord_; }

 private:
  std::string name_;
  TypeCategory category_;
  std::type_index cppType_;
  std::shared_ptr<const Members> members_;
  std::function<std::unique_ptr<Component>()> factory_;
  std::unique_ptr<Component> prototype_;
  std::vector<HashStep> hashSteps_;
  std::uint64_t nameWord_ = 0;
};

namespace reflect_detail {
template <class M>
struct FieldTraits;
template <>
struct FieldTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
  static Json get(const bool& v) { return v; }
  static void hash(const bool& v, ValueHash& h) { h.boolean(v); }
  static void set(bool& v, const Json& j) { v = j.get<bool>(); }
};
template <>
struct FieldTraits<int> {
  static constexpr FieldKind kind = FieldKind::Int;
  static Json get(const int& v) { return v; }
  static void hash(const int& v, ValueHash& h) { h.integer(v); }
  static void set(int& v, const Json& j) { v = j.get<int>(); }
};
template <>
struct FieldTraits<float> {
  static constexpr FieldKind kind = FieldKind::Float;
  static Json get(const float& v);
  static void hash(const float& v, ValueHash& h) { h.number(v); }
  static void set(float& v, const Json& j) { v = j.get<float>(); }
};
template <>
struct FieldTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
  static Json get(const std::string& v) { return v; }
  static void hash(const std::string& v, ValueHash& h) { h.text(v); }
  static void set(std::string& v, const Json& j) { v = j.get<std::string>(); }
};
template <>
struct FieldTraits<glm::vec3> {
  static constexpr FieldKind kind = FieldKind::Vec3;
  static Json get(const glm::vec3& v);
  static void hash(const glm::vec3& v, ValueHash& h) {
    const float xyz[] = {v.x, v.y, v.z};
    h.numbers(xyz, 3);
  }
  static void set(glm::vec3& v, const Json& j);
};
template <>
struct FieldTraits<Color> {
  static constexpr FieldKind kind = FieldKind::Color;
  static Json get(const Color& v);
  static void hash(const Color& v, ValueHash& h) {
    const float rgba[] = {v.r, v.g, v.b, v.a};
    h.numbers(rgba, 4);
  }
  static void set(Color& v, const Json& j);
};
template <>
struct FieldTraits<ObjectRef> {
  static constexpr FieldKind kind = FieldKind::Object;
  static Json get(const ObjectRef& v);
  static void hash(const ObjectRef& v, ValueHash& h) { h.object(v.get()); }
};
template <class C>
struct FieldTraits<ComponentRef<C>> {
  static constexpr FieldKind kind = FieldKind::Component;
};
template <>
struct FieldTraits<TemplateRef> {
  static constexpr FieldKind kind = FieldKind::Template;
  static Json get(const TemplateRef& v);
  static void hash(const TemplateRef& v, ValueHash& h);
};
template <>
struct FieldTraits<Bindings> {
  static constexpr FieldKind kind = FieldKind::Bindings;
  static Json get(const Bindings& v);
  static void hash(const Bindings& v, ValueHash& h);
};
template <class T>
struct IsComponentRef : std::false_type {};
template <class C>
struct IsComponentRef<ComponentRef<C>> : std::true_type {};

template <class T>
struct ArgTraits;
template <>
struct ArgTraits<int> {
  static constexpr ArgKind kind = ArgKind::Int;
};
template <>
struct ArgTraits<float> {
  static constexpr ArgKind kind = ArgKind::Float;
};
template <>
struct ArgTraits<std::string> {
  static constexpr ArgKind kind = ArgKind::String;
};
template <>
struct ArgTraits<Object*> {
  static constexpr ArgKind kind = ArgKind::Object;
};

Json objectPathOrNull(const Object* o);
}  // namespace reflect_detail

class TypeRegistry;

// Declares the fields and operations of a class: what its reflect() (see Reflection.h) fills.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(Members& members) : members_(members) {}

  template <class C, class M>
  TypeBuilder& field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    using Traits = reflect_detail::FieldTraits<M>;
    FieldInfo f;
    f.name = std::move(name);
    f.kind = Traits::kind;
    f.typeName = kindTypeName<M>();
    auto self = [member](Component& c) -> M& { return static_cast<T&>(c).*member; };
    auto cself = [member](const Component& c) -> const M& {
      return static_cast<const T&>(c).*member;
    };
    if constexpr (reflect_detail::IsComponentRef<M>::value) {
      f.locate = [cself](const Component& c) -> const void* { return &cself(c).objectRef(); };
      using Target = typename M::Type;
      f.get = [cself](const Component& c) {
        return reflect_detail::objectPathOrNull(cself(c).object());
      };
      f.hash = [cself](const Component& c, ValueHash& h) { h.object(cself(c).object()); };
      f.setReference = [self](Component& c, Object* o) {
        if (!o) {
          self(c).reset();
          return true;
        }
        Target* t = o->get<Target>();
        if (!t) return false;
        self(c) = ComponentRef<Target>(t);
        return true;
      };
      f.accepts = [](const Component& c) { return dynamic_cast<const Target*>(&c) != nullptr; };
    } else if constexpr (std::is_same_v<M, ObjectRef>) {
      f.locate = [cself](const Component& c) -> const void* { return &cself(c); };
      f.get = [cself](const Component& c) { return Traits::get(cself(c)); };
      f.hash = [cself](const Component& c, ValueHash& h) { Traits::hash(cself(c), h); };
      f.setReference = [self](Component& c, Object* o) {
        self(c) = ObjectRef(o);
        return true;
      };
    } else if constexpr (std::is_same_v<M, TemplateRef>) {
      f.get = [cself](const Component& c) { return Traits::get(cself(c)); };
      f.hash = [cself](const Component& c, ValueHash& h) { Traits::hash(cself(c), h); };
      f.setTemplate = [self](Component& c, TemplateRef t) { self(c) = std::move(t); };
    } else if constexpr (std::is_same_v<M, Bindings>) {
      f.get = [cself](const Component& c) { return Traits::get(cself(c)); };
      f.hash = [cself](const Component& c, ValueHash& h) { Traits::hash(cself(c), h); };
      f.setBindings = [self](Component& c, Bindings b) { self(c) = std::move(b); };
    } else {
      f.locate = [cself](const Component& c) -> const void* { return &cself(c); };
      f.get = [cself](const Component& c) { return Traits::get(cself(c)); };
      f.hash = [cself](const Component& c, ValueHash& h) { Traits::hash(cself(c), h); };
      f.setValue = [self](Component& c, const Json& j) {
        Traits::set(self(c), j);
        c.onFieldWritten();
      };
    }
    members_.fields.push_back(std::move(f));
    return *this;
  }

  // Marks the field declared last as a size: data cannot make it negative.
  TypeBuilder& nonNegative() {
    members_.fields.back().nonNegative = true;
    return *this;
  }

  // A plain field (bool, int, float, string, vec3) read and written through the class's own
  // accessors: for state the class keeps elsewhere or must hear of when it changes.
  template <class C, class M, class S>
  TypeBuilder& property(std::string name, M (C::*get)() const, void (C::*set)(S)) {
    static_assert(std::is_base_of_v<C, T>);
    using Value = std::remove_cvref_t<M>;
    using Traits = reflect_detail::FieldTraits<Value>;
    FieldInfo f;
    f.name = std::move(name);
    f.kind = Traits::kind;
    f.typeName = kindTypeName<Value>();
    f.get = [get](const Component& c) { return Traits::get((static_cast<const T&>(c).*get)()); };
    f.hash = [get](const Component& c, ValueHash& h) {
      Traits::hash((static_cast<const T&>(c).*get)(), h);
    };
    f.setValue = [set](Component& c, const Json& j) {
      Value v{};
      Traits::set(v, j);
      (static_cast<T&>(c).*set)(v);
    };
    members_.fields.push_back(std::move(f));
    return *this;
  }

  // Read-only state for dumps: `get` maps the component to a JSON value.
  template <class Get>
  TypeBuilder& state(std::string name, std::string typeName, Get get) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldKind::String;
    f.typeName = std::move(typeName);
    f.settable = false;
    f.get = [get](const Component& c) { return Json(get(static_cast<const T&>(c))); };
    f.hash = [get](const Component& c, ValueHash& h) {
      using Value = std::remove_cvref_t<decltype(get(static_cast<const T&>(c)))>;
      // A flag or a count goes in as itself; anything else as the JSON a dump shows.
      if constexpr (std::is_same_v<Value, bool> || std::is_same_v<Value, int>) {
        reflect_detail::FieldTraits<Value>::hash(get(static_cast<const T&>(c)), h);
      } else {
        h.json(Json(get(static_cast<const T&>(c))));
      }
    };
    members_.fields.push_back(std::move(f));
    return *this;
  }
  // The same, with `hash(component, ValueHash&)` feeding the state to a state hash without
  // making its JSON: for state that is dear to format and hashed often.
  template <class Get, class Hash>
  TypeBuilder& state(std::string name, std::string typeName, Get get, Hash hash) {
    state(std::move(name), std::move(typeName), std::move(get));
    members_.fields.back().hash = [hash](const Component& c, ValueHash& h) {
      hash(static_cast<const T&>(c), h);
    };
    return *this;
  }

  // Read-only state that is an object: `get` gives the object (or null), dumps show its path.
  template <class Get>
  TypeBuilder& objectState(std::string name, std::string typeName, Get get) {
    return state(
        std::move(name), std::move(typeName),
        [get](const T& c) { return reflect_detail::objectPathOrNull(get(c)); },
        [get](const T& c, ValueHash& h) { h.object(get(c)); });
  }
  // Read-only state of a plain kind (a float, a vec3, ...), shown as a field of that kind is.
  template <class Get>
  TypeBuilder& valueState(std::string name, Get get) {
    using Value = std::remove_cvref_t<decltype(get(std::declval<const T&>()))>;
    using Traits = reflect_detail::FieldTraits<Value>;
    return state(
        std::move(name), kindTypeName<Value>(), [get](const T& c) { return Traits::get(get(c)); },
        [get](const T& c, ValueHash& h) { Traits::hash(get(c), h); });
  }

  template <class C>
  TypeBuilder& op(std::string name, void (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    members_.operations.push_back(
        {std::move(name), ArgKind::None,
         [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class C, class A>
  TypeBuilder& op(std::string name, void (C::*fn)(A)) {
    static_assert(std::is_base_of_v<C, T>);
    using Arg = std::remove_cvref_t<A>;
    members_.operations.push_back({std::move(name), reflect_detail::ArgTraits<Arg>::kind,
                                   [fn](Component& c, const OpArg& arg) {
                                     if (const Arg* a = std::get_if<Arg>(&arg)) {
                                       (static_cast<T&>(c).*fn)(*a);
                                     }
                                   }});
    return *this;
  }

 private:
  template <class M>
  std::string kindTypeName() const;

  Members& members_;
};

// Registers a class under its own name, written once: BS_ADD_TYPE(registry, Score_Script) is
// registry.add<Score_Script>("Score_Script"); further arguments go to add(). Name the class
// without its namespace.
#define BS_ADD_TYPE(registry, T, ...) (registry).add<T>(#T __VA_OPT__(, ) __VA_ARGS__)

// Every component type the data may name, by name.
class TypeRegistry {
 public:
  TypeRegistry() = default;
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  // Registers T under `name`, made by `factory` (default construction when omitted). Several
  // names may share one class: each is a variant with its own constants.
  template <class T>
  const TypeInfo& add(std::string name, TypeCategory category = TypeCategory::Behaviour,
                      std::function<std::unique_ptr<Component>()> factory = {}) {
    static_assert(std::is_base_of_v<Component, T>);
    if (!factory) factory = [] { return std::make_unique<T>(); };
    return add(std::move(name), category, std::type_index(typeid(T)), membersOf<T>(),
               std::move(factory));
  }
  // Registers a variant of T with a member table given here rather than its class's: for
  // variants of one class that scene data knows by different field names (fill `members` with
  // a TypeBuilder<T>), and for classes that only their factory can make.
  template <class T>
  const TypeInfo& add(std::string name, TypeCategory category,
                      std::shared_ptr<const Members> members,
                      std::function<std::unique_ptr<Component>()> factory) {
    static_assert(std::is_base_of_v<Component, T>);
    return add(std::move(name), category, std::type_index(typeid(T)), std::move(members),
               std::move(factory));
  }

  // Registers one variant of a family: T made from `row` (T(const Row&)), named `row.name`,
  // with the fields and operations that `describe(TypeBuilder<T>&, row)` declares under the
  // names scene data knows for that row.
  template <class T, class Row, class Describe>
  const TypeInfo& addVariant(const Row& row, Describe describe) {
    auto members = std::make_shared<Members>();
    TypeBuilder<T> builder(*members);
    describe(builder, row);
    return add<T>(std::string(row.name), TypeCategory::Behaviour, std::move(members),
                  [&row] { return std::make_unique<T>(row); });
  }
  // Registers a family: one class and a table of rows that outlives the registry, each row a
  // type of its own (see addVariant). Without `describe`, every row has T's own fields.
  template <class T, class Rows, class Describe>
  void addFamily(const Rows& rows, Describe describe) {
    for (const auto& row : rows) addVariant<T>(row, describe);
  }
  template <class T, class Rows>
  void addFamily(const Rows& rows) {
    for (const auto& row : rows) {
      add<T>(std::string(row.name), TypeCategory::Behaviour, membersOf<T>(),
             [&row] { return std::make_unique<T>(row); });
    }
  }

  const TypeInfo* find(std::string_view name) const;
  // The first type registered for that class, or null.
  const TypeInfo* find(std::type_index cppType) const;
  const std::vector<std::unique_ptr<TypeInfo>>& all() const { return types_; }
  // Every type as JSON: name, fields (name, type), operations (name, argument).
  Json describe() const;

 private:
  template <class T>
  std::shared_ptr<const Members> membersOf() {
    auto it = members_.find(typeid(T));
    if (it != members_.end()) return it->second;
    auto members = std::make_shared<Members>();
    if constexpr (requires(TypeBuilder<T> & b) { T::reflect(b); }) {
      TypeBuilder<T> builder(*members);
      T::reflect(builder);
    } else {
      static_assert(
          !requires { &T::reflect; },
          "the reflect() found takes another class's TypeBuilder: a class derived from "
          "one with a non-template reflect() declares its own");
    }
    members_.emplace(typeid(T), members);
    return members;
  }
  const TypeInfo& add(std::string name, TypeCategory category, std::type_index cppType,
                      std::shared_ptr<const Members> members,
                      std::function<std::unique_ptr<Component>()> factory);

  std::vector<std::unique_ptr<TypeInfo>> types_;
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, const TypeInfo*, NameHash, std::equal_to<>> byName_;
  std::unordered_map<std::type_index, const TypeInfo*> byType_;
  std::unordered_map<std::type_index, std::shared_ptr<const Members>> members_;
};

template <class T>
template <class M>
std::string TypeBuilder<T>::kindTypeName() const {
  if constexpr (reflect_detail::IsComponentRef<M>::value) {
    // Resolved when printed: the target may register after this type.
    return std::string("@") + typeid(typename M::Type).name();
  } else {
    switch (reflect_detail::FieldTraits<M>::kind) {
      case FieldKind::Bool:
        return "bool";
      case FieldKind::Int:
        return "int";
      case FieldKind::Float:
        return "float";
      case FieldKind::String:
        return "string";
      case FieldKind::Vec3:
        return "vec3";
      case FieldKind::Color:
        return "color";
      case FieldKind::Object:
        return "object";
      case FieldKind::Template:
        return "template";
      case FieldKind::Bindings:
        return "bindings";
      case FieldKind::Component:
        break;
    }
    return "?";
  }
}

}  // namespace bs
