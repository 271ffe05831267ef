/*
 * Tells a stream's compression by its first bytes and decompresses it while it is read. A
 * DecompressingSource holds one input buffer: detect() fills its start and picks the format and
 * the codec, then decompress() feeds the buffer to the codec and refill() loads it again once it
 * is used up. Each codec wraps its library behind one run() step that reports bytes used, bytes
 * made and a state, so a single loop serves all formats. A failed detection, refill or
 * decompression is kept in read_error_, and later reads fail with it again. SpooledSource stands
 * apart: it copies whatever it passes on to a temporary file.
 */
#include "pgn/compressed.h"

#include <bzlib.h>
#include <fcntl.h>
#include <lzma.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace boardvue::pgn {

namespace {

// Also the size of the buffer detect() fills, so it must not be less than magic_size.
constexpr std::size_t input_size = 1 << 16;  // compressed bytes read at a time
// bzip2 needs the most: "BZh", a level digit and a six-byte mark, 3 + 1 + 6 = 10.
constexpr std::size_t magic_size = 10;       // enough to tell every format
// What a stream may ask to hold while it is decompressed: the largest window zstd takes
// without being told, and more than xz -9 needs.
constexpr std::uint64_t memory_limit = std::uint64_t{128} << 20;

// substr() stops at the end of `bytes`, so an input shorter than the magic compares unequal and
// nothing is read past it.
bool starts_with(std::string_view bytes, std::string_view magic) {
  return bytes.substr(0, magic.size()) == magic;
}

Compression format_of(std::string_view b) {
  using namespace std::string_view_literals;
  if (starts_with(b, "\x1f\x8b\x08"sv)) return Compression::gzip;
  // The literal is in two parts because "\xfd7" would be read as one hex escape, 7 being a hex
  // digit. The sv suffix keeps the zero byte at the end, which a plain C string comparison would
  // lose.
  if (starts_with(b,
                  "\xfd"
                  "7zXZ\0"sv))
    return Compression::xz;
  if (starts_with(b, "\x28\xb5\x2f\xfd"sv)) return Compression::zstd;
  // A skippable frame, which may stand before the first.
  if (b.size() >= 4 && (b[0] & 0xf0) == 0x50 && b.substr(1, 3) == "\x2a\x4d\x18"sv) {
    // The low four bits of the first byte are free, so 0x50 to 0x5f all pass; the three bytes
    // after it are fixed.
    return Compression::zstd;
  }
  // "BZh9" alone could begin a text: a block or the end of the stream must follow.
  if (b.size() >= 10 && starts_with(b, "BZh") && b[3] >= '1' && b[3] <= '9' &&
      (b.substr(4, 6) == "\x31\x41\x59\x26\x53\x59"sv ||
       b.substr(4, 6) == "\x17\x72\x45\x38\x50\x90"sv)) {
    return Compression::bzip2;
  }
  return Compression::none;
}

const char* name_of(Compression c) {
  switch (c) {
    case Compression::gzip:
      return "gzip";
    case Compression::bzip2:
      return "bzip2";
    case Compression::xz:
      return "xz";
    case Compression::zstd:
      return "zstd";
    case Compression::none:
      break;
  }
  return "text";
}

std::string lower(std::string_view text) {
  std::string out(text);
  // tolower() is undefined for negative values, which a plain char above 0x7f can have, hence the
  // cast to unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// One format's decoder, fed what input there is and asked for what room there is.
class DecompressingSource::Codec {
 public:
  // `going` allows another call and may come with nothing used or made; `damaged` and `memory` are
  // final, as decompress() turns them into a failed read.
  enum class State { going, stream_end, damaged, memory };
  struct Step {
    std::size_t used = 0, made = 0;
    State state = State::going;
  };
  virtual ~Codec() = default;
  // `last` when no input follows `in`.
  virtual Step run(const char* in, std::size_t in_size, char* out, std::size_t out_size,
                   bool last) = 0;
  // Another stream follows the one that ended.
  virtual void restart() = 0;
};

namespace {

using Codec = DecompressingSource::Codec;
using State = Codec::State;

// zlib and bzip2 count their room in unsigned ints.
unsigned room(std::size_t size) {
  // A larger size is served in part: the step reports what was made, and the caller comes back for
  // the rest.
  return static_cast<unsigned>(std::min<std::size_t>(size, UINT_MAX));
}

class Gzip : public Codec {
 public:
  Gzip() { ok_ = inflateInit2(&s_, 15 + 16) == Z_OK; }  // 16: a gzip header, not zlib's
  ~Gzip() override {
    if (ok_) inflateEnd(&s_);
  }
  Step run(const char* in, std::size_t in_size, char* out, std::size_t out_size, bool) override {
    if (!ok_) return {0, 0, State::memory};
    s_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
    s_.avail_in = room(in_size);
    s_.next_out = reinterpret_cast<Bytef*>(out);
    s_.avail_out = room(out_size);
    const int r = inflate(&s_, Z_NO_FLUSH);
    // Output is counted from the clamped room, since that is what zlib was given. Input is counted
    // from in_size itself, which is right only while in_size fits an unsigned int; decompress()
    // passes input_size bytes at most.
    const Step step{in_size - s_.avail_in, room(out_size) - s_.avail_out, State::going};
    switch (r) {
      case Z_OK:
      case Z_BUF_ERROR:  // no progress: more input is needed
        return step;
      case Z_STREAM_END:
        return {step.used, step.made, State::stream_end};
      case Z_MEM_ERROR:
        return {step.used, step.made, State::memory};
      // Z_DATA_ERROR lands here, which inflate also gives when the checksum at the end of a member
      // does not match.
      default:
        return {step.used, step.made, State::damaged};
    }
  }
  // Keeps the allocated state and the gzip setting of the constructor, so another member costs no
  // new set-up.
  void restart() override { inflateReset(&s_); }

 private:
  // Zeroed before inflateInit2 sees it: null allocator fields make zlib use its own.
  z_stream s_{};
  bool ok_ = false;
};

class Bzip2 : public Codec {
 public:
  Bzip2() { ok_ = BZ2_bzDecompressInit(&s_, 0, 0) == BZ_OK; }
  ~Bzip2() override {
    if (ok_) BZ2_bzDecompressEnd(&s_);
  }
  Step run(const char* in, std::size_t in_size, char* out, std::size_t out_size, bool) override {
    if (!ok_) return {0, 0, State::memory};
    s_.next_in = const_cast<char*>(in);
    s_.avail_in = room(in_size);
    s_.next_out = out;
    s_.avail_out = room(out_size);
    const int r = BZ2_bzDecompress(&s_);
    const Step step{in_size - s_.avail_in, room(out_size) - s_.avail_out, State::going};
    switch (r) {
      // bzip2 says BZ_OK even when it lacks input, so a step with nothing used and nothing made is
      // how the caller notices.
      case BZ_OK:
        return step;
      case BZ_STREAM_END:
        return {step.used, step.made, State::stream_end};
      case BZ_MEM_ERROR:
        return {step.used, step.made, State::memory};
      default:
        return {step.used, step.made, State::damaged};
    }
  }
  // bzip2 has no reset call, so the decoder is torn down and made anew. If that fails, ok_ is
  // false: the next run() reports `memory` and the destructor does not end the stream a second
  // time.
  void restart() override {
    if (ok_) BZ2_bzDecompressEnd(&s_);
    s_ = bz_stream{};
    ok_ = BZ2_bzDecompressInit(&s_, 0, 0) == BZ_OK;
  }

 private:
  bz_stream s_{};
  bool ok_ = false;
};

// Its decoder reads concatenated streams, and the padding between them, itself.
class Xz : public Codec {
 public:
  Xz() { restart(); }
  ~Xz() override { lzma_end(&s_); }
  Step run(const char* in, std::size_t in_size, char* out, std::size_t out_size,
           bool last) override {
    if (!ok_) return {0, 0, State::memory};
    s_.next_in = reinterpret_cast<const std::uint8_t*>(in);
    s_.avail_in = in_size;
    s_.next_out = reinterpret_cast<std::uint8_t*>(out);
    s_.avail_out = out_size;
    // With LZMA_CONCATENATED the decoder cannot know that no further stream follows until it is
    // told LZMA_FINISH. Without `last` it would never report LZMA_STREAM_END, and a whole file
    // would look cut short.
    const lzma_ret r = lzma_code(&s_, last ? LZMA_FINISH : LZMA_RUN);
    const Step step{in_size - s_.avail_in, out_size - s_.avail_out, State::going};
    switch (r) {
      case LZMA_OK:
      case LZMA_BUF_ERROR:  // no progress: the caller tells a cut-short input
        return step;
      case LZMA_STREAM_END:
        return {step.used, step.made, State::stream_end};
      case LZMA_MEM_ERROR:
      case LZMA_MEMLIMIT_ERROR:
        return {step.used, step.made, State::memory};
      default:
        return {step.used, step.made, State::damaged};
    }
  }
  void restart() override {
    ok_ = lzma_stream_decoder(&s_, memory_limit, LZMA_CONCATENATED) == LZMA_OK;
  }

 private:
  // This initial value lets lzma_end() run in the destructor even when the decoder could not be
  // set up.
  lzma_stream s_ = LZMA_STREAM_INIT;
  bool ok_ = false;
};

// Its decoder begins the next frame by itself.
class Zstd : public Codec {
 public:
  Zstd() : d_(ZSTD_createDStream()) {}
  ~Zstd() override { ZSTD_freeDStream(d_); }
  Step run(const char* in, std::size_t in_size, char* out, std::size_t out_size, bool) override {
    if (d_ == nullptr) return {0, 0, State::memory};
    ZSTD_inBuffer input{in, in_size, 0};
    ZSTD_outBuffer output{out, out_size, 0};
    const std::size_t r = ZSTD_decompressStream(d_, &output, &input);
    Step step{input.pos, output.pos, State::going};
    // A result of 0 means a frame is decoded and flushed in full. Other values that are not errors
    // only hint at how much input to give next, so the state stays `going`.
    if (ZSTD_isError(r)) {
      const ZSTD_ErrorCode code = ZSTD_getErrorCode(r);
      step.state =
          code == ZSTD_error_frameParameter_windowTooLarge || code == ZSTD_error_memory_allocation
              ? State::memory
              : State::damaged;
    } else if (r == 0) {
      step.state = State::stream_end;
    }
    return step;
  }
  void restart() override {}

 private:
  ZSTD_DStream* d_;
};

// Null for `none`, which is no error: read() passes such bytes on without a codec.
std::unique_ptr<Codec> codec_for(Compression c) {
  switch (c) {
    case Compression::gzip:
      return std::make_unique<Gzip>();
    case Compression::bzip2:
      return std::make_unique<Bzip2>();
    case Compression::xz:
      return std::make_unique<Xz>();
    case Compression::zstd:
      return std::make_unique<Zstd>();
    case Compression::none:
      break;
  }
  return nullptr;
}

}  // namespace

DecompressingSource::DecompressingSource(ByteSource& from)
    : from_(from), input_(std::make_unique<char[]>(input_size)) {}
DecompressingSource::~DecompressingSource() = default;

Compression DecompressingSource::format() {
  if (!detected_) detect();
  return format_;
}

// Reads the first bytes, which stay held for the reading.
bool DecompressingSource::detect() {
  // Set before reading, so that a failed detection is not tried again; read() then answers from
  // read_error_.
  detected_ = true;
  // A source such as a pipe may give fewer bytes than asked, say 4 and then 6, so reading goes on
  // until 10 are held or the input ends. A shorter input is judged by what it has.
  while (end_ < magic_size && !input_ended_) {
    const long got = from_.read(input_.get() + end_, input_size - end_);
    if (got < 0) {
      // read_error_ marks a failure by being nonzero, so an errno of 0 is replaced by EIO.
      read_error_ = errno != 0 ? errno : EIO;
      failure_ = from_.failure();
      return false;
    }
    if (got == 0) input_ended_ = true;
    end_ += static_cast<std::size_t>(got);
  }
  format_ = format_of(std::string_view(input_.get(), end_));
  codec_ = codec_for(format_);
  return true;
}

long DecompressingSource::read(char* into, std::size_t size) {
  if (!detected_) detect();
  if (read_error_ != 0) {
    errno = read_error_;
    return -1;
  }
  if (format_ != Compression::none) return decompress(into, size);
  // What detect() took in is handed out first; after that, reads go straight to the source without
  // passing through the buffer.
  if (begin_ == end_) return from_.read(into, size);
  const std::size_t n = std::min(size, end_ - begin_);
  std::memcpy(into, input_.get() + begin_, n);
  begin_ += n;
  return static_cast<long>(n);
}

// Drops whatever the buffer holds, so it may be called only when begin_ == end_.
bool DecompressingSource::refill() {
  begin_ = end_ = 0;
  const long got = from_.read(input_.get(), input_size);
  if (got < 0) {
    read_error_ = errno != 0 ? errno : EIO;
    failure_ = from_.failure();
    return false;
  }
  input_ended_ = got == 0;
  end_ = static_cast<std::size_t>(got);
  return true;
}

// Returns -1 so that callers can return its result directly. Setting read_error_ makes every later
// read() fail the same way.
long DecompressingSource::fail(std::string why) {
  failure_ = std::move(why);
  read_error_ = EIO;
  errno = EIO;
  return -1;
}

// Returns as soon as a step makes any bytes, so the result may be less than `size`; 0 comes only
// when the input ends between streams.
long DecompressingSource::decompress(char* into, std::size_t size) {
  const std::string format = name_of(format_);
  for (;;) {
    if (begin_ == end_ && !input_ended_ && !refill()) {
      errno = read_error_;
      return -1;
    }
    if (!in_stream_) {
      if (begin_ == end_) {
        if (input_ended_) return 0;
        continue;
      }
      // The codec's constructor has made it ready for the first stream, so only later ones need a
      // restart. Whatever follows a finished stream is taken as another one: two gzip members give
      // one restart, and bytes that begin no stream fail as damaged.
      if (started_) codec_->restart();
      started_ = in_stream_ = true;
    }
    const Codec::Step step =
        codec_->run(input_.get() + begin_, end_ - begin_, into, size, input_ended_);
    begin_ += step.used;
    // Tested before step.made, so bytes made in a step that ended in damage are not handed out.
    if (step.state == State::damaged) return fail("the " + format + " data is damaged");
    if (step.state == State::memory) {
      return fail("the " + format + " data needs more than 128 MiB of memory to decompress");
    }
    if (step.state == State::stream_end) in_stream_ = false;
    if (step.made > 0) return static_cast<long>(step.made);
    // With the buffer empty and the input not yet ended, standing still is no fault: the next turn
    // refills and tries again.
    if (step.state == State::going && step.used == 0) {
      if (begin_ == end_ && input_ended_) return fail("the " + format + " data ends early");
      // Input held and room given, yet nothing moved: no decoder does that with good data.
      if (begin_ < end_) return fail("the " + format + " data is damaged");
    }
  }
}

PgnInput::~PgnInput() {
  if (fd_ != STDIN_FILENO) ::close(fd_);
}

std::unique_ptr<PgnInput> open_pgn_input(const std::string& path, std::string& why) {
  const int fd = path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<PgnInput>(fd);
}

SpooledSource::~SpooledSource() {
  if (fd_ >= 0) ::close(fd_);
}

std::string SpooledSource::open() {
  const char* tmp = std::getenv("TMPDIR");
  dir_ = tmp && *tmp ? tmp : "/tmp";
  std::string name = dir_ + "/boardvue-XXXXXX";
  // mkostemp() writes the chosen letters over the X's in `name`, which the unlink below needs.
  // Once unlinked, the file lives only as long as fd_ stays open.
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return "cannot make a temporary copy in " + dir_ + ": " + std::strerror(errno);
  ::unlink(name.c_str());
  return "";
}

// Each chunk is written whole before it is returned, so an offset in the stream is the same offset
// in the file. Writing uses the descriptor's own position: whoever reads through fd() must not
// move it, so pread() fits and lseek() does not.
long SpooledSource::read(char* into, std::size_t size) {
  const long got = from_.read(into, size);
  for (const char* bytes = into; bytes < into + std::max(got, 0L);) {
    const ssize_t put = ::write(fd_, bytes, static_cast<std::size_t>(into + got - bytes));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // A write of 0 bytes sets no errno, so it is reported as a full disk.
      const int error = put < 0 ? errno : ENOSPC;
      failure_ = "cannot write a temporary copy in " + dir_ + ": " + std::strerror(error);
      // Set last, since building the message may change errno.
      errno = error;
      return -1;
    }
    bytes += put;
  }
  return got;
}

std::string SpooledSource::failure() const {
  return failure_.empty() ? from_.failure() : failure_;
}

// The result is a view into the caller's characters. Only one ending is taken off: "Games.PGN.GZ"
// gives "Games.PGN", and "a.gz.xz" gives "a.gz". Four characters are enough to lower, as the
// longest ending has four.
std::string_view without_compression(std::string_view name) {
  const std::string low = lower(name.substr(name.size() - std::min<std::size_t>(name.size(), 4)));
  for (const std::string_view extension : {".gz", ".bz2", ".xz", ".zst"}) {
    if (low.size() >= extension.size() &&
        low.compare(low.size() - extension.size(), extension.size(), extension) == 0) {
      return name.substr(0, name.size() - extension.size());
    }
  }
  return name;
}

// A file named just ".pgn" is refused, because std::filesystem sees a leading dot as part of the
// name and not as an extension.
bool is_pgn_name(std::string_view name) {
  const std::filesystem::path path(without_compression(name));
  return lower(path.extension().string()) == ".pgn";
}

}  // namespace boardvue::pgn
