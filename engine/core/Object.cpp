/*
 * Implements the object tree: activation that spreads to children, transforms, lookup by path and
 * component attachment. An object owns its children and components, while the parent link is a raw
 * back pointer. World-space values are not stored: each accessor composes them up the parent chain
 * on every call, so moving a parent moves its descendants at once. Activation first settles the
 * flags of the whole subtree and only then tells the World, which handles the hooks.
 */
#include "engine/core/Object.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace bs {

ObjectRef::ObjectRef(Object* object) : life_(object ? object->life_ : nullptr) {}

// nameWord_ is computed from the member name_, since the parameter has been moved from; this
// relies on name_ being declared before nameWord_.
Object::Object(World& world, std::string name)
    : world_(&world),
      serial_(world.nextObjectSerial()),
      name_(std::move(name)),
      nameWord_(ValueHash::textWord(name_)),
      life_(std::make_shared<ObjectLife>()) {
  life_->object = this;
}

// The cell is cleared before the members are destroyed, so handles to this object already read as
// empty while its components and children are torn down.
Object::~Object() { life_->object = nullptr; }

void Object::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A detached object only records the flag; it is not yet active in any scene, so there is
  // nothing to announce.
  if (!attached_) return;
  std::vector<Object*> changed;
  refreshActiveInScene(parent_ ? parent_->activeInScene_ : true, changed);
  world_->structureChanged();
  for (Object* o : changed) {
    // The flag is read again here because a hook run for an earlier object in the list may have
    // switched this one.
    if (o->activeInScene_) {
      world_->objectActivated(*o);
    } else {
      world_->objectDeactivated(*o);
    }
  }
}

void Object::refreshActiveInScene(bool parentActive, std::vector<Object*>& changed) {
  const bool now = parentActive && activeSelf_;
  // A child depends on its parents only through this flag, so when it is unchanged the whole
  // subtree can be skipped.
  if (now == activeInScene_) return;
  activeInScene_ = now;
  changed.push_back(this);
  for (auto& c : children_) c->refreshActiveInScene(now, changed);
}

bool Object::keptAcrossLoads() const {
  const Object* o = this;
  while (o->parent_) o = o->parent_;
  return o->keep_;
}

Object* Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

// Takes one name per round: "A/B" looks for "A" with "B" left over, then for "B" with nothing
// left. An empty path gives this object. Among children of the same name only the first is
// searched.
Object* Object::find(std::string_view path) const {
  const Object* at = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (const auto& c : at->children_) {
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Object*>(at);
}

std::string Object::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

glm::vec3 Object::position() const {
  if (!parent_) return localPosition_;
  return parent_->transformPoint(localPosition_);
}

// Scales, rotates, then translates. It recurses with position(): for a parent at x = 10 with scale
// 2 and no rotation, local x = 1 gives 10 + 2 * 1 = 12.
glm::vec3 Object::transformPoint(const glm::vec3& local) const {
  return position() + rotation() * (lossyScale() * local);
}

void Object::setPosition(const glm::vec3& p) {
  if (!parent_) {
    localPosition_ = p;
    return;
  }
  const glm::vec3 scale = parent_->lossyScale();
  const glm::vec3 rel = glm::inverse(parent_->rotation()) * (p - parent_->position());
  // Undoes transformPoint() in reverse order, scale last. An axis the parent scales to zero cannot
  // be divided back, so its local coordinate becomes 0.
  localPosition_ =
      glm::vec3(scale.x != 0 ? rel.x / scale.x : 0.0f, scale.y != 0 ? rel.y / scale.y : 0.0f,
                scale.z != 0 ? rel.z / scale.z : 0.0f);
}

glm::quat Object::rotation() const {
  if (!parent_) return localRotation_;
  return parent_->rotation() * localRotation_;
}

void Object::setRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

// Multiplies axis by axis and ignores rotation, so it is only approximate for a turned child under
// a parent with uneven scale.
glm::vec3 Object::lossyScale() const {
  if (!parent_) return localScale_;
  return parent_->lossyScale() * localScale_;
}

namespace {
// Rotations compose as yaw (y) after pitch (x) after roll (z), so a pitch tilts the object's
// own forward axis and a yaw then turns it about the world's up.
glm::quat fromEuler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

float wrapDegrees(float d) {
  // fmod keeps the sign: -450 becomes -90, and the next step makes it 270.
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  return d;
}

glm::vec3 toEuler(const glm::quat& q) {
  // Inverse of fromEuler: R = Ry * Rx * Rz.
  const glm::mat3 m = glm::mat3_cast(q);
  // m[col][row]; row 1 of column 2 is -sin(x).
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  // asin gives only -90 to 90 degrees, so a steeper pitch returns as an equivalent triple: (100,
  // 0, 0) reads back as (80, 180, 180).
  float x = std::asin(sx);
  float y;
  float z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Within about 0.8 degrees of straight up or down, yaw and roll turn about the same axis and
    // cannot be told apart, so the whole turn goes to yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}
}  // namespace

glm::vec3 Object::eulerAngles() const { return toEuler(rotation()); }
void Object::setEulerAngles(const glm::vec3& degrees) { setRotation(fromEuler(degrees)); }

glm::vec3 Object::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Object::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Object::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Object::rotate(const glm::vec3& ownAxis, float degrees) {
  // A zero axis has no direction, and normalizing it would put NaN into the rotation.
  if (glm::length(ownAxis) == 0) return;
  localRotation_ = glm::normalize(localRotation_ *
                                  glm::angleAxis(glm::radians(degrees), glm::normalize(ownAxis)));
}

Component& Object::addComponent(std::unique_ptr<Component> component, const TypeInfo* type) {
  Component& c = *component;
  c.object_ = this;
  // The lookup by class finds the first name registered for it, so a later variant of a shared
  // class must be passed in as `type`.
  c.type_ = type ? type : world_->types().find(typeid(c));
  c.class_ = &ComponentClass::of(typeid(c));
  components_.push_back(std::move(component));
  world_->structureChanged();
  if (attached_ && activeInScene_) {
    c.created_ = true;
    c.onCreate();
    // onCreate may have deactivated the object, so the flag is tested again.
    if (activeInScene_) c.onActivate();
  }
  return c;
}

Component* Object::getByTypeName(std::string_view typeName) const {
  for (const auto& c : components_) {
    if (c->type_ && c->type_->name() == typeName) return c.get();
  }
  return nullptr;
}

Component* Object::getByType(const TypeInfo* type) const {
  for (const auto& c : components_) {
    if (c->type_ == type) return c.get();
  }
  return nullptr;
}

Object& Object::adopt(std::unique_ptr<Object> child) {
  Object& c = *child;
  attachChild(std::move(child));
  return c;
}

// Only links the two; the child's attached and active flags stay as they are.
void Object::attachChild(std::unique_ptr<Object> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
}

}  // namespace bs
