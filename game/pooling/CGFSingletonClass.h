#pragma once

#include <memory>
#include <typeindex>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace bs::game {

// The base of behaviours of which the game wants exactly one: Instance finds the one in the
// scene, or makes one.
template <class T>
class CGFSingletonClass : public Behaviour {
 public:
  // The instance of this world: the one last found or made while it lives, else the first
  // active object carrying T, else a new object named after T's type name that carries a new T.
  static T& Instance(World& world) {
    if (T* live = _instance.get(); live && &live->world() == &world) return *live;
    if (T* found = world.findFirst<T>()) {
      _instance = ComponentRef<T>(found);
      return *found;
    }
    const TypeInfo* type = world.types().find(_myType);
    Object& holder = world.createObject(type ? type->name() : _myType.name());
    std::unique_ptr<Component> made = type ? type->create() : std::make_unique<T>();
    T& t = static_cast<T&>(holder.addComponent(std::move(made), type));
    _instance = ComponentRef<T>(&t);
    return t;
  }

  // Forgets the instance, as a fresh start of the game does.
  static void ResetInstance() { _instance.reset(); }

  // The type T, for naming the object that Instance makes.
  inline static const std::type_index _myType{typeid(T)};

 protected:
  CGFSingletonClass() = default;

 private:
  inline static ComponentRef<T> _instance;
};

}  // namespace bs::game
