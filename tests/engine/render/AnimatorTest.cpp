/*
 * Checks that an animator stores booleans by name, reads an unset name as false, and shows them
 * through the type registry as a JSON object. The look types are registered before any animator is
 * made.
 */
#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Looks.h"

namespace bs {
namespace {

class Animators : public testing::Test {
 protected:
  Animators() { registerLookTypes(types); }

  TypeRegistry types;
  World world{types};
};

TEST_F(Animators, AnAnimatorKeepsNamedBooleans) {
  auto& anim = world.createObject("Chest").add<Animator>();
  EXPECT_FALSE(anim.getBool("Open")) << "never set";
  anim.setBool("Open", true);
  anim.setBool("Locked", false);
  EXPECT_TRUE(anim.getBool("Open"));
  EXPECT_FALSE(anim.getBool("Locked"));
  anim.setBool("Open", false);
  EXPECT_FALSE(anim.getBool("Open"));
}

TEST_F(Animators, IsRegisteredAndDumpsItsParameters) {
  const TypeInfo* animator = types.find("Animator");
  ASSERT_TRUE(animator);
  auto& anim = world.createObject("Chest").add<Animator>();
  // With nothing set the field is an empty object, not null, so a reader of the dump can treat
  // both cases alike.
  EXPECT_EQ(animator->field("parameters")->get(anim), Json::object());
  anim.setBool("Open", true);
  EXPECT_EQ(animator->field("parameters")->get(anim), Json({{"Open", true}}));
}

}  // namespace
}  // namespace bs
