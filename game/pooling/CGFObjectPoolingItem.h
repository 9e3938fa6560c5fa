#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Template.h"

namespace bs {
class Object;
class World;
}  // namespace bs

namespace bs::game {

// Why a copy of a template could not be made.
struct CGFPoolFailure {
  std::string message;
};
// What an operation that makes copies hands back: nothing when every copy was made.
using CGFPoolStatus = std::optional<CGFPoolFailure>;

// Where makePoolCopy puts a copy.
struct CGFCopyPlace {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Object* parent = nullptr;
};
struct CGFCopy {
  Object* object = nullptr;
  CGFPoolStatus failure;
};
// Copies `source` into the world: at the template's own place, or at `where`. The copy bears
// exactly the template's name. Fails for a missing template and for anything the copy's
// creation throws.
CGFCopy makePoolCopy(World& world, const TemplateRef& source,
                     const std::optional<CGFCopyPlace>& where = std::nullopt);

// The pool of one template: idle copies (inactive, oldest first) and copies in use. Its entries
// are handles, so a copy destroyed by other means stays in its list as an entry that reads as
// no object.
class CGFObjectPool {
 public:
  CGFObjectPool(TemplateRef objectToAdd, int amount, bool dynamic)
      : ObjectToPool(std::move(objectToAdd)), Amount(amount), Dynamic(dynamic) {}
  virtual ~CGFObjectPool() = default;

  TemplateRef ObjectToPool;  // the template that is copied
  int Amount = 0;            // copies made when the pool is initialised
  bool Dynamic = false;      // grows by one copy when no idle copy is left

  // Destroys every idle copy, then every copy in use; the entries stay, reading as no object.
  void DestroyAllObjects();

  // Takes a copy back: deactivates it and moves it to the end of the idle copies. A copy that
  // is already idle is left alone, so it can never be handed out twice.
  virtual void DeSpawn(Object* obj);
  // The copy idle longest, moved to the copies in use and still inactive (no object when that
  // entry's copy was destroyed); with none idle, a new copy when the pool is dynamic, else no
  // object.
  virtual Object* GetPooledObject(World& world);

  const std::vector<ObjectRef>& enabledObjects() const { return EnabledObjects; }
  const std::vector<ObjectRef>& disabledObjects() const { return DisabledObjects; }

 protected:
  // Starts both lists afresh and makes `Amount` idle copies; stops at the first copy that
  // fails and hands the failure back, after writing it to the console when `toConsole`.
  CGFPoolStatus fill(World& world, bool toConsole);

  std::vector<ObjectRef> EnabledObjects;   // the copies in use
  std::vector<ObjectRef> DisabledObjects;  // the idle copies, in the order they became idle
};

// The pool the manager keeps for each template. A missing template fails at the first copy.
class CGFObjectPoolingItemClass : public CGFObjectPool {
 public:
  using CGFObjectPool::CGFObjectPool;
  // Makes the copies; a copy that fails is written to the console output and handed back.
  [[nodiscard]] CGFPoolStatus Initialize(World& world);
};

// A pool for use outside the manager. It says so in the developer log when it has no template
// instead of failing, and hands other failures back without writing them anywhere.
class CGFObjectPoolingItem : public CGFObjectPool {
 public:
  using CGFObjectPool::CGFObjectPool;
  [[nodiscard]] CGFPoolStatus Initialize(World& world);
};

}  // namespace bs::game
