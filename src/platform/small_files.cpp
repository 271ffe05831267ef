#include "platform/files.h"

#include "platform/file_access.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace boardvue::platform {

bool read_small_file(const char* path, std::size_t limit, std::string& text) {
  text.clear();
  const int fd = *path == '\0' ? -1 : open_for_reading(path);
  if (fd < 0) return false;
  struct stat info;
  bool whole = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
               static_cast<std::uint64_t>(info.st_size) <= limit;
  if (whole) {
    // One byte more than it says, so that a read finding its end is needed only when the
    // file has grown since.
    text.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t got = 0;
    while (whole) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || got + static_cast<std::size_t>(n) > limit) whole = false;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
      if (got < text.size()) break;
      text.resize(std::min(limit + 1, 2 * text.size()));
    }
    text.resize(got);
  }
  ::close(fd);
  if (!whole) text.clear();
  return whole;
}

}  // namespace boardvue::platform
