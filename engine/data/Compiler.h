#pragma once

#include <memory>
#include <string>

#include "engine/data/Assets.h"

namespace bs {

// Turns one data file's JSON into checked descriptions, with the templates it names from
// `library`; `file` names it in errors. Without an order, an object's components come in the
// order of their type names. Throws LoadError.
std::shared_ptr<const SceneDesc> compileSceneFile(AssetLibrary& library, const Json& scene,
                                                  const std::string& name, const std::string& file,
                                                  const ComponentOrder* order);
ObjectDesc compileTemplateFile(AssetLibrary& library, const Json& root, const std::string& file,
                               const ComponentOrder* order);

}  // namespace bs
