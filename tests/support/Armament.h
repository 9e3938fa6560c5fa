#pragma once

// Small behaviours with one field of every kind the scene data can set. The fixture files under
// tests/fixtures/assets use these type names.

#include <glm/vec3.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"

namespace bs::test {

class Gun : public Behaviour {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("loaded", &Gun::loaded)
        .field("shells", &Gun::shells)
        .field("reload", &Gun::reload)
        .field("callsign", &Gun::callsign)
        .field("muzzle", &Gun::muzzle)
        .field("flash", &Gun::flash);
  }

  bool loaded = false;
  int shells = 0;
  float reload = 1.0f;
  std::string callsign;
  glm::vec3 muzzle{0.0f};
  Color flash;
};

class Aim : public Behaviour {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("target", &Aim::target).field("gun", &Aim::gun);
  }

  ObjectRef target;
  ComponentRef<Gun> gun;
};

class Spawner : public Behaviour {
 public:
  template <class R>
  static void reflect(R& r) {
    r.field("shell", &Spawner::shell);
  }

  TemplateRef shell;
};

inline void addArmament(TypeRegistry& types) {
  types.add<Gun>("Gun");
  types.add<Aim>("Aim");
  types.add<Spawner>("Spawner");
}

}  // namespace bs::test
