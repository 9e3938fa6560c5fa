/*
 * Hands out copies of templates and takes them back through pools kept in three shared containers:
 * _objectsToPool lists them in order, _objectPoolingItem finds one by template, and
 * _poolNameToSceneObject leads from a name to the template. onCreate fills the list; CreatePool or
 * AddObject then stocks the pools and enters them in both maps, and until that is done spawning
 * and returning cannot reach them. Spawning looks a pool up by template but returning goes by the
 * object's name, so a copy must keep its name while it is out.
 */
#include "game/pooling/CGFObjectPoolingManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/services/Log.h"
#include "game/StaticReset.h"

namespace bs::game {

void CGFObjectPoolingManager::reflect(TypeBuilder<CGFObjectPoolingManager>& r) {
  r.field("_instantiateOnAwake", &CGFObjectPoolingManager::_instantiateOnAwake)
      .state("_objectsToPool", "object",
             [](const CGFObjectPoolingManager& m) { return m.describePools(); })
      .op("DestroyAll", &CGFObjectPoolingManager::DestroyAll)
      .op("DestroyAllObjectOfType", &CGFObjectPoolingManager::destroyAllOfTypeBound)
      .op("CreatePool", &CGFObjectPoolingManager::createPoolBound)
      .op("DeSpawn", &CGFObjectPoolingManager::DeSpawn);
}

// The manager's single instance (CGFSingletonClass) goes with each fresh start.
const StaticReset instanceReset{&CGFObjectPoolingManager::ResetInstance};

void CGFObjectPoolingManager::onCreate() {
  for (const auto& child : object().children()) {
    if (const auto* entry = child->get<CGFObjectPoolingListItem>()) {
      // An entry without a template is listed too; CreatePool passes over it.
      _objectsToPool.push_back(std::make_shared<CGFObjectPoolingItemClass>(
          entry->ObjectToPool, entry->Amount, entry->Dynamic));
    }
  }
  // A failure has been written to the console already; the pools built so far stay usable.
  if (_instantiateOnAwake) (void)CreatePool();
}

void CGFObjectPoolingManager::DestroyAll() {
  for (const auto& pool : _objectsToPool) pool->DestroyAllObjects();
}

// Takes two steps, from name to template and from template to pool; a miss in either gives null.
CGFObjectPoolingItemClass* CGFObjectPoolingManager::poolNamed(const std::string& name) const {
  const auto named = _poolNameToSceneObject.find(name);
  if (named == _poolNameToSceneObject.end()) return nullptr;
  const auto pool = _objectPoolingItem.find(named->second.get());
  return pool == _objectPoolingItem.end() ? nullptr : pool->second.get();
}

void CGFObjectPoolingManager::DestroyAllObjectOfType(Object* go) {
  if (!go) return;
  // Only the name of go is used. If go is itself a copy held by that pool, it is destroyed with
  // the others.
  if (CGFObjectPoolingItemClass* pool = poolNamed(go->name())) pool->DestroyAllObjects();
}

void CGFObjectPoolingManager::DestroyAllObjectOfType(const TemplateRef& source) {
  if (!source) return;
  // Matches the template itself, so a different template of the same name finds nothing here,
  // unlike in the overload that takes an object.
  if (const auto pool = _objectPoolingItem.find(source.get()); pool != _objectPoolingItem.end()) {
    pool->second->DestroyAllObjects();
  }
}

// The source must not be null, as its name is read. CreatePool passes the pool itself as self, so
// a pool entered by an earlier run is not taken for a rival; AddObject passes null, so there any
// pool already entered counts.
bool CGFObjectPoolingManager::pooledElsewhere(const TemplateRef& source,
                                              const CGFObjectPoolingItemClass* self) const {
  const auto byTemplate = _objectPoolingItem.find(source.get());
  // A hit by template settles the question; the name is tried only for a template that has no
  // entry.
  if (byTemplate != _objectPoolingItem.end()) return byTemplate->second.get() != self;
  const CGFObjectPoolingItemClass* byName = poolNamed(source->name());
  return byName && byName != self;
}

// Needs a pool with a template. Callers enter a pool only after Initialize succeeded, so one whose
// filling failed is not entered by that attempt.
void CGFObjectPoolingManager::enter(const std::shared_ptr<CGFObjectPoolingItemClass>& item) {
  _objectPoolingItem[item->ObjectToPool.get()] = item;
  _poolNameToSceneObject[item->ObjectToPool->name()] = item->ObjectToPool;
}

// A null item and a template that is already pooled both return no failure, so an empty result
// does not prove that the pool was added.
CGFPoolStatus CGFObjectPoolingManager::AddObject(std::shared_ptr<CGFObjectPoolingItemClass> item) {
  if (!item) return std::nullopt;
  if (item->ObjectToPool && pooledElsewhere(item->ObjectToPool, nullptr)) {
    world().log().error(item->ObjectToPool->name() + " ya tiene pool");
    return std::nullopt;
  }
  _objectsToPool.push_back(item);
  if (CGFPoolStatus failure = item->Initialize(world())) return failure;
  // A pool without a template has nothing to be found by.
  if (item->ObjectToPool) enter(item);
  return std::nullopt;
}

CGFPoolStatus CGFObjectPoolingManager::CreatePool() {
  // A copy's creation hooks may add pools, so walk by index.
  for (std::size_t i = 0; i < _objectsToPool.size(); ++i) {
    // A copy of the shared pointer, not a reference into the list: a hook that adds a pool during
    // Initialize can make the vector reallocate.
    const std::shared_ptr<CGFObjectPoolingItemClass> pool = _objectsToPool[i];
    if (!pool->ObjectToPool) continue;
    // A second pool for one template (or one name) could never be found: leave it unbuilt.
    if (pooledElsewhere(pool->ObjectToPool, pool.get())) {
      world().log().error(pool->ObjectToPool->name() + " ya tiene pool");
      continue;
    }
    // If the second of three pools fails, the first is already entered and usable, while the
    // second and third are not entered by this run.
    if (CGFPoolStatus failure = pool->Initialize(world())) return failure;
    enter(pool);
  }
  return std::nullopt;
}

Object* CGFObjectPoolingManager::GetPooledObject(const TemplateRef& source) {
  if (!source) return nullptr;
  const auto pool = _objectPoolingItem.find(source.get());
  if (pool == _objectPoolingItem.end()) return nullptr;
  // The pool has already moved the entry to its in-use list, so a dead copy is passed over once
  // and the next request gets the next idle one.
  Object* copy = pool->second->GetPooledObject(world());
  // A copy on its way out counts as destroyed already: it would vanish at the end of the frame.
  return copy && !copy->destroyRequested() ? copy : nullptr;
}

Object* CGFObjectPoolingManager::place(Object* copy, const glm::vec3& position,
                                       const glm::quat& rotation) {
  // Position and rotation come before activation, so that code run on activation finds a reused
  // copy in its new place and not where it was last used.
  copy->setPosition(position);
  copy->setRotation(rotation);
  copy->setActive(true);
  return copy;
}

Object* CGFObjectPoolingManager::InstantiatePoolObject(const TemplateRef& source,
                                                       const glm::vec3& position,
                                                       const glm::quat& rotation) {
  Object* copy = GetPooledObject(source);
  // Reached for a template without a pool, for a fixed pool with no idle copy and for a dead
  // entry. With Amount 2 and Dynamic off, the third request gets a plain new copy; once returned
  // through DeSpawn it joins the pool by name, which then holds three. If the copy fails, the
  // message is dropped and the caller sees only null.
  if (!copy) copy = makePoolCopy(world(), source, CGFCopyPlace{position, rotation}).object;
  return copy ? place(copy, position, rotation) : nullptr;
}

Object* CGFObjectPoolingManager::InstantiatePoolObject(const TemplateRef& source,
                                                       const glm::vec3& position,
                                                       const glm::quat& rotation, Object* parent) {
  Object* copy = GetPooledObject(source);
  if (copy) {
    // Reparenting comes before place, so the position and rotation the caller asked for are
    // applied last.
    world().setParent(*copy, parent);
  } else {
    copy = makePoolCopy(world(), source, CGFCopyPlace{position, rotation, parent}).object;
  }
  if (!copy) return nullptr;
  place(copy, position, rotation);
  // Comes after place, so handlers receive a copy that is positioned and activated. The overload
  // without a parent does not announce its copies.
  OnObjectSpawned(*copy);
  return copy;
}

void CGFObjectPoolingManager::DeSpawn(Object* go) {
  if (!go) return;
  // The current name alone decides: an object that bears a pooled template's name goes into that
  // pool, whether or not the pool made it.
  if (CGFObjectPoolingItemClass* pool = poolNamed(go->name())) {
    pool->DeSpawn(go);
  } else {
    go->setActive(false);
  }
}

const CGFObjectPoolingItemClass* CGFObjectPoolingManager::poolOf(const TemplateRef& source) const {
  const auto pool = _objectPoolingItem.find(source.get());
  return pool == _objectPoolingItem.end() ? nullptr : pool->second.get();
}

void CGFObjectPoolingManager::OnObjectPoolCreated() {
  if (ObjectPoolCreated.HasHandlers()) ObjectPoolCreated.Raise();
}

void CGFObjectPoolingManager::OnObjectPoolCleared() {
  if (ObjectPoolCleared.HasHandlers()) ObjectPoolCleared.Raise();
}

void CGFObjectPoolingManager::OnObjectSpawned(Object& obj) {
  // Raising with no handlers would do nothing either; the check only spares Raise its copy of the
  // handler map.
  if (ObjectSpawned.HasHandlers()) ObjectSpawned.Raise(obj);
}

Json CGFObjectPoolingManager::describePools() const {
  Json pools = Json::array();
  for (const auto& pool : _objectsToPool) {
    // The counts are list entries, so copies destroyed by other means are still included. A pool
    // without a template shows null in place of a name.
    pools.push_back(
        {{"ObjectToPool", pool->ObjectToPool ? Json(pool->ObjectToPool->name()) : Json()},
         {"Amount", pool->Amount},
         {"Dynamic", pool->Dynamic},
         {"idle", pool->disabledObjects().size()},
         {"inUse", pool->enabledObjects().size()}});
  }
  return pools;
}

}  // namespace bs::game
