// The floor for a run over many small files: each named file opened, read until a read finds
// nothing and closed, and nothing else. scripts/measure holds chxtool's check and export to it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv) {
  static char buffer[64 << 10];
  unsigned long long bytes = 0;
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    const int fd = ::open(argv[i], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      ++failed;
      continue;
    }
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) != 0) {
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        ++failed;
        break;
      }
      bytes += static_cast<unsigned long long>(got);
    }
    ::close(fd);
  }
  // What was read, so that none of the reading can be left out.
  std::printf("%d files, %llu bytes, %d not read\n", argc - 1, bytes, failed);
  return failed == 0 ? 0 : 1;
}
