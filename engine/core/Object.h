#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/ValueHash.h"

namespace bs {

class World;

// A scene object: name, tag, active flag, transform, children and components.
//
// Axes are left-handed: x right, y up, z forward; angles in degrees. The transform is kept
// relative to the parent; the world-space accessors compose it with the parents'.
class alignas(64) Object {
 public:
  Object(World& world, std::string name);
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  World& world() const { return *world_; }
  ObjectRef ref() { return ObjectRef(this); }
  // Which object of its world this is, by the order they were made (1 the first): the same in
  // every run that makes the same objects, unlike its address. Looks seed what they draw by it.
  std::uint64_t serial() const { return serial_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) {
    name_ = std::move(name);
    nameWord_ = ValueHash::textWord(name_);
  }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) {
    tag_ = std::move(tag);
    tagWord_ = ValueHash::textWord(tag_);
  }
  // The name and the tag as one word each of a state hash, kept with them.
  std::uint64_t nameWord() const { return nameWord_; }
  std::uint64_t tagWord() const { return tagWord_; }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  // The object's own flag, and whether it and all its parents are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInScene() const { return activeInScene_; }
  // Runs the creation, activation and deactivation hooks of every object whose state changes.
  void setActive(bool active);

  // Destruction has been asked for; the object still exists until the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }
  bool keptAcrossLoads() const;

  // Hierarchy.
  Object* parent() const { return parent_; }
  Object* root();
  std::size_t childCount() const { return children_.size(); }
  Object& child(std::size_t i) const { return *children_[i]; }
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  // Adds a child to an object that is not yet in the world (building a tree from data).
  Object& adopt(std::unique_ptr<Object> child);
  // The first child of that name, or a descendant by "A/B/C" path relative to this object.
  Object* find(std::string_view path) const;
  // Names from the root joined by "/".
  std::string path() const;

  // Transform, local to the parent.
  const glm::vec3& localPosition() const { return localPosition_; }
  void setLocalPosition(const glm::vec3& p) { localPosition_ = p; }
  const glm::quat& localRotation() const { return localRotation_; }
  void setLocalRotation(const glm::quat& q) { localRotation_ = glm::normalize(q); }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalScale(const glm::vec3& s) { localScale_ = s; }

  // Transform in world space.
  glm::vec3 position() const;
  void setPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void setRotation(const glm::quat& q);
  glm::vec3 eulerAngles() const;
  void setEulerAngles(const glm::vec3& degrees);
  glm::vec3 lossyScale() const;
  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  // Turns about one of the object's own axes (for example {0, 1, 0}) by `degrees`.
  void rotate(const glm::vec3& ownAxis, float degrees);
  void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }
  // World position of a point given in this object's space.
  glm::vec3 transformPoint(const glm::vec3& local) const;

  // Components.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Attaches a component; if the object is active in the scene its creation and activation
  // hooks run at once, and its start hook before its first frame.
  Component& addComponent(std::unique_ptr<Component> component, const TypeInfo* type = nullptr);
  template <class T, class... Args>
  T& add(Args&&... args) {
    return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  // The first component that is a T, or null.
  template <class T>
  T* get() const {
    for (const auto& c : components_) {
      if (auto* t = c->template as<T>()) return t;
    }
    return nullptr;
  }
  // The first component registered under that type name, or null.
  Component* getByTypeName(std::string_view typeName) const;
  // The first component registered as `type`, or null.
  Component* getByType(const TypeInfo* type) const;

 private:
  friend class World;
  friend class ObjectRef;

  void attachChild(std::unique_ptr<Object> child);
  void refreshActiveInScene(bool parentActive, std::vector<Object*>& changed);

  World* world_;
  std::uint64_t serial_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::uint64_t nameWord_ = 0;
  std::uint64_t tagWord_ = ValueHash::textWord("Untagged");
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  bool activeSelf_ = true;
  bool activeInScene_ = false;  // true once attached under active parents
  bool attached_ = false;       // part of the world's tree
  bool destroyRequested_ = false;
  bool keep_ = false;  // a root kept across scene loads
  std::shared_ptr<ObjectLife> life_;
};

template <class T>
ComponentRef<T>::ComponentRef(T* component)
    : object_(component ? &component->object() : nullptr), component_(component) {}

}  // namespace bs
