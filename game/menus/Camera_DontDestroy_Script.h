#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace bs::game {

// An object that stays for the rest of the run: the first one created is kept across scene
// loads, and the copies that later scenes bring remove themselves.
class Camera_DontDestroy_Script : public Behaviour {
 public:
  // The object kept across loads; empty before the first one is created.
  static ObjectRef instance;

  void onCreate() override;
};

}  // namespace bs::game
