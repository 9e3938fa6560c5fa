// The tools as their tests build them: the shipped types and the example types of the runner's
// own test scenes (tests/fixtures/demo).
#include "apps/common/ShippedTypes.h"
#include "tests/apps/demo/Demo.h"

namespace bs {

void registerToolTypes(TypeRegistry& registry) {
  registerShippedTypes(registry);
  demo::registerTypes(registry);
}

}  // namespace bs
