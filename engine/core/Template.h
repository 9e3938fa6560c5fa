#pragma once

#include <memory>
#include <string>

namespace bs {

class Object;
class World;

// A stored object tree that can be copied into the scene (see World::instantiate).
class Template {
 public:
  virtual ~Template() = default;
  virtual const std::string& name() const = 0;
  // Builds a detached copy: its components exist with their fields set and references resolved
  // within the copy, but no hook has run. The world attaches it.
  virtual std::unique_ptr<Object> build(World& world) const = 0;
};

using TemplateRef = std::shared_ptr<const Template>;

}  // namespace bs
