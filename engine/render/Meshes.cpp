/*
 * Generates the unit-size triangles of the primitive kinds. buildMesh() limits the level of
 * detail, turns it into a segment count and calls one generator, which fills a local Builder and
 * returns its mesh. Vertices are shared across curved sides for smooth shading, and repeated where
 * faces meet at an edge so that each face keeps its own normal. Nothing is kept between calls.
 */
#include "engine/render/Meshes.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <numbers>

namespace bs {
namespace {

// Segments around a round primitive at each level of detail.
constexpr int kSegments[kLodLevels] = {32, 16, 8};

struct Builder {
  MeshData mesh;
  std::uint16_t vertex(glm::vec3 p, glm::vec3 n) {
    // Returns the new vertex's number, found from the float count, so each vertex must add exactly
    // kVertexFloats values. The four ones are white and full tint.
    mesh.vertices.insert(mesh.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, 1, 1, 1, 1});
    return static_cast<std::uint16_t>(mesh.vertices.size() / kVertexFloats - 1);
  }
  // The renderer draws both faces of every triangle, so winding plays no part.
  void triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }
  void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    // Four fresh vertices for each quad: corners shared with a neighbouring face would need two
    // normals.
    const auto ia = vertex(a, n), ib = vertex(b, n), ic = vertex(c, n), id = vertex(d, n);
    triangle(ia, ib, ic);
    triangle(ia, ic, id);
  }
};

glm::vec3 around(float angle, float radius, float y) {
  return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

MeshData box() {
  Builder b;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      glm::vec3 n(0);
      n[axis] = side;
      glm::vec3 u(0), v(0);
      // The other two axes span the face. For axis 0 and side 1, the centre is (0.5, 0, 0), u is
      // half of y and v is half of z.
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      if (side < 0) std::swap(u, v);
      const glm::vec3 c = n * 0.5f;
      b.quad(c - u - v, c - u + v, c + u + v, c + u - v, n);
    }
  }
  return b.mesh;
}

MeshData plane() {
  Builder b;
  const glm::vec3 n(0, 1, 0);
  b.quad({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, n);
  return b.mesh;
}

MeshData sphere(int segments) {
  Builder b;
  // Half as many rings as segments keeps the cells roughly square: 32 segments give 16 rings,
  // while the floor of 3 covers small counts.
  const int rings = std::max(segments / 2, 3);
  const float pi = std::numbers::pi_v<float>;
  for (int r = 0; r <= rings; ++r) {
    const float phi = pi * static_cast<float>(r) / static_cast<float>(rings);
    // Runs one step past the full turn, repeating the first column at the seam, so the index loop
    // needs no wrap-around.
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
      const glm::vec3 n(std::sin(phi) * std::cos(theta), -std::cos(phi),
                        std::sin(phi) * std::sin(theta));
      b.vertex(n * 0.5f, n);
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const auto a = static_cast<std::uint16_t>(r * row + s);
      // The vertex directly above a, one row on. With 8 segments a row is 9 vertices, so vertex 2
      // pairs with 11.
      const auto c = static_cast<std::uint16_t>(a + row);
      b.triangle(a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(c + 1));
      b.triangle(a, static_cast<std::uint16_t>(c + 1), c);
    }
  }
  return b.mesh;
}

// A cylinder (top radius 0.5) or a cone (top radius 0), with caps.
MeshData roundSolid(int segments, float topRadius) {
  Builder b;
  const float pi = std::numbers::pi_v<float>;
  const float slope = 0.5f - topRadius;  // the side's normal leans up by this over a height of 1
  // Bottom and top vertices alternate, so step s owns numbers 2s and 2s + 1. A cone's top vertices
  // all sit at the tip but keep separate normals, which shades its side all the way round.
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
    const glm::vec3 n = glm::normalize(glm::vec3(std::cos(a), slope, std::sin(a)));
    b.vertex(around(a, 0.5f, -0.5f), n);
    b.vertex(around(a, topRadius, 0.5f), n);
  }
  for (int s = 0; s < segments; ++s) {
    const auto i = static_cast<std::uint16_t>(2 * s);
    b.triangle(i, static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 3));
    b.triangle(i, static_cast<std::uint16_t>(i + 3), static_cast<std::uint16_t>(i + 2));
  }
  for (float y : {-0.5f, 0.5f}) {
    const float radius = y < 0 ? 0.5f : topRadius;
    // A cone has no top cap, as its top radius is 0.
    if (radius <= 0) continue;
    const glm::vec3 n(0, y < 0 ? -1 : 1, 0);
    const auto centre = b.vertex({0, y, 0}, n);
    // The rim starts right after the centre vertex and does not reuse the side's vertices, whose
    // normals point outwards rather than along y.
    const auto first = static_cast<std::uint16_t>(b.mesh.vertices.size() / kVertexFloats);
    for (int s = 0; s <= segments; ++s) {
      b.vertex(around(2 * pi * static_cast<float>(s) / static_cast<float>(segments), radius, y), n);
    }
    for (int s = 0; s < segments; ++s) {
      const auto i = static_cast<std::uint16_t>(first + s);
      if (y < 0) {
        b.triangle(centre, i, static_cast<std::uint16_t>(i + 1));
      } else {
        b.triangle(centre, static_cast<std::uint16_t>(i + 1), i);
      }
    }
  }
  return b.mesh;
}

}  // namespace

int lodCount(ShapeKind kind) {
  return kind == ShapeKind::Box || kind == ShapeKind::Plane ? 1 : kLodLevels;
}

MeshData buildMesh(ShapeKind kind, int lod) {
  // The limit depends on the kind: a box asked for level 2 gets 0, a sphere keeps 2, and a
  // negative level becomes 0.
  const int segments = kSegments[std::clamp(lod, 0, lodCount(kind) - 1)];
  switch (kind) {
    case ShapeKind::Box:
      return box();
    case ShapeKind::Plane:
      return plane();
    case ShapeKind::Sphere:
      return sphere(segments);
    case ShapeKind::Cylinder:
      return roundSolid(segments, 0.5f);
    case ShapeKind::Cone:
      return roundSolid(segments, 0.0f);
  }
  // Reached only by a value outside the enumerators; a box matches how unknown kind names are
  // drawn.
  return box();
}

}  // namespace bs
