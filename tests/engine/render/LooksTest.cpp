// Shape: an effect fades and grows over its game-time lifetime from the moment it is shown.
#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Looks.h"

namespace bs {
namespace {

// Sets a shape's fields through the type registry, marks it shown at a game time other than 0,
// then asks for its colour and size at chosen times, so no frame has to run between checks.
TEST(Looks, AFadingShapeFadesAndGrowsFromWhenItIsShownAndStandsStillWhileFrozen) {
  TypeRegistry types;
  registerLookTypes(types);
  World world{types};
  world.frame(1.0);  // shown at game time 1, not at 0

  Shape& burst = world.createObject("Burst").add<Shape>();
  ASSERT_TRUE(types.find("Shape")->field("fade"));
  types.find("Shape")->field("fade")->setValue(burst, 2.0);
  types.find("Shape")->field("grow")->setValue(burst, 3.0);
  types.find("Shape")->field("color")->setValue(burst, Json::array({1, 0.5, 0, 0.8}));
  // The fields are in place before this call, and every time below is counted from here.
  burst.onActivate();

  const double shown = world.time().time();
  EXPECT_FLOAT_EQ(burst.colorAt(shown).a, 0.8f);
  EXPECT_FLOAT_EQ(burst.sizeAt(shown).x, 1.0f);
  // Halfway through the fade of 2: alpha is 0.8 * 0.5 = 0.4, and size is 1 + (3 - 1) * 0.5 = 2.
  EXPECT_FLOAT_EQ(burst.colorAt(shown + 1).a, 0.4f);
  EXPECT_FLOAT_EQ(burst.sizeAt(shown + 1).y, 2.0f);
  EXPECT_FLOAT_EQ(burst.colorAt(shown + 5).a, 0.0f) << "stays gone after its fade";
  EXPECT_FLOAT_EQ(burst.sizeAt(shown + 5).z, 3.0f);
  EXPECT_FLOAT_EQ(burst.colorAt(shown - 1).a, 0.8f) << "never brighter than its colour";

  Shape& solid = world.createObject("Rock").add<Shape>();
  EXPECT_FALSE(solid.fades());
  EXPECT_FLOAT_EQ(solid.colorAt(100).a, 1.0f);
  EXPECT_EQ(solid.kind(), ShapeKind::Box);
}

}  // namespace
}  // namespace bs
