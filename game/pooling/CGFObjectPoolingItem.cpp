/*
 * Makes copies of templates and keeps a pool's copies in two lists of handles, idle and in use.
 * fill stocks the idle list; GetPooledObject then moves a handle from its front to the in-use
 * list, and DeSpawn moves it to the back of the idle list again. makePoolCopy turns exceptions
 * into a failure value, which fill hands on and GetPooledObject reduces to no object.
 */
#include "game/pooling/CGFObjectPoolingItem.h"

#include <algorithm>
#include <exception>

#include "engine/core/World.h"
#include "engine/services/Log.h"

namespace bs::game {

CGFCopy makePoolCopy(World& world, const TemplateRef& source,
                     const std::optional<CGFCopyPlace>& where) {
  if (!source) return {nullptr, CGFPoolFailure{"no template to copy"}};
  try {
    Object& copy = where
                       ? world.instantiate(*source, where->position, where->rotation, where->parent)
                       : world.attach(source->build(world));
    // The manager finds a copy's pool by this name when the copy is returned.
    copy.setName(source->name());
    return {&copy, std::nullopt};
  } catch (const std::exception& e) {
    return {nullptr, CGFPoolFailure{"no copy of " + source->name() + ": " + e.what()}};
  }
}

void CGFObjectPool::DestroyAllObjects() {
  for (const auto* list : {&DisabledObjects, &EnabledObjects}) {
    for (const ObjectRef& copy : *list) {
      if (copy) copy->world().destroy(*copy);
    }
  }
}

void CGFObjectPool::DeSpawn(Object* obj) {
  if (!obj) return;
  if (std::find(DisabledObjects.begin(), DisabledObjects.end(), obj) != DisabledObjects.end()) {
    return;
  }
  obj->setActive(false);
  // The copy may be missing from the in-use list: one the manager made outside the pool joins it
  // here for the first time.
  if (const auto it = std::find(EnabledObjects.begin(), EnabledObjects.end(), obj);
      it != EnabledObjects.end()) {
    EnabledObjects.erase(it);
  }
  DisabledObjects.emplace_back(obj);
}

Object* CGFObjectPool::GetPooledObject(World& world) {
  if (!DisabledObjects.empty()) {
    // Held by value, because the erase below shifts the list and a reference to its front would
    // then mean another entry.
    const ObjectRef copy = DisabledObjects.front();
    EnabledObjects.push_back(copy);
    DisabledObjects.erase(DisabledObjects.begin());
    return copy.get();
  }
  if (!Dynamic) return nullptr;
  const CGFCopy made = makePoolCopy(world, ObjectToPool);
  if (!made.object) return nullptr;
  made.object->setActive(false);
  EnabledObjects.emplace_back(made.object);
  return made.object;
}

CGFPoolStatus CGFObjectPool::fill(World& world, bool toConsole) {
  EnabledObjects.clear();
  DisabledObjects.clear();
  // An Amount of zero or less makes no copies and counts as success.
  for (int i = 0; i < Amount; ++i) {
    const CGFCopy made = makePoolCopy(world, ObjectToPool);
    if (!made.object) {
      if (toConsole) world.log().console("CGFObjectPoolingItemClass: " + made.failure->message);
      // Copies made before the failure stay idle: with Amount 5 and the third copy failing, two
      // remain in the list.
      return made.failure;
    }
    DisabledObjects.emplace_back(made.object);
    made.object->setActive(false);
  }
  return std::nullopt;
}

CGFPoolStatus CGFObjectPoolingItemClass::Initialize(World& world) { return fill(world, true); }

CGFPoolStatus CGFObjectPoolingItem::Initialize(World& world) {
  if (!ObjectToPool) {
    EnabledObjects.clear();
    DisabledObjects.clear();
    world.log().error("OnjectTopool no asignado");
    return std::nullopt;
  }
  return fill(world, false);
}

}  // namespace bs::game
