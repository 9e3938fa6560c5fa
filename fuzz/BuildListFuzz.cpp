// A build list from outside (assets/scenes/build.json): parsed and checked. A bad one is a
// LoadError; a good one names each scene once, by a plain name the game can turn into a file name.
#include <set>

#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bs;
  try {
    const Json j = AssetLibrary::parseJson(fuzz::text(data, size), "scenes/build.json");
    const std::vector<std::string> list = SceneManager::parseBuildList(j, "scenes/build.json");
    std::set<std::string> names;
    for (const std::string& name : list) {
      if (!AssetLibrary::isSafeName(name) || !names.insert(name).second) __builtin_trap();
    }
  } catch (const LoadError&) {
  }
  return 0;
}
