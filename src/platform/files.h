// Files the DOS way: relative names matched case-insensitively, '\' as a separator, text mode.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace boardvue::platform {

// The existing path a DOS name refers to: each part exactly, else case-insensitively.
std::optional<std::string> resolve_dos_name(std::string_view name);

// Reads a text file: CR LF reads as LF, a Ctrl+Z byte ends the file.
class TextReader {
 public:
  TextReader() = default;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  ~TextReader() { close(); }

  // Only regular files open; anything else fails as a missing file would, without blocking.
  bool open(const char* name);
  // As fgets: at most size - 1 characters, stopping after a line end, which is kept.
  bool read_line(char* buffer, std::size_t size);
  void close();

 private:
  int next_byte();

  int fd_ = -1;
  bool ended_ = false;
  unsigned char buffer_[8192];
  std::size_t length_ = 0;
  std::size_t position_ = 0;
  int pending_ = -1;
};

// Writes a text file with CR LF line ends, replacing a file of that name.
class TextWriter {
 public:
  TextWriter() = default;
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;
  ~TextWriter() { close(); }

  bool create(const char* name);
  void write(std::string_view text);
  void put(char c) { write(std::string_view(&c, 1)); }
  // False when anything could not be written.
  bool close();

 private:
  int fd_ = -1;
  bool failed_ = false;
  std::string pending_;
};

}  // namespace boardvue::platform
