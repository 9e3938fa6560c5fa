#pragma once

// What the fuzz targets share: the shipped types, and a world over the shipped data with nothing
// persisted, made afresh for each input so that one input cannot leave state for the next.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "apps/common/ShippedTypes.h"
#include "apps/common/WorldSetup.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace bs::fuzz {

inline const TypeRegistry& shippedTypes() {
  static const TypeRegistry* types = [] {
    auto* t = new TypeRegistry;
    registerShippedTypes(*t);
    return t;
  }();
  return *types;
}

inline std::unique_ptr<World> shippedWorld() {
  WorldOptions options;
  options.assetsDir = BROADSIDE_ASSETS_DIR;
  options.seed = 1;
  return makeWorld(shippedTypes(), options);
}

inline std::string text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace bs::fuzz
