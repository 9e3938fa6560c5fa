#pragma once

#include <functional>

#include "engine/time/Routine.h"

namespace bs {

class Object;
class World;
class TypeInfo;

// A part of a scene object: an engine component (body, trigger volume, UI element, audio
// source, camera) or a behaviour of the game. The world calls the hooks below; all do nothing
// unless overridden.
//
// Hook order for one component: onCreate once (when its object is first active in the scene),
// onActivate each time the object becomes active, onStart once before its first frame, then
// onPhysicsStep / contact hooks / onUpdate while active, onDeactivate when it stops being active,
// onDestroy at the end of the frame in which its object was destroyed.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  Object& object() const { return *object_; }
  World& world() const;
  // The registered type this component was made as (variants of one class differ here), or null
  // for an unregistered type.
  const TypeInfo* type() const { return type_; }
  bool started() const { return started_; }

  virtual void onCreate() {}
  virtual void onActivate() {}
  virtual void onDeactivate() {}
  virtual void onStart() {}
  virtual void onPhysicsStep() {}
  virtual void onUpdate() {}
  virtual void onContactBegin(Object& /*other*/) {}
  virtual void onContactEnd(Object& /*other*/) {}
  virtual void onContactBegin2D(Object& /*other*/) {}
  virtual void onContactEnd2D(Object& /*other*/) {}
  virtual void onDestroy() {}

  // Starts a timed routine owned by this component's object; it runs at once up to its first
  // wait and ends when the object is deactivated or destroyed.
  void startRoutine(Routine routine);
  // Calls `call` after `delay` seconds of game time, then every `period` seconds, while the
  // object stays active; ends like a routine.
  void repeat(std::function<void()> call, double delay, double period);
  // Ends this component's repeating calls.
  void cancelRepeating();

 private:
  friend class Object;
  friend class World;
  Object* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool created_ = false;
  bool started_ = false;
};

// The base of the game's behaviours.
class Behaviour : public Component {};

}  // namespace bs
