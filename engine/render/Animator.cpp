/*
 * Registers NavAgent and Animator as engine types, so the type registry knows them by name.
 */
#include "engine/render/Animator.h"

#include "engine/physics/NavAgent.h"

namespace bs {

void registerActorTypes(TypeRegistry& registry) {
  registry.add<NavAgent>("NavAgent", TypeCategory::Engine);
  registry.add<Animator>("Animator", TypeCategory::Engine);
}

}  // namespace bs
