#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Looks.h"

namespace bs {

// Levels of detail of the round primitives: 0 is the finest. Boxes and planes have one level.
inline constexpr int kLodLevels = 3;

// Floats a vertex: position, normal, colour, and how much the instance's colour tints it (1 for
// primitives: their colour is the Shape's; a model's part may keep its own colour, as eyes do).
inline constexpr int kVertexFloats = 10;

// A primitive's triangles: interleaved position, normal and colour (white for primitives), indexed.
// Unit size: a box spans -0.5..0.5 on each axis, a sphere has diameter 1, cylinders and cones stand
// along y from -0.5 to 0.5 with diameter 1, a plane lies in x-z spanning -0.5..0.5 facing +y.
struct MeshData {
  std::vector<float> vertices;
  std::vector<std::uint16_t> indices;
};

// How many levels of detail the kind has (1 or kLodLevels).
int lodCount(ShapeKind kind);
// The mesh of a kind at a level, taken within 0..lodCount(kind) - 1.
MeshData buildMesh(ShapeKind kind, int lod);

}  // namespace bs
