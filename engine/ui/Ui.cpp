#include "engine/ui/Ui.h"

namespace bs {

void registerUiTypes(TypeRegistry&) {}
void installUi(World&) {}

}  // namespace bs
