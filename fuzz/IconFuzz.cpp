// An icon file from outside: parsed and built. A bad one is a LoadError; a good one is whole
// triangles within the limit, a colour to each point, every point finite and inside the icon's box.
#include <cmath>

#include "engine/data/Assets.h"
#include "engine/render/Icons.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bs;
  try {
    const Json j = AssetLibrary::parseJson(fuzz::text(data, size), "icons/Fuzzed.json");
    const IconMesh icon = buildIcon(j, "icons/Fuzzed.json");
    if (icon.points.size() % 3 != 0 || icon.points.size() > 3 * 4096) __builtin_trap();
    if (icon.colors.size() != icon.points.size()) __builtin_trap();
    for (const glm::vec2 p : icon.points) {
      // The box is -1..1 with room for rounding, so a round edge may graze it.
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > 1.001f ||
          std::abs(p.y) > 1.001f) {
        __builtin_trap();
      }
    }
  } catch (const LoadError&) {
  }
  return 0;
}
