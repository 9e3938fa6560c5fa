// A scene file from outside: parsed, checked and built as the scene manager does, then run for a
// frame. A bad file must be a LoadError, never a crash.
#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"
#include "fuzz/FuzzSupport.h"
#include "game/Game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bs;
  game::resetGameStatics();
  auto world = fuzz::shippedWorld();
  try {
    const Json scene = AssetLibrary::parseJson(fuzz::text(data, size), "fuzzed.json");
    if (scenes(*world).loadInline(*world, scene, "fuzzed.json")) world->frame(1.0 / 60.0);
  } catch (const LoadError&) {
  }
  world.reset();
  game::resetGameStatics();
  return 0;
}
