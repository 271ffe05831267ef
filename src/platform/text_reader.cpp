#include "platform/files.h"

#include "platform/file_access.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace boardvue::platform {

namespace {

// How many bytes from `data` on are copied as they are: up to the first CR or Ctrl-Z, or
// through the first LF. Searched for a byte value at a time, which is faster than looking at
// each byte for all three once a line is longer than a few bytes.
std::size_t plain_run(const unsigned char* data, std::size_t size) {
  if (size == 0) return 0;
  const void* lf = std::memchr(data, '\n', size);
  std::size_t run =
      lf == nullptr ? size
                    : static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - data) + 1;
  for (const int stop : {int{'\r'}, 0x1A}) {
    if (const void* at = std::memchr(data, stop, run)) {
      run = static_cast<std::size_t>(static_cast<const unsigned char*>(at) - data);
    }
  }
  return run;
}

}  // namespace

bool TextReader::open(const char* name) {
  close();
  const int fd = open_by_dos_name(name);
  return fd >= 0 && take(fd);
}

bool TextReader::open_exact(const char* path) {
  close();
  const int fd = *path == '\0' ? -1 : open_for_reading(path);
  return fd >= 0 && take(fd);
}

void TextReader::open_text(std::string_view text) {
  close();
  text_open_ = true;
  data_ = reinterpret_cast<const unsigned char*>(text.data());
  length_ = text.size();
  position_ = 0;
  ended_ = false;
  pending_ = -1;
  size_ = read_ = text.size();
  short_read_ = true;  // nothing is read beyond it
}

bool TextReader::take(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  // O_NONBLOCK stays: it has no effect on a regular file.
  fd_ = fd;
  data_ = buffer_;
  ended_ = false;
  length_ = position_ = 0;
  pending_ = -1;
  size_ = static_cast<std::uint64_t>(info.st_size);
  read_ = 0;
  short_read_ = false;
  return true;
}

int TextReader::next_byte() {
  if (pending_ >= 0) {
    const int byte = pending_;
    pending_ = -1;
    return byte;
  }
  if (ended_) return -1;
  if (position_ == length_) {
    // A file that says it is empty (as /proc's do) is read until a read finds nothing.
    if (text_open_ || (short_read_ && size_ > 0 && read_ >= size_)) {
      ended_ = true;
      return -1;
    }
    ssize_t got;
    do {
      got = ::read(fd_, buffer_, sizeof buffer_);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
      ended_ = true;
      return -1;
    }
    length_ = static_cast<std::size_t>(got);
    position_ = 0;
    read_ += length_;
    short_read_ = length_ < sizeof buffer_;
  }
  return data_[position_++];
}

bool TextReader::read_line(char* buffer, std::size_t size) {
  if ((fd_ < 0 && !text_open_) || size < 2) return false;
  std::size_t count = 0;
  while (count + 1 < size) {
    // Ordinary bytes are copied from the buffer a run at a time; a CR, a Ctrl-Z, the end of
    // the buffer and the end of the file are taken a byte at a time below.
    if (pending_ < 0 && !ended_) {
      const std::size_t end = std::min(length_, position_ + (size - 1 - count));
      const std::size_t run = plain_run(data_ + position_, end - position_) + position_;
      const bool line_end = run > position_ && data_[run - 1] == '\n';
      std::memcpy(buffer + count, data_ + position_, run - position_);
      count += run - position_;
      position_ = run;
      if (line_end || count + 1 == size) break;
    }
    int byte = next_byte();
    if (byte == 0x1A) {
      ended_ = true;
      pending_ = -1;
      byte = -1;
    }
    if (byte < 0) break;
    if (byte == '\r') {
      const int after = next_byte();
      if (after == '\n') {
        byte = '\n';
      } else {
        pending_ = after;
      }
    }
    buffer[count++] = static_cast<char>(byte);
    if (byte == '\n') break;
  }
  buffer[count] = '\0';
  return count > 0;
}

void TextReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  text_open_ = false;
  data_ = buffer_;
}

}  // namespace boardvue::platform
