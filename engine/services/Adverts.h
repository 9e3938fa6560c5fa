#pragma once

namespace bs {

class World;

// Adds the advertising system to a world.
void installAdverts(World& world);

}  // namespace bs
