#pragma once

#include <memory>

namespace bs {

class Object;

// The liveness cell shared by an object and every handle to it. The object clears it when it is
// destroyed, so a handle can never dangle: it reads as empty, like no object.
struct ObjectLife {
  Object* object = nullptr;
};

// A reference to a scene object that outlives a call: a field, a static, a routine's local.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::nullptr_t) {}
  ObjectRef(Object* object);  // NOLINT: converting from an object is the point
  ObjectRef(Object& object) : ObjectRef(&object) {}

  Object* get() const { return life_ ? life_->object : nullptr; }
  Object* operator->() const { return get(); }
  Object& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { life_.reset(); }

  friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.get() == b.get(); }
  friend bool operator==(const ObjectRef& a, const Object* b) { return a.get() == b; }

 private:
  std::shared_ptr<const ObjectLife> life_;
};

// A reference to one component of a scene object. Components live exactly as long as their
// object, so the object's liveness is the component's.
template <class T>
class ComponentRef {
 public:
  using Type = T;
  ComponentRef() = default;
  ComponentRef(std::nullptr_t) {}
  ComponentRef(T* component);  // defined in Object.h, where components are complete
  ComponentRef(T& component) : ComponentRef(&component) {}

  T* get() const { return object_ ? component_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  Object* object() const { return object_.get(); }
  const ObjectRef& objectRef() const { return object_; }
  void reset() {
    object_.reset();
    component_ = nullptr;
  }

  friend bool operator==(const ComponentRef& a, const ComponentRef& b) {
    return a.get() == b.get();
  }

 private:
  ObjectRef object_;
  T* component_ = nullptr;
};

}  // namespace bs
