// Reading data files: their text from disk, parsed by the quick reader where it is sure and by
// nlohmann's parser otherwise, both into a checked document.
#include <sys/stat.h>

#include <algorithm>
#include <nlohmann/detail/input/json_sax.hpp>

#include "engine/data/Assets.h"
#include "engine/data/CheckedSax.h"
#include "engine/data/QuickReader.h"
#include "engine/services/FileText.h"

namespace bs {

int jsonDepth(const Json& value) {
  int deepest = 0;
  std::vector<std::pair<const Json*, int>> todo{{&value, 0}};
  while (!todo.empty()) {
    const auto [v, depth] = todo.back();
    todo.pop_back();
    if (!v->is_structured()) continue;
    deepest = std::max(deepest, depth + 1);
    for (const Json& child : *v) todo.emplace_back(&child, depth + 1);
  }
  return deepest;
}

namespace {
Json parseChecked(const std::string& text, const std::string& file, ComponentOrder* order) {
  {
    Json result;
    ComponentOrder listed;
    CheckedSax sax(result, file, order ? &listed : nullptr);
    if (readQuickly(text, sax)) {
      if (order) *order = std::move(listed);
      return result;
    }
    // Read again from the start, where nothing of the quick reading is left.
  }
  Json result;
  CheckedSax sax(result, file, order);
  Json::sax_parse(text, &sax, nlohmann::detail::input_format_t::json, /*strict=*/true,
                  /*ignore_comments=*/true);
  return result;
}
}  // namespace

Json AssetLibrary::parseJson(const std::string& text, const std::string& displayName) {
  return parseChecked(text, displayName, nullptr);
}

DataFile AssetLibrary::parseDataFile(const std::string& text, const std::string& file) {
  DataFile out;
  out.json = parseChecked(text, file, &out.componentOrder);
  return out;
}

namespace {
// A data file's text: a regular file of at most kMaxFileBytes (readFileText), and never a link to
// a file outside the link's folder.
std::string readDataText(const std::filesystem::path& path, const std::string& displayName) {
  namespace fs = std::filesystem;
  struct stat link {};
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    // A data file may be a link to another in its folder, never to any file of the system.
    std::error_code ec, folderError;
    const fs::path real = fs::canonical(path, ec);
    const fs::path folder =
        fs::canonical(path.parent_path().empty() ? "." : path.parent_path(), folderError);
    const auto ends = std::mismatch(folder.begin(), folder.end(), real.begin(), real.end());
    if (ec || folderError || ends.first != folder.end()) {
      throw LoadError(displayName, "", "a link to a file outside its folder");
    }
  }
  FileText file = readFileText(path);
  if (!file.text) throw LoadError(displayName, "", file.error);
  return std::move(*file.text);
}
}  // namespace

DataFile AssetLibrary::readDataFile(const std::filesystem::path& path,
                                    const std::string& displayName) {
  return parseDataFile(readText(path, displayName), displayName);
}

Json AssetLibrary::readJson(const std::filesystem::path& path, const std::string& displayName) {
  return parseJson(readText(path, displayName), displayName);
}

std::string AssetLibrary::readText(const std::filesystem::path& path,
                                   const std::string& displayName) {
  return readDataText(path, displayName);
}

}  // namespace bs
