#pragma once

#include <memory>
#include <typeindex>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"

namespace bs::game {

namespace singleton_detail {
// A new object carrying a new component of the class `type`: made and named as the type that is
// registered for that class, or by `make` and after the class's C++ name when none is.
Component& makeInstance(World& world, std::type_index type, std::unique_ptr<Component> (*make)());
}  // namespace singleton_detail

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
    T& t = static_cast<T&>(singleton_detail::makeInstance(
        world, _myType, []() -> std::unique_ptr<Component> { return std::make_unique<T>(); }));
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
