// chxtool animate: the replay screen step by step, as an animated GIF.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "chxtool/commands.h"
#include "chxtool/frames.h"
#include "platform/framebuffer.h"
#include "platform/palette.h"

namespace boardvue::chxtool {

namespace {

using platform::screen_height;
using platform::screen_width;

constexpr int transparent = 16;  // the colour map is padded to 32: index 16 is no colour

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

  // Each frame after the first keeps only what changed, in pieces shown at once: only the
  // last holds the delay. `held`: delays the frame shows for.
  void add(const Frame& frame, int held) {
    if (!ok_) return;
    const bool first = last_.empty();
    std::vector<Rect> pieces;
    if (first) {
      pieces.push_back({0, 0, width_, height_});
    } else {
      pieces = changed_rects(last_, frame, width_, height_);
      if (pieces.empty()) pieces.push_back({0, 0, 1, 1});  // still holds its delay
    }
    for (std::size_t i = 0; ok_ && i < pieces.size(); ++i) {
      put(frame, pieces[i], first, i + 1 == pieces.size() ? delay_ * held : 0);
    }
    last_ = frame;
  }

  // The whole file; empty when giflib failed.
  std::string finish() {
    const bool closed = gif_ != nullptr && EGifCloseFile(gif_, nullptr) == GIF_OK;
    gif_ = nullptr;
    return ok_ && closed ? bytes_ : "";
  }

 private:
  void put(const Frame& frame, const Rect& r, bool first, int delay) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delay;
    control.TransparentColor = first ? NO_TRANSPARENT_COLOR : transparent;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    ok_ = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
              GIF_OK &&
          EGifPutImageDesc(gif_, r.x, r.y, r.w, r.h, false, nullptr) == GIF_OK;
    std::vector<GifByteType> line(static_cast<std::size_t>(r.w));
    for (int y = r.y; ok_ && y < r.y + r.h; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * width_;
      for (int x = 0; x < r.w; ++x) {
        const GifByteType now = frame[row + r.x + x];
        line[x] = !first && last_[row + r.x + x] == now ? transparent : now;
      }
      ok_ = EGifPutLine(gif_, line.data(), r.w) == GIF_OK;
    }
  }

  int width_, height_, delay_ = 100;
  GifFileType* gif_ = nullptr;
  bool ok_ = false;
  std::string bytes_;
  Frame last_;
};

int usage(const std::string& what) {
  std::cerr << "chxtool animate: " << what << " (see chxtool animate --help)\n";
  return exit_usage;
}

}  // namespace

int run_animate(const Arguments& args) {
  if (args.files.size() != 1 || args.out.empty()) {
    return usage("name one game file and -o OUT.gif");
  }
  if (args.scale < 1 || args.scale > 3) return usage("--scale is 1, 2 or 3");
  // A frame's pieces after the first go without delay: a frame needs one of its own.
  if (args.delay < 10) return usage("--delay is 10 ms at least");
  if (args.to >= 0 && args.to < args.from) return usage("--to comes before --from");
  const std::string& name = args.files.front();
  if (args.game > 0 && !is_pgn(name)) return usage("--game is for a PGN file");
  std::error_code error;
  if (!args.force && std::filesystem::exists(args.out, error)) {
    std::cerr << "chxtool animate: " << args.out << " exists (--force replaces it)\n";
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
      gif.add(pending, 1);
      ++kept;
    }
    pending = take_frame(args.scale);
  }
  if (!keep(steps.step())) {
    std::cerr << "chxtool animate: " << name << " has only " << steps.step() << " steps\n";
    return exit_failed;
  }
  gif.add(pending, 3);
  const std::string bytes = gif.finish();
  if (bytes.empty()) {
    std::cerr << "chxtool animate: cannot encode " << args.out << "\n";
    return exit_failed;
  }
  if (const std::string why = write_whole_file(args.out, bytes); !why.empty()) {
    std::cerr << "chxtool animate: cannot write " << args.out << ": " << why << "\n";
    return exit_failed;
  }
  std::cout << args.out << ": " << kept + 1 << " frames, " << bytes.size() << " bytes\n";
  return steps.stopped() ? exit_failed : exit_ok;
}

}  // namespace boardvue::chxtool
