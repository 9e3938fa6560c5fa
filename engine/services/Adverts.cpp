#include "engine/services/Adverts.h"

namespace bs {

void installAdverts(World&) {}

}  // namespace bs
