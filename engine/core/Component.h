#pragma once

#include <functional>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/time/Routine.h"

namespace bs {

class Object;
class World;
class TypeInfo;

// Lookups of components by C++ class without run-time type information on the way: every class
// that is looked for gets a small number, and every concrete component class learns, once per
// class looked for, whether it is one (the only dynamic_cast, on the first question). The game
// runs on one thread; the answers are shared by every world of the process.
namespace component_detail {
int newClassId();
template <class T>
int classId() {
  static const int id = newClassId();
  return id;
}
}  // namespace component_detail

// What one concrete component class is, as far as it has been asked.
class ComponentClass {
 public:
  // The class for a concrete component's type_info: one record per class for the process.
  static ComponentClass& of(const std::type_info& type);

  enum Answer : signed char { kUnknown = -1, kNo = 0, kYes = 1 };
  Answer answer(int classId) const {
    return static_cast<std::size_t>(classId) < answers_.size() ? answers_[classId] : kUnknown;
  }
  void learn(int classId, bool yes);

 private:
  std::vector<Answer> answers_;
};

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

  // This component as a T (a class it is or derives from), or null.
  template <class T>
  T* as() {
    static_assert(std::is_base_of_v<Component, T>);
    if constexpr (std::is_same_v<T, Component>) {
      return this;
    } else {
      const int id = component_detail::classId<T>();
      const ComponentClass::Answer known = class_ ? class_->answer(id) : ComponentClass::kUnknown;
      if (known == ComponentClass::kUnknown) {
        T* t = dynamic_cast<T*>(this);
        if (class_) class_->learn(id, t != nullptr);
        return t;
      }
      return known == ComponentClass::kYes ? static_cast<T*>(this) : nullptr;
    }
  }
  template <class T>
  const T* as() const {
    return const_cast<Component*>(this)->as<T>();
  }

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
  // Data wrote one of its plain fields straight into the member, past any setter (a scene's
  // or a scenario's values).
  virtual void onFieldWritten() {}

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
  ComponentClass* class_ = nullptr;  // set when the component joins an object
  bool created_ = false;
  bool started_ = false;
};

// The base of the game's behaviours.
class Behaviour : public Component {};

}  // namespace bs
