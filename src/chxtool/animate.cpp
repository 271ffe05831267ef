// chxtool animate: the replay screen step by step, as an animated GIF.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "chxtool/commands.h"
#include "chxtool/escape.h"
#include "chxtool/frames.h"
#include "platform/framebuffer.h"
#include "platform/palette.h"

namespace boardvue::chxtool {

namespace {

using platform::screen_height;
using platform::screen_width;

constexpr int transparent = 16;  // the colour map is padded to 32: index 16 is no colour

// giflib's string table as it builds it: its codes, each a string one pixel longer than
// its parent's.
class StringTable {
 public:
  explicit StringTable(int colours)
      : first_(colours + 2),
        child_(static_cast<std::size_t>(max_code) * stride, 0),
        parent_(max_code, 0),
        pixel_(max_code, 0) {
    for (int c = 0; c < colours; ++c) pixel_[c] = static_cast<GifByteType>(c);
  }

  // The code of string `node` and then pixel `c`; 0: none yet.
  std::uint16_t child(int node, int c) const {
    return child_[static_cast<std::size_t>(node) * stride + c];
  }
  int parent(int code) const { return parent_[code]; }
  GifByteType pixel(int code) const { return pixel_[code]; }
  bool full() const { return next_ >= max_code; }  // giflib clears it on reaching that

  // The bits the next code takes.
  std::size_t code_bits() const {
    return static_cast<std::size_t>(std::bit_width(static_cast<unsigned>(next_)));
  }

  void add(int node, int c) {
    link(node, c, next_);
    parent_[next_] = static_cast<std::uint16_t>(node);
    pixel_[next_] = static_cast<GifByteType>(c);
    ++next_;
  }

  void remove_last() {
    --next_;
    link(parent_[next_], pixel_[next_], 0);
  }

  // Unlinks only the codes added: clearing the whole table for every piece weighed costs
  // more than weighing it.
  void reset() {
    for (int code = first_; code < next_; ++code) link(parent_[code], pixel_[code], 0);
    next_ = first_;
  }

 private:
  static constexpr int max_code = 4095;
  static constexpr int stride = 32;

  void link(int node, int c, int code) {
    child_[static_cast<std::size_t>(node) * stride + c] = static_cast<std::uint16_t>(code);
  }

  const int first_;
  int next_ = first_;
  std::vector<std::uint16_t> child_, parent_;
  std::vector<GifByteType> pixel_;
};

constexpr int colours = 32;

// The bits giflib's codes take for `pixels` as they are or, once they pass `limit`, some
// number above it.
std::size_t plain_bits(StringTable& table, const std::vector<GifByteType>& pixels,
                       std::size_t limit) {
  table.reset();
  std::size_t bits = 0;
  int previous = -1;
  const std::size_t size = pixels.size();
  for (std::size_t at = 0; at < size && bits <= limit;) {
    if (previous >= 0 && table.full()) {
      table.reset();  // giflib starts a new table before the next string
      bits += 12;
      previous = -1;
    }
    const int c = pixels[at];
    if (previous >= 0) table.add(previous, c);  // the string before and this one's first pixel
    int node = c;
    for (++at; at < size; ++at) {
      const int k = table.child(node, pixels[at]);
      if (k == 0) break;
      node = k;
    }
    previous = node;
    bits += table.code_bits();
  }
  return bits;
}

// giflib's string table, followed as it builds it, so that a pixel that may be written
// either transparent or in its own colour takes whichever keeps the encoder's strings long:
// both composite the same, and longer strings are fewer codes.
class LzwChooser {
 public:
  // Rewrites `pixels` in place: where `clear` is `transparent`, the pixel may become it.
  // Gives the bits the codes take or, once they pass `limit`, some number above it.
  std::size_t choose(std::vector<GifByteType>& pixels, const std::vector<GifByteType>& clear,
                     std::size_t limit) {
    table_.reset();
    std::size_t bits = 0;
    int previous = -1;
    for (std::size_t at = 0; at < pixels.size() && bits <= limit;) {
      if (previous >= 0 && table_.full()) {
        table_.reset();
        bits += 12;
        previous = -1;
      }
      Match best;
      int start = 0;
      for (const int c : allowed(pixels, clear, at)) {
        const bool tried = previous >= 0;
        if (tried) table_.add(previous, c);  // the entry this string's first pixel makes
        const Match m = walk(c, pixels, clear, at);
        if (tried) table_.remove_last();
        if (m.length > best.length) best = m, start = c;
      }
      if (previous >= 0) table_.add(previous, start);
      int node = best.node;
      for (std::size_t i = at + best.length; i-- > at; node = table_.parent(node))
        pixels[i] = table_.pixel(node);
      previous = best.node;
      at += best.length;
      bits += table_.code_bits();
    }
    return bits;
  }

 private:
  static constexpr std::size_t widest = 64;  // strings followed at once, to bound the time

  struct Match {
    int node = 0;
    std::size_t length = 0;
  };

  struct Choices {
    int c[2];
    int n;
    const int* begin() const { return c; }
    const int* end() const { return c + n; }
  };

  static Choices allowed(const std::vector<GifByteType>& pixels,
                         const std::vector<GifByteType>& clear, std::size_t at) {
    return clear[at] == transparent ? Choices{{pixels[at], transparent}, 2}
                                    : Choices{{pixels[at], 0}, 1};
  }

  // The longest string in the table that `pixels` from `at` can spell, starting with `root`.
  Match walk(int root, const std::vector<GifByteType>& pixels,
             const std::vector<GifByteType>& clear, std::size_t at) {
    std::uint16_t* frontier = frontier_.data();
    std::uint16_t* next = next_frontier_.data();
    frontier[0] = static_cast<std::uint16_t>(root);
    std::size_t n = 1, length = 1;
    for (; at + length < pixels.size(); ++length) {
      const std::size_t i = at + length;
      const int own = pixels[i];
      const bool free = clear[i] == transparent;
      if (n == 1 && !free) {  // one string and a pixel that has no choice: the common case
        const std::uint16_t k = table_.child(frontier[0], own);
        if (k == 0) break;
        frontier[0] = k;
        continue;
      }
      std::size_t m = 0;
      for (std::size_t j = 0; j < n && m < widest; ++j) {
        if (const std::uint16_t k = table_.child(frontier[j], own); k != 0) next[m++] = k;
        if (!free || m == widest) continue;
        if (const std::uint16_t k = table_.child(frontier[j], transparent); k != 0) next[m++] = k;
      }
      if (m == 0) break;
      std::swap(frontier, next);
      n = m;
    }
    return {frontier[0], length};
  }

  StringTable table_{colours};
  std::array<std::uint16_t, widest> frontier_, next_frontier_;
};

int to_string_output(GifFileType* gif, const GifByteType* bytes, int size) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), size);
  return size;
}

class GifWriter {
 public:
  GifWriter(int width, int height, int delay_ms) : width_(width), height_(height) {
    delay_ = static_cast<int>((delay_ms + 5) / 10);
    int error = 0;
    gif_ = EGifOpen(&bytes_, to_string_output, &error);
    if (gif_ == nullptr) return;
    ColorMapObject* map = GifMakeMapObject(32, nullptr);
    for (int i = 0; i < 16; ++i) {
      map->Colors[i] = {platform::vga_palette[i].r, platform::vga_palette[i].g,
                        platform::vga_palette[i].b};
    }
    EGifSetGifVersion(gif_, true);
    ok_ = EGifPutScreenDesc(gif_, width, height, 5, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    // Loops for ever.
    const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    const GifByteType loop[] = {1, 0, 0};
    ok_ = ok_ && EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
          EGifPutExtensionBlock(gif_, sizeof app, app) == GIF_OK &&
          EGifPutExtensionBlock(gif_, sizeof loop, loop) == GIF_OK &&
          EGifPutExtensionTrailer(gif_) == GIF_OK;
  }
  ~GifWriter() {
    if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
  }
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // One image a frame, with its delay: viewers show an image of a delay under 2 cs for
  // 100 ms or more, so a frame in several images plays as a run of partial screens.
  // `held`: delays the frame shows for.
  void add(Frame frame, int held) {
    if (!ok_) return;
    const int delay = delay_ * held;
    if (last_.empty()) {
      pending_ = {{0, 0, width_, height_}, frame, delay, true};
      last_ = std::move(frame);
      return;
    }
    const Rect box = FrameDiff(last_, frame, width_).changes({0, 0, width_, height_}).box;
    if (box.w == 0) {  // the screen stays: the image before it shows that much longer
      pending_.delay += delay;
      return;
    }
    put(pending_);
    pending_ = {box, choose(frame, box), delay, false};
    last_ = std::move(frame);
  }

  // The whole file; empty when giflib failed.
  std::string finish() {
    if (ok_ && !last_.empty()) put(pending_);
    const bool closed = gif_ != nullptr && EGifCloseFile(gif_, nullptr) == GIF_OK;
    gif_ = nullptr;
    return ok_ && closed ? bytes_ : "";
  }

 private:
  struct Image {
    Rect at;
    std::vector<GifByteType> pixels;  // as written
    int delay = 0;                    // centiseconds
    bool first = false;
  };

  // The pixels of `r` in `frame`, each unchanged one in its own colour or transparent,
  // whichever of the plain encodings and the choice pixel by pixel takes fewest bits.
  std::vector<GifByteType> choose(const Frame& frame, const Rect& r) {
    own_.resize(static_cast<std::size_t>(r.w) * r.h);
    clear_.resize(own_.size());
    for (int y = 0; y < r.h; ++y) {
      const std::size_t from = static_cast<std::size_t>(r.y + y) * width_ + r.x;
      const std::size_t to = static_cast<std::size_t>(y) * r.w;
      for (int x = 0; x < r.w; ++x) {
        const std::uint8_t now = frame[from + x];
        own_[to + x] = now;
        clear_[to + x] = last_[from + x] == now ? transparent : now;
      }
    }
    const std::size_t own = plain_bits(table_, own_, unlimited);
    const std::size_t clear = plain_bits(table_, clear_, own);
    const std::size_t plain = std::min(own, clear);
    std::vector<GifByteType> pixels = own_;
    if (chooser_.choose(pixels, clear_, plain) > plain) pixels = clear < own ? clear_ : own_;
    return pixels;
  }

  void put(Image& image) {
    const Rect& r = image.at;
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    // A delay has 16 bits; a step is one image all the same.
    control.DelayTime = std::min(image.delay, longest_delay);
    control.TransparentColor = image.first ? NO_TRANSPARENT_COLOR : transparent;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    ok_ = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
              GIF_OK &&
          EGifPutImageDesc(gif_, r.x, r.y, r.w, r.h, false, nullptr) == GIF_OK;
    for (int y = 0; ok_ && y < r.h; ++y) {
      ok_ = EGifPutLine(gif_, &image.pixels[static_cast<std::size_t>(y) * r.w], r.w) == GIF_OK;
    }
  }

  static constexpr std::size_t unlimited = SIZE_MAX;
  static constexpr int longest_delay = 65'535;  // centiseconds

  int width_, height_, delay_ = 100;
  GifFileType* gif_ = nullptr;
  bool ok_ = false;
  std::string bytes_;
  Frame last_;     // the screen as the images so far leave it
  Image pending_;  // written once the next change, or the end, fixes its delay
  LzwChooser chooser_;
  StringTable table_{colours};            // for the plain encodings
  std::vector<GifByteType> own_, clear_;  // an image's pixels, kept between images
};

int usage(const std::string& what) {
  err_line(std::string("chxtool animate: ") + what + " (see chxtool animate --help)");
  return exit_usage;
}

}  // namespace

int run_animate(const Arguments& args) {
  if (args.files.size() != 1 || args.out.empty()) {
    return usage("name one game file and -o OUT.gif");
  }
  if (args.scale < 1 || args.scale > 3) return usage("--scale is 1, 2 or 3");
  if (args.to >= 0 && args.to < args.from) return usage("--to comes before --from");
  const std::string& name = args.files.front();
  if (args.game > 0 && !is_pgn(name)) return usage("--game is for a PGN file");
  if (!args.force && output_taken(args.out)) {
    err_line(std::string("chxtool animate: ") + args.out + " exists (--force replaces it)");
    return exit_failed;
  }
  if (!start_shown_replay("animate", name, args.game)) return exit_failed;

  const int w = screen_width * args.scale, h = screen_height * args.scale;
  GifWriter gif(w, h, args.delay);
  Frame pending = take_frame(args.scale);
  ForwardSteps steps;
  const auto keep = [&](int at) { return at >= args.from && (args.to < 0 || at <= args.to); };
  int kept = 0;
  while ((args.to < 0 || steps.step() < args.to) && steps.next()) {
    if (keep(steps.step() - 1)) {
      gif.add(std::move(pending), 1);
      ++kept;
    }
    pending = take_frame(args.scale);
  }
  if (!keep(steps.step())) {
    err_line(std::string("chxtool animate: ") + name + " has only " + std::to_string(steps.step()) +
             " steps");
    return exit_failed;
  }
  gif.add(std::move(pending), 3);
  const std::string bytes = gif.finish();
  if (bytes.empty()) {
    err_line(std::string("chxtool animate: cannot encode ") + args.out);
    return exit_failed;
  }
  if (const std::string why = write_output(args.out, bytes, args.force); !why.empty()) {
    err_line(std::string("chxtool animate: ") + why);
    return exit_failed;
  }
  (output_is_stdout(args.out) ? std::cerr : std::cout)
      << args.out << ": " << kept + 1 << " frames, " << bytes.size() << " bytes\n";
  return steps.stopped() ? exit_failed : exit_ok;
}

}  // namespace boardvue::chxtool
