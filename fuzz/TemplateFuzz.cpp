// A template file from outside: parsed, checked, then copied into a world twice (the second copy
// under the first) and run for a frame.
#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"
#include "fuzz/FuzzSupport.h"
#include "game/Game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bs;
  game::resetGameStatics();
  auto world = fuzz::shippedWorld();
  try {
    const Json root = AssetLibrary::parseJson(fuzz::text(data, size), "Fuzzed.json");
    const auto proto = assets(*world).compileTemplate(root, "Fuzzed", "Fuzzed.json");
    Object& first = world->instantiate(*proto, glm::vec3(0));
    world->instantiate(*proto, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0), &first);
    world->frame(1.0 / 60.0);
  } catch (const LoadError&) {
  }
  world.reset();
  game::resetGameStatics();
  return 0;
}
