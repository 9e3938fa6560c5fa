#include "apps/common/ShippedTypes.h"

#include "apps/demo/Demo.h"
#include "engine/Engine.h"

namespace bs {

void registerShippedTypes(TypeRegistry& registry) {
  registerEngineTypes(registry);
  demo::registerTypes(registry);
}

}  // namespace bs
