#pragma once

// What a component class needs to declare its reflected fields and operations: the value types
// its fields may hold (colours, bindings, handles, template references) and the JSON type by name
// only. Registering types, and everything that reads or writes fields by name, is in
// TypeRegistry.h, which only registration and the loaders include.
//
// A component class declares its fields and operations once, as a template that the registry
// instantiates with a TypeBuilder:
//
//   template <class R> static void reflect(R& r) {
//     r.field("speed", &Mover::speed).op("Stop", &Mover::Stop);
//   }
//
// and a derived class calls its base's reflect first. A class that nothing derives from may
// instead declare `static void reflect(TypeBuilder<Mover>& r);` and define it in its own source
// file, which includes TypeRegistry.h: for declarations that need more than this header.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Template.h"
#include "engine/core/ValueHash.h"

namespace bs {

using Json = nlohmann::json;

class TypeInfo;
class TypeRegistry;
struct OpInfo;
template <class T>
class TypeBuilder;

// An RGBA colour, components 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// The argument of a public operation, as a UI binding or a runner passes it.
enum class ArgKind { None, Int, Float, String, Object };
using OpArg = std::variant<std::monostate, int, float, std::string, Object*>;

// A call that the data binds to an event (a button's click, press or release): a public
// operation of the component of `type` on `object`, with the argument set in the data.
struct Binding {
  ObjectRef object;
  const TypeInfo* type = nullptr;
  const OpInfo* op = nullptr;
  OpArg arg;            // for an object argument, see argObject
  ObjectRef argObject;  // the argument of an operation that takes an object
  // Calls the operation; does nothing once the object is gone or no longer carries the type.
  void invoke() const;
};
using Bindings = std::vector<Binding>;

}  // namespace bs
