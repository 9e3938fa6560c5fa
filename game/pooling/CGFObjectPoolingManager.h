#pragma once

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/Template.h"
#include "game/pooling/CGFObjectPoolingItem.h"
#include "game/pooling/CGFSingletonClass.h"

namespace bs::game {

// Handlers that subscribe to an event and are called, in the order they subscribed, when it is
// raised. A handler may unsubscribe while the event is raised.
template <class Handler>
class CGFEvent {
 public:
  // Returns the token that unsubscribes the handler.
  int Subscribe(Handler handler) {
    handlers_.emplace(next_, std::move(handler));
    return next_++;
  }
  void Unsubscribe(int token) { handlers_.erase(token); }
  bool HasHandlers() const { return !handlers_.empty(); }

  template <class... Args>
  void Raise(Args&&... args) const {
    const auto handlers = handlers_;
    for (const auto& [token, handler] : handlers) handler(args...);
  }

 private:
  std::map<int, Handler> handlers_;
  int next_ = 0;
};

using ObjectPoolEventHandler = std::function<void()>;
using ObjectSpawnedEventHandler = std::function<void(Object& obj)>;

// Reuses copies of templates: one pool per template, built when the manager is created from the
// pools its data lists (see CGFObjectPoolingListItem) or added later through AddObject. A copy
// finds its way back to its pool by its name, which is exactly its template's name.
class CGFObjectPoolingManager : public CGFSingletonClass<CGFObjectPoolingManager> {
 public:
  static void reflect(TypeBuilder<CGFObjectPoolingManager>& r);

  CGFEvent<ObjectPoolEventHandler> ObjectPoolCreated;
  CGFEvent<ObjectPoolEventHandler> ObjectPoolCleared;
  CGFEvent<ObjectSpawnedEventHandler> ObjectSpawned;

  // Takes the pools listed by the data, then builds them when `_instantiateOnAwake` is set.
  void onCreate() override;

  // Destroys the copies of every pool, in list order.
  virtual void DestroyAll();
  // Destroys the copies of the pool of the template that `go` (the template's copy) is named
  // after; nothing for a name no pool knows.
  virtual void DestroyAllObjectOfType(Object* go);
  void DestroyAllObjectOfType(const TemplateRef& source);
  // Adds a pool and builds it, unless its template (or a template of that name) already has
  // one. A failure to make a copy is handed back; the item then stays listed but unmapped.
  [[nodiscard]] virtual CGFPoolStatus AddObject(std::shared_ptr<CGFObjectPoolingItemClass> item);
  // Builds the listed pools that have a template, in list order, and maps them; stops at the
  // first failure to make a copy and hands it back.
  [[nodiscard]] virtual CGFPoolStatus CreatePool();
  // A copy of `source`, active at the position and rotation: an idle pooled copy when there is
  // one, else a new copy that belongs to no list until it is returned. No object for a missing
  // template or a copy that cannot be made.
  virtual Object* InstantiatePoolObject(const TemplateRef& source, const glm::vec3& position,
                                        const glm::quat& rotation);
  // The same under `parent` (a pooled copy keeps its place in the world as it moves there),
  // then raises ObjectSpawned.
  virtual Object* InstantiatePoolObject(const TemplateRef& source, const glm::vec3& position,
                                        const glm::quat& rotation, Object* parent);
  // Returns a copy to its template's pool; a copy no pool knows by name is only deactivated.
  virtual void DeSpawn(Object* go);

  // Read-only views for tools and tests.
  const std::vector<std::shared_ptr<CGFObjectPoolingItemClass>>& pools() const {
    return _objectsToPool;
  }
  const CGFObjectPoolingItemClass* poolOf(const TemplateRef& source) const;

 protected:
  // The pool's hand-out for a pooled template; no object otherwise, or when the entry handed
  // out refers to a copy that is destroyed or being destroyed.
  virtual Object* GetPooledObject(const TemplateRef& source);
  virtual void OnObjectPoolCreated();
  virtual void OnObjectPoolCleared();
  virtual void OnObjectSpawned(Object& obj);

  bool _instantiateOnAwake = true;
  std::vector<std::shared_ptr<CGFObjectPoolingItemClass>> _objectsToPool;
  std::unordered_map<const Template*, std::shared_ptr<CGFObjectPoolingItemClass>>
      _objectPoolingItem;
  std::unordered_map<std::string, TemplateRef> _poolNameToSceneObject;

 private:
  // Whether the template, or another of its name, has a pool other than `self`.
  bool pooledElsewhere(const TemplateRef& source, const CGFObjectPoolingItemClass* self) const;
  // The pool of the template of that name, if any.
  CGFObjectPoolingItemClass* poolNamed(const std::string& name) const;
  void enter(const std::shared_ptr<CGFObjectPoolingItemClass>& item);
  Object* place(Object* copy, const glm::vec3& position, const glm::quat& rotation);
  Json describePools() const;

  // The shapes the data's bindings can call.
  void destroyAllOfTypeBound(Object* go) { DestroyAllObjectOfType(go); }
  void createPoolBound() { (void)CreatePool(); }
};

// One element of a manager's list of pools, as scene data writes it: a child object of the
// manager carrying this describes one pool, in child order.
class CGFObjectPoolingListItem : public Behaviour {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("ObjectToPool", &CGFObjectPoolingListItem::ObjectToPool)
        .field("Amount", &CGFObjectPoolingListItem::Amount)
        .field("Dynamic", &CGFObjectPoolingListItem::Dynamic);
  }

  TemplateRef ObjectToPool;
  int Amount = 0;
  bool Dynamic = false;
};

}  // namespace bs::game
