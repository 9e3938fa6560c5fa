// Reading data files: their text from disk, parsed by the quick reader where it is sure and by
// nlohmann's parser otherwise, both into a checked document.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <nlohmann/detail/input/json_sax.hpp>
#include <sstream>

#include "engine/data/Assets.h"
#include "engine/data/CheckedSax.h"
#include "engine/data/QuickReader.h"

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
// A data file's text. A folder or a link to a file outside the link's folder is refused.
std::string readDataText(const std::filesystem::path& path, const std::string& displayName) {
  namespace fs = std::filesystem;
  // A plain file (what every shipped one is) is read with as few calls to the system as can be;
  // anything else is looked at closely below.
  struct stat plain {};
  if (lstat(path.c_str(), &plain) == 0 && S_ISREG(plain.st_mode)) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw LoadError(displayName, "", "cannot be read");
    std::string text(static_cast<std::size_t>(plain.st_size), '\0');
    std::size_t got = 0;
    for (;;) {
      if (got == text.size()) text.resize(text.size() + 4096);  // it grew meanwhile
      const ssize_t n = read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(fd);
        if (n < 0) throw LoadError(displayName, "", "cannot be read");
        text.resize(got);
        return text;
      }
      got += static_cast<std::size_t>(n);
    }
  }
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) throw LoadError(displayName, "", "file not found");
  if (status.type() == fs::file_type::directory) {
    throw LoadError(displayName, "", "a folder, not a file");
  }
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    // A data file may be a link to another in its folder, never to any file of the system.
    std::error_code folderError;
    const fs::path real = fs::canonical(path, ec);
    const fs::path folder =
        fs::canonical(path.parent_path().empty() ? "." : path.parent_path(), folderError);
    const auto ends = std::mismatch(folder.begin(), folder.end(), real.begin(), real.end());
    if (ec || folderError || ends.first != folder.end()) {
      throw LoadError(displayName, "", "a link to a file outside its folder");
    }
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(displayName, "", "cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) throw LoadError(displayName, "", "cannot be read");
  return text.str();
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
