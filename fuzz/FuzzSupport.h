#pragma once

// What the fuzz targets share: the shipped types, and a world over the shipped data with nothing
// persisted, made afresh for each input so that one input cannot leave state for the next.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/common/ShippedTypes.h"
#include "apps/common/WorldSetup.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Reflection.h"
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

// The stems of the shipped data files in one folder of the assets.
inline std::vector<std::string> shippedNames(const char* folder) {
  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(BROADSIDE_ASSETS_DIR) / folder)) {
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  return names;
}

// Checking the shipped templates and synthesising the shipped clips is most of what a fresh
// world costs an input, and gives the same every time: it is done once per process and each
// input's world takes the results. Both are immutable once made, so a world that takes them runs
// as one that read the files itself, and nothing an input does reaches the next one.
inline void shareShippedData(World& world) {
  struct Shipped {
    AssetLibrary library{shippedTypes(), BROADSIDE_ASSETS_DIR};
    std::vector<std::shared_ptr<const AudioClip>> clips;
  };
  static const Shipped* shipped = [] {
    auto* s = new Shipped;
    for (const std::string& name : shippedNames("templates")) s->library.getTemplate(name);
    AudioClips clips(BROADSIDE_ASSETS_DIR);
    for (const std::string& name : shippedNames("sounds")) s->clips.push_back(clips.get(name));
    return s;
  }();
  assets(world).shareTemplates(shipped->library);
  if (AudioSystem* audio = world.system<AudioSystem>()) {
    for (const auto& clip : shipped->clips) audio->clips().add(clip);
  }
}

inline std::unique_ptr<World> shippedWorld() {
  WorldOptions options;
  options.assetsDir = BROADSIDE_ASSETS_DIR;
  options.seed = 1;
  auto world = makeWorld(shippedTypes(), options);
  shareShippedData(*world);
  return world;
}

inline std::string text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace bs::fuzz
