#include "platform/files.h"

#include "platform/file_access.h"

#include <unistd.h>

#include <cerrno>

namespace boardvue::platform {

namespace {

// Most game files fit in one read of this: it is read into, on the stack, then only the bytes
// read are copied out (a string made this large would first be filled with zeros).
constexpr std::size_t chunk_size = 32 << 10;

// Reads from `at` on, without a seek; -1 with errno when it fails, an interruption retried.
ssize_t read_at(int fd, char* into, std::size_t size, std::size_t at) {
  ssize_t n;
  do {
    n = ::pread(fd, into, size, static_cast<off_t>(at));
  } while (n < 0 && errno == EINTR);
  return n;
}

}  // namespace

// No fstat: a read at an offset fails on a FIFO, a socket or a terminal (ESPIPE) and on a
// folder (EISDIR), and a read that finds nothing is the proof of the end. A device that can
// be read at an offset is taken in up to the limit, as a file that large would be.
bool read_small_file(const char* path, std::size_t limit, std::string& text) {
  char chunk[chunk_size];
  text.clear();
  const int fd = *path == '\0' ? -1 : open_for_reading(path);
  if (fd < 0) return false;
  bool whole = true;
  std::size_t got = 0;
  while (true) {
    const ssize_t n = read_at(fd, chunk, chunk_size, got);
    if (n < 0 || got + static_cast<std::size_t>(n) > limit) whole = false;
    if (n <= 0 || !whole) break;
    text.append(chunk, static_cast<std::size_t>(n));
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // An empty file reads as none, as it did with a size asked for: callers that must tell
  // the two apart look again.
  if (got == 0) whole = false;
  if (!whole) text.clear();
  return whole;
}

}  // namespace boardvue::platform
