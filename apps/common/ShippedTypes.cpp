#include "apps/common/ShippedTypes.h"

#include "apps/demo/Demo.h"

namespace bs {

void registerShippedTypes(TypeRegistry& registry) { demo::registerTypes(registry); }

}  // namespace bs
