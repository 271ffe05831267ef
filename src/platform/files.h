// Files the DOS way: relative names matched case-insensitively, '\' as a separator, text mode.
// Each part is in a file named for it: dos_names, text_reader, small_files, read_ahead,
// replacing_file and text_writer (.cpp), with file_access.h what they share.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boardvue::platform {

// The existing path a DOS name refers to: each part exactly, else case-insensitively.
std::optional<std::string> resolve_dos_name(std::string_view name);
// A regular file opened for reading by a DOS name, as TextReader::open finds it; -1 when
// there is none. The descriptor is the caller's to close.
int open_dos_file(const char* name);

// Reads a text file: CR LF reads as LF, a Ctrl+Z byte ends the file.
class TextReader {
 public:
  TextReader() = default;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  ~TextReader() { close(); }

  // Only regular files open; anything else fails as a missing file would, without blocking.
  bool open(const char* name);
  // The path as it is: no '\\' taken for '/', no case ignored (for tools, not typed names).
  bool open_exact(const char* path);
  // Reads `text` as the content of a file (it must outlive the reading).
  void open_text(std::string_view text);
  // As fgets: at most size - 1 characters, stopping after a line end, which is kept.
  bool read_line(char* buffer, std::size_t size);
  void close();

 private:
  bool take(int fd);  // the regular file open on fd, else closed and false
  int next_byte();

  int fd_ = -1;
  bool text_open_ = false;
  bool ended_ = false;
  // The size the file had when opened, and what was read of it: a short read that reaches
  // that size is its end, with no further read to say so.
  std::uint64_t size_ = 0, read_ = 0;
  bool short_read_ = false;
  unsigned char buffer_[8192];
  const unsigned char* data_ = buffer_;  // buffer_, or the text read
  std::size_t length_ = 0;
  std::size_t position_ = 0;
  int pending_ = -1;
};

// The whole of a file of at most `limit` bytes at a path as it is, opened as TextReader opens
// it; false, leaving `text` empty, when it cannot be read, is empty or is larger. Read at an
// offset, so that a FIFO or a terminal is refused with no fstat asked for.
bool read_small_file(const char* path, std::size_t limit, std::string& text);

// A list of files read whole, as read_small_file reads them, on a thread of their own while
// the caller works on the ones before (when the process may use more than one core): a run
// over many small files spends most of its system calls there. What is read ahead and not yet taken
// stays within a bound, whatever the files.
class ReadAhead {
 public:
  // `paths` must outlive the reading.
  ReadAhead(const std::vector<std::string>& paths, std::size_t limit);
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  ~ReadAhead();

  // The next file of the list, in order: its text, or empty where read_small_file fails;
  // `folder`, when given, says whether the path names a folder (a symlink followed).
  std::string next(bool* folder = nullptr);

 private:
  struct Shared;
  std::unique_ptr<Shared> shared_;
};

// A file written whole or not at all. It is made unnamed in the target's folder (O_TMPFILE),
// with the mode the target has or a new file would get, and commit() gives it the target's
// name: until then, and after any failure, the target is as it was, and a run killed at any
// moment leaves nothing behind. A file that replaces another is linked under a hidden
// temporary name (".~NAME.XXXXXX": no listing or pattern of ours matches it) and renamed over
// it; only a kill between the two leaves that name. Where the file system has no unnamed
// files, the file is made under that name from the start. A symlink at the target is
// replaced, never written through.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile() { discard(); }

  // What commit() does to a file at the target: replace it, or keep it and fail with EEXIST
  // (whatever it is, and however late it was made).
  enum class Target { replace, keep };
  // False, with error() saying why, when no file can be made there.
  bool open(const std::string& target, Target target_is = Target::replace);
  bool write(const void* data, std::size_t size);
  // False, with error(), when anything could not be written or the file not put in place.
  bool commit();
  void discard();
  int error() const { return error_; }  // an errno value

 private:
  bool fail(int error);
  bool open_named(const std::string& folder, const std::string& name, mode_t mode);
  bool place_unnamed();
  bool place_named();
  void hold();
  void release();

  std::string target_, folder_, name_, temporary_;
  Target target_is_ = Target::replace;
  int fd_ = -1;
  int error_ = 0;
  bool unnamed_ = false;
  bool holding_ = false;  // termination signals wait until the temporary name is gone
};

// For tests: files are made as on a file system without unnamed files.
void make_named_temporaries(bool named);
// For tests: unnamed files are linked through /proc, as where the kernel refuses to link one
// by its descriptor.
void link_unnamed_through_proc(bool proc);

// Writes a text file with CR LF line ends, replacing a file of that name (in any case) whole
// or not at all. Where a file of that name could not be written (a directory, a FIFO or a
// device, a read-only file) nothing is; in a folder where no temporary file can be made, a
// writable file of that name is written in place.
class TextWriter {
 public:
  TextWriter() = default;
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;
  ~TextWriter() { close(); }

  // False, with error() saying why, when no file can be written there.
  bool create(const char* name);
  void write(std::string_view text);
  void put(char c) { write(std::string_view(&c, 1)); }
  // False, with error(), when anything could not be written.
  bool close();
  int error() const { return error_; }  // an errno value: the first failure's
  // The file written: the name given, or the file of another case it replaces.
  const std::string& path() const { return path_; }

 private:
  bool flush();
  bool refuse(int error);  // false, the failure kept

  ReplacingFile replacing_;
  bool replacing_open_ = false;
  int fd_ = -1;  // the file written in place, when no temporary file could be made
  bool failed_ = false;
  int error_ = 0;
  std::string path_;
  std::string pending_;
};

}  // namespace boardvue::platform
