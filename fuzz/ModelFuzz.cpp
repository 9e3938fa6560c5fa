// A model file from outside: parsed and built. A bad one is a LoadError; a good one is a mesh the
// renderer can take whole: 16-bit indices, one a vertex, three a triangle, every number finite.
#include <cmath>

#include "engine/data/Assets.h"
#include "engine/render/Models.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bs;
  try {
    const Json j = AssetLibrary::parseJson(fuzz::text(data, size), "models/Fuzzed.json");
    const MeshData mesh = buildModel(j, "models/Fuzzed.json");
    if (mesh.indices.size() % 3 != 0 || mesh.indices.size() > 65535) __builtin_trap();
    if (mesh.vertices.size() != mesh.indices.size() * kVertexFloats) __builtin_trap();
    for (std::size_t i = 0; i < mesh.indices.size(); ++i) {
      if (mesh.indices[i] != i) __builtin_trap();
    }
    for (const float v : mesh.vertices) {
      if (!std::isfinite(v)) __builtin_trap();
    }
  } catch (const LoadError&) {
  }
  return 0;
}
