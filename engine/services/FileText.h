#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bs {

// The one way the game reads a whole file from outside (data files, settings, scenarios,
// recordings): only a regular file, and at most a bounded number of bytes, so that a device
// (/dev/zero), a named pipe or a folder in a file's place is refused at once rather than read
// forever or waited on.
struct FileText {
  std::optional<std::string> text;
  std::string error;  // why there is no text: "file not found", "a folder, not a file", ...
};

// Far above any file the game ships or writes (the largest is a few hundred kilobytes).
inline constexpr std::size_t kMaxFileBytes = std::size_t{32} << 20;

// Reads `path` (a link is followed) when it is a regular file of at most `limit` bytes.
FileText readFileText(const std::filesystem::path& path, std::size_t limit = kMaxFileBytes);

// Writes all of `text` to the open file `fd`, going on after interrupted and partial writes;
// false (errno says why) when the file takes no more.
bool writeAll(int fd, std::string_view text);

// "32 MB": how messages give a limit.
std::string byteSize(std::size_t bytes);

}  // namespace bs
