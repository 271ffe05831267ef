/*
 * Wraps the system's open and write calls for the file code above them.
 */
#include "platform/file_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace boardvue::platform {

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    // A write that takes nothing also counts as failure, else the loop could spin forever.
    if (done <= 0) return false;
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

int open_for_reading(const char* path) {
  return ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

}  // namespace boardvue::platform
