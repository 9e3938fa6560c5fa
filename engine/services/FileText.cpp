#include "engine/services/FileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace bs {

bool writeAll(int fd, std::string_view text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string byteSize(std::size_t bytes) {
  if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0) {
    return std::to_string(bytes >> 20) + " MB";
  }
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

FileText readFileText(const std::filesystem::path& path, std::size_t limit) {
  FileText out;
  const auto failed = [&](std::string why) {
    out.error = std::move(why);
    return out;
  };
  // Without O_NONBLOCK, opening a named pipe waits for a writer; with it the open returns at once
  // and what it opened is looked at before a byte is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return failed("file not found");
    if (err == ENXIO) return failed("not a regular file");  // a socket
    return failed("cannot be read: " + std::generic_category().message(err));
  }
  struct Close {
    int fd;
    ~Close() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    return failed("cannot be read: " + std::generic_category().message(errno));
  }
  if (S_ISDIR(info.st_mode)) return failed("a folder, not a file");
  if (!S_ISREG(info.st_mode)) return failed("not a regular file");
  const auto tooLarge = [&] { return failed("larger than " + byteSize(limit)); };
  if (static_cast<std::uintmax_t>(info.st_size) > limit) return tooLarge();

  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t got = 0;
  for (;;) {
    if (got == text.size()) {
      // It grew since fstat: read on, a block at a time, up to the limit and a byte past it.
      if (text.size() > limit) return tooLarge();
      text.resize(std::min(text.size() + 65536, limit + 1));
    }
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return failed("cannot be read: " + std::generic_category().message(errno));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > limit) return tooLarge();
  text.resize(got);
  out.text = std::move(text);
  return out;
}

}  // namespace bs
