/*
 * Builds the holder object when CGFSingletonClass::Instance finds no instance; working on
 * type_index and Component lets one plain function serve each singleton class.
 */
#include "game/pooling/CGFSingletonClass.h"

#include "engine/core/TypeRegistry.h"

namespace bs::game::singleton_detail {

Component& makeInstance(World& world, std::type_index type, std::unique_ptr<Component> (*make)()) {
  const TypeInfo* registered = world.types().find(type);
  Object& holder = world.createObject(registered ? registered->name() : type.name());
  return holder.addComponent(registered ? registered->create() : make(), registered);
}

}  // namespace bs::game::singleton_detail
