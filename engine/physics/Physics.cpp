#include "engine/physics/Physics.h"

namespace bs {

void registerPhysicsTypes(TypeRegistry&) {}
void installPhysics(World&) {}

}  // namespace bs
