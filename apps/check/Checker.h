#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "apps/check/TextCheck.h"
#include "engine/core/Reflection.h"

namespace bs {

struct CheckReport {
  int files = 0;                    // data files checked
  int behaviours = 0;               // behaviour types the game registers
  std::vector<std::string> errors;  // each names its file and JSON path
  // Behaviour types that no scene or template uses; errors when checking strictly.
  std::vector<std::string> unused;
  // Words the game says that the English table lacks; errors when checking strictly too.
  std::vector<std::string> unsaid;
  bool ok(bool strict) const {
    return errors.empty() && (!strict || (unused.empty() && unsaid.empty()));
  }
};

// Validates the shipped data: the build list, every scene and template under `assetsDir`
// (every type and field registered, every reference resolved), the sounds and the clips audio
// sources name, the advert units' config file, every model file, that every Shape names a
// primitive kind and a model that exist, and that every behaviour type the game registers is
// used by at least one scene or template; and the language tables (see checkTexts) against the
// texts of the data, the engine's words and `code`, the words of the game's behaviours, with the
// data's words that `lines` says where the game draws.
CheckReport checkAssets(const TypeRegistry& types, const std::filesystem::path& assetsDir,
                        const std::vector<CodePhrase>& code = {},
                        const std::vector<TextLine>& lines = {});

}  // namespace bs
