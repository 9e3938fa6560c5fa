#include "engine/ui/Ui.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchPad.h"
#include "engine/ui/UiSystem.h"

namespace bs {

void registerUiTypes(TypeRegistry& registry) {
  registry.add<Canvas>("Canvas", TypeCategory::Engine);
  registry.add<Rect>("Rect", TypeCategory::Engine);
  registry.add<Text>("Text", TypeCategory::Engine);
  registry.add<Image>("Image", TypeCategory::Engine);
  registry.add<Slider>("Slider", TypeCategory::Engine);
  registry.add<Button>("Button", TypeCategory::Engine);
  registry.add<TouchPad>("TouchPad", TypeCategory::Engine);
}

void installUi(World& world) { world.addSystem<UiSystem>(world); }

}  // namespace bs
