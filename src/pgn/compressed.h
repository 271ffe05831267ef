// PGN archives as sites publish them: gzip, bzip2, xz or zstd, told by their first bytes and
// decompressed as they are read, so that memory stays bounded whatever their size.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pgn/pgn.h"

namespace boardvue::pgn {

enum class Compression { none, gzip, bzip2, xz, zstd };

// The bytes of another source, decompressed when its first bytes are those of a compressed
// stream; anything else passes through untouched. Streams one after another (gzip members,
// bzip2 and xz streams, zstd frames) read as one. Damaged or cut-short data fails the read,
// and failure() says why.
class DecompressingSource : public ByteSource {
 public:
  explicit DecompressingSource(ByteSource& from);
  ~DecompressingSource() override;
  DecompressingSource(const DecompressingSource&) = delete;
  DecompressingSource& operator=(const DecompressingSource&) = delete;

  long read(char* into, std::size_t size) override;
  std::string failure() const override { return failure_; }
  // What the first bytes tell, read now when they have not been: none too for a source that
  // cannot be read, whose read() then says why.
  Compression format();

  class Codec;  // one format's decoder

 private:
  bool detect();
  long decompress(char* into, std::size_t size);
  bool refill();
  long fail(std::string why);

  ByteSource& from_;
  std::unique_ptr<char[]> input_;
  std::size_t begin_ = 0, end_ = 0;
  bool detected_ = false, input_ended_ = false;
  bool in_stream_ = false, started_ = false;  // within a stream; past the first one's start
  int read_error_ = 0;  // errno of a failed read while the first bytes were looked at
  Compression format_ = Compression::none;
  std::unique_ptr<Codec> codec_;
  std::string failure_;
};

// A PGN input open for reading, decompressed as it is read; it closes its file, unless that
// is standard input.
class PgnInput : public ByteSource {
 public:
  explicit PgnInput(int fd) : fd_(fd), file_(fd), bytes_(file_) {}
  ~PgnInput() override;
  PgnInput(const PgnInput&) = delete;
  PgnInput& operator=(const PgnInput&) = delete;

  long read(char* into, std::size_t size) override { return bytes_.read(into, size); }
  std::string failure() const override { return bytes_.failure(); }

 private:
  int fd_;
  FdSource file_;
  DecompressingSource bytes_;
};

// The input at `path` ("-" is standard input), or null with `why` it cannot be opened.
std::unique_ptr<PgnInput> open_pgn_input(const std::string& path, std::string& why);

// The bytes of another source, also written to an unlinked temporary file in $TMPDIR or
// /tmp as they are read, so that any part read so far can be read again by its offset.
class SpooledSource : public ByteSource {
 public:
  explicit SpooledSource(ByteSource& from) : from_(from) {}
  ~SpooledSource() override;
  SpooledSource(const SpooledSource&) = delete;
  SpooledSource& operator=(const SpooledSource&) = delete;

  // Makes the temporary file: "", or why it cannot be made.
  std::string open();
  long read(char* into, std::size_t size) override;
  std::string failure() const override;
  int fd() const { return fd_; }

 private:
  ByteSource& from_;
  int fd_ = -1;
  std::string dir_, failure_;
};

// Whether a name is a PGN file's: it ends in .pgn, or in .pgn.gz, .pgn.bz2, .pgn.xz or
// .pgn.zst, in any case.
bool is_pgn_name(std::string_view name);
// The name less an ending .gz, .bz2, .xz or .zst (in any case).
std::string_view without_compression(std::string_view name);

}  // namespace boardvue::pgn
