#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/System.h"
#include "engine/core/Template.h"
#include "engine/time/Clock.h"
#include "engine/time/Scheduler.h"

namespace bs {

class TypeRegistry;
class Feedback;
class Log;
class QualitySettings;
class Random;
class SettingsStore;
class Vibration;

struct WorldOptions {
  std::filesystem::path assetsDir;    // empty: no shipped data (engine tests)
  std::filesystem::path settingsDir;  // empty: settings kept in memory only
  std::uint64_t seed = 0;
};

// The running game: the scene's object tree, the frame, and the services behaviours use.
//
// A frame runs these steps, each in scene order over active objects:
//   1 input (systems)  2 service events (systems)  3 start hooks  4 physics: game time
//   advances, then per fixed step the physics-step hooks and the systems' step (bodies,
//   contacts)  5 update hooks  6 timed routines and repeating calls  7 end of frame:
//   destructions that are due, then a requested scene load replaces the scene.
class World {
 public:
  World(const TypeRegistry& types, WorldOptions options = {});
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  // Services. The clock and the scheduler are used by every component; the others are declared
  // here only by name, so that a change to one rebuilds only the code that uses it (include its
  // header: engine/services/Settings.h, Quality.h, Log.h, Vibration.h, engine/time/Random.h,
  // engine/core/Feedback.h).
  const TypeRegistry& types() const { return types_; }
  Clock& time() { return clock_; }
  const Clock& time() const { return clock_; }
  Random& random() { return *random_; }
  Log& log() { return *log_; }
  SettingsStore& settings() { return *settings_; }
  const SettingsStore& settings() const { return *settings_; }
  QualitySettings& quality() { return *quality_; }
  const QualitySettings& quality() const { return *quality_; }
  // Cues for the player's eye (flashes, shakes, score gains) and the reduced-motion setting.
  Feedback& feedback() { return *feedback_; }
  const Feedback& feedback() const { return *feedback_; }
  Vibration& vibration() { return *vibration_; }
  Scheduler& scheduler() { return scheduler_; }
  // The folder of the data files (scenes, templates, sounds), read by the layers above.
  const std::filesystem::path& assetsDir() const { return assetsDir_; }
  // Engine subsystems (scene loads, physics, user interface, audio, adverts), owned by the world
  // and run at their steps of the frame in the order they were added. Components find theirs
  // with system<S>(), which is null when the world runs without it (engine tests).
  template <class S, class... Args>
  S& addSystem(Args&&... args) {
    auto owned = std::make_unique<S>(std::forward<Args>(args)...);
    S& s = *owned;
    const std::size_t id = systemId<S>();
    if (systemsById_.size() <= id) systemsById_.resize(id + 1, nullptr);
    systemsById_[id] = &s;
    ownedSystems_.push_back(std::move(owned));
    systems_.push_back(&s);
    return s;
  }
  template <class S>
  S* system() const {
    const std::size_t id = systemId<S>();
    return id < systemsById_.size() ? static_cast<S*>(systemsById_[id]) : nullptr;
  }

  // The clock the stored settings' write limit counts (seconds from any fixed start): wall
  // time, not frame time, which a headless run makes up as fast as it can. The machine's steady
  // clock unless a test sets another.
  void setWallClock(std::function<double()> clock);

  // Runs one frame of `realSeconds` (the frame time at time scale 1).
  void frame(double realSeconds);
  // While set, it is called at the start of every frame with the front end's frame time and
  // returns the one the frame runs (a replay watched in the game plays at its recorded times,
  // and queues its recorded pointers there, before the input step). Empty: none.
  void setFrameSource(std::function<double(double)> source) { frameSource_ = std::move(source); }

  // Objects. New objects are placed at the end of their parent's children (or of the roots).
  Object& createObject(std::string name, Object* parent = nullptr);
  // Copies a template at a world position and rotation, optionally under a parent; the copy is
  // named after the template and its creation hooks have run when this returns.
  Object& instantiate(const Template& source, const glm::vec3& position,
                      const glm::quat& rotation = glm::quat(1, 0, 0, 0), Object* parent = nullptr);
  // The same for a template reference that may be empty: null then, and nothing happens.
  Object* instantiate(const TemplateRef& source, const glm::vec3& position,
                      const glm::quat& rotation = glm::quat(1, 0, 0, 0), Object* parent = nullptr);
  // Attaches a detached tree (from Template::build) and runs its creation hooks.
  Object& attach(std::unique_ptr<Object> tree, Object* parent = nullptr);
  // Destroys the object and its children at the end of this frame, or once `delaySeconds` of
  // game time have passed.
  void destroy(Object& object, double delaySeconds = 0);
  // Keeps the object's root across scene loads.
  void keepAcrossLoads(Object& object);
  // Moves an object under `parent` (null: to the end of the roots), after its new siblings,
  // keeping its place, orientation and scale in the world; activation hooks run for objects
  // whose active state changes. Does nothing when `parent` is the object or lies below it.
  // Meant for objects that are not active in the scene (a pooled copy being handed out): the
  // bodies and volumes of one that stays active keep their links until it is next activated.
  void setParent(Object& object, Object* parent);

  // Searches over active objects, in scene order.
  Object* findByName(std::string_view name) const;
  Object* findByTag(std::string_view tag) const;
  std::vector<Object*> findAllByTag(std::string_view tag) const;
  Object* findFirstWithType(std::string_view typeName) const;
  template <class T>
  T* findFirst() const {
    T* found = nullptr;
    visit([&](Object& o) {
      if (!o.activeInScene()) return false;
      found = o.get<T>();
      return found != nullptr;
    });
    return found;
  }
  // Object by "A/B/C" path from the roots, active or not.
  Object* findPath(std::string_view path) const;

  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
  // Visits every object in scene order, inactive ones included, until `f` returns true.
  template <class F>
  void visit(F&& f) const {
    for (const auto& root : roots_) {
      if (visitTree(*root, f)) return;
    }
  }
  std::size_t objectCount() const;

  // The scene in place: its name and build index (-1 when it is not in the build list).
  const std::string& sceneName() const { return sceneName_; }
  int buildIndex() const { return buildIndex_; }
  // Replaces every object that is not kept across loads with `roots`, then runs their creation
  // hooks. The scene manager calls this at the end of a frame.
  void replaceScene(std::vector<std::unique_ptr<Object>> roots, std::string name, int buildIndex);

  // Quitting: the front end ends the program (or returns to the menu) once this is set.
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Whether the platform can close the game at all: a browser's tab cannot close itself, so the
  // game offers no way to quit there. The front end says so; true unless it does.
  void setCanQuit(bool can) { canQuit_ = can; }
  bool canQuit() const { return canQuit_; }

  // Internal hooks used by Object and Component.
  void structureChanged() {
    orderDirty_ = true;
    ++structureRevision_;
  }
  // Changes whenever objects or components come, go, move in the tree or change their active
  // state: what is derived from the tree's shape (the physics' roots, the UI's canvases) holds
  // while it stays the same.
  std::uint64_t structureRevision() const { return structureRevision_; }
  // The number of the next object made in this world, counted from 1 (Object::serial).
  std::uint64_t nextObjectSerial() { return ++objectSerials_; }
  void objectActivated(Object& object);
  void objectDeactivated(Object& object);

 private:
  static std::size_t newSystemId();
  template <class S>
  static std::size_t systemId() {
    static const std::size_t id = newSystemId();
    return id;
  }
  template <class F>
  static bool visitTree(Object& o, F& f) {
    if (f(o)) return true;
    for (const auto& c : o.children()) {
      if (visitTree(*c, f)) return true;
    }
    return false;
  }
  void link(Object& o, bool parentActive, std::vector<Object*>& activated);
  void rebuildOrder();
  void runStarts();
  template <class Hook>
  void dispatch(Hook hook);
  void endOfFrame();
  void destroyNow(Object& object);
  void runDestroyHooks(Object& object);

  const TypeRegistry& types_;
  std::unique_ptr<Log> log_;
  Clock clock_;
  std::unique_ptr<Random> random_;
  std::function<double()> wallClock_;
  std::function<double(double)> frameSource_;
  double lastWall_ = 0;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<QualitySettings> quality_;
  std::unique_ptr<Feedback> feedback_;
  std::unique_ptr<Vibration> vibration_;
  Scheduler scheduler_;
  std::filesystem::path assetsDir_;
  std::vector<System*> systems_;
  std::vector<std::unique_ptr<System>> ownedSystems_;
  std::vector<System*> systemsById_;  // by systemId: found without hashing a type's name

  std::vector<std::unique_ptr<Object>> roots_;
  std::vector<Component*> order_;  // components of active objects in scene order
  bool orderDirty_ = true;
  std::uint64_t structureRevision_ = 0;
  std::uint64_t objectSerials_ = 0;
  struct DelayedDestroy {
    ObjectRef object;
    double due;
  };
  std::vector<ObjectRef> destroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::string sceneName_;
  int buildIndex_ = -1;
  bool quitRequested_ = false;
  bool canQuit_ = true;
};

}  // namespace bs
