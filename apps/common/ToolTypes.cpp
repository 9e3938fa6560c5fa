/*
 * Forwards to registerShippedTypes, so tools linked with this know no extra types.
 */
#include "apps/common/ShippedTypes.h"

namespace bs {

void registerToolTypes(TypeRegistry& registry) { registerShippedTypes(registry); }

}  // namespace bs
