#pragma once

// What the fuzz targets share: the shipped types, and a world over the shipped data with nothing
// persisted, made afresh for each input so that one input cannot leave state for the next.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "apps/common/ShippedTypes.h"
#include "apps/common/WorldSetup.h"
#include "apps/sim/GameRunnerHooks.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneManager.h"

namespace bs::fuzz {

inline const TypeRegistry& shippedTypes() {
  static const TypeRegistry* types = [] {
    auto* t = new TypeRegistry;
    registerShippedTypes(*t);
    return t;
  }();
  return *types;
}

// Checking the shipped templates is most of what a fresh world costs an input, and gives the same
// every time: it is done once per process and each input's world takes the checked templates.
// They are immutable once made, so a world that takes them runs as one that read the files
// itself, and nothing an input does reaches the next one. (Clips are synthesised once per process
// by the engine's own clip store.)
inline void shareShippedTemplates(World& world) {
  static const AssetLibrary* shipped = [] {
    auto* library = new AssetLibrary(shippedTypes(), BROADSIDE_ASSETS_DIR);
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(BROADSIDE_ASSETS_DIR) / "templates")) {
      if (entry.path().extension() == ".json") library->getTemplate(entry.path().stem().string());
    }
    return library;
  }();
  assets(world).shareTemplates(*shipped);
}

// The game's own runner hooks, with each world taking the templates checked once per process.
inline const RunnerHooks& shippedRunnerHooks() {
  static const RunnerHooks hooks = [] {
    RunnerHooks h = gameRunnerHooks();
    h.setUpWorld = [setUp = h.setUpWorld](World& world) {
      setUp(world);
      shareShippedTemplates(world);
    };
    return h;
  }();
  return hooks;
}

inline std::unique_ptr<World> shippedWorld() {
  WorldOptions options;
  options.assetsDir = BROADSIDE_ASSETS_DIR;
  options.seed = 1;
  auto world = makeWorld(shippedTypes(), options);
  shareShippedTemplates(*world);
  return world;
}

inline std::string text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace bs::fuzz
