// Every file from outside is read the one bounded way: a regular file, within its size limit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/services/FileText.h"

namespace bs {
namespace {

namespace fs = std::filesystem;

TEST(FileText, OnlyRegularFilesWithinTheLimitAreRead) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const fs::path dir =
      fs::temp_directory_path() / ("broadside-filetext-" + std::to_string(::getpid()));
  // Clears what an earlier process with the same id may have left; mkfifo fails if its path
  // already exists.
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  // Exactly ten bytes, so a limit of 10 sits on the edge and is accepted, while 9 is one too few
  // and is refused.
  std::ofstream(dir / "ten") << "0123456789";
  std::ofstream(dir / "empty");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
  fs::create_symlink(dir / "ten", dir / "link");
  const struct {
    fs::path path;
    std::size_t limit;
    const char* text;  // null: refused with `error`
    const char* error;
  } cases[] = {
      {dir / "ten", 10, "0123456789", ""},
      {dir / "link", 10, "0123456789", ""},
      {dir / "empty", 10, "", ""},
      {dir / "ten", 9, nullptr, "larger than 9 bytes"},
      {dir / "missing", 10, nullptr, "file not found"},
      {dir / "folder", 10, nullptr, "a folder, not a file"},
      {dir / "pipe", 10, nullptr, "not a regular file"},            // never waited on
      {"/dev/zero", kMaxFileBytes, nullptr, "not a regular file"},  // never read to the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string() + " within " + std::to_string(c.limit));
    const FileText read = readFileText(c.path, c.limit);
    // This tests the pointer, not the length: the empty file expects "", which is not null, so it
    // must succeed with an empty text instead of being refused.
    if (c.text) {
      ASSERT_TRUE(read.text) << read.error;
      EXPECT_EQ(*read.text, c.text);
    } else {
      EXPECT_FALSE(read.text);
      EXPECT_EQ(read.error, c.error);
    }
  }
  EXPECT_EQ(byteSize(kMaxFileBytes), "32 MB");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bs
