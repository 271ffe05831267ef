// chxtool animate: the replay screen step by step, as an animated GIF.
#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "chxtool/commands.h"
#include "chxtool/replay.h"
#include "display/gfx.h"
#include "pgn/compose.h"
#include "pgn/pgn.h"
#include "platform/framebuffer.h"
#include "platform/palette.h"
#include "position/decoder.h"
#include "replay/key_loop.h"
#include "replay/stepping.h"

namespace boardvue::chxtool {

namespace {

using platform::screen_height;
using platform::screen_width;

constexpr int transparent = 16;   // the colour map is padded to 32: index 16 is no colour
constexpr int step_limit = 1000;  // more than a game's lines can give

using Frame = std::vector<GifByteType>;  // palette indices, scaled

Frame take_frame(int scale) {
  const platform::Framebuffer& fb = platform::framebuffer();
  const int w = screen_width * scale;
  Frame frame(static_cast<std::size_t>(w) * screen_height * scale);
  for (int y = 0; y < screen_height * scale; ++y) {
    const std::uint8_t* row = fb.row(y / scale);
    GifByteType* out = &frame[static_cast<std::size_t>(y) * w];
    for (int x = 0; x < w; ++x) out[x] = row[x / scale];
  }
  return frame;
}

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The smallest rectangle holding every pixel that differs; 1x1 when none does, so that the
// frame still holds its delay.
Rect changed(const Frame& before, const Frame& after, int width, int height) {
  int x1 = width, y1 = height, x2 = -1, y2 = -1;
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      if (before[row + x] == after[row + x]) continue;
      x1 = std::min(x1, x);
      x2 = std::max(x2, x);
      y1 = std::min(y1, y);
      y2 = std::max(y2, y);
    }
  }
  if (x2 < 0) return {0, 0, 1, 1};
  return {x1, y1, x2 - x1 + 1, y2 - y1 + 1};
}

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

  // Each frame after the first keeps only what changed; `held`: delays it shows for.
  void add(const Frame& frame, int held) {
    if (!ok_) return;
    const bool first = last_.empty();
    const Rect r = first ? Rect{0, 0, width_, height_} : changed(last_, frame, width_, height_);
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delay_ * held;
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
    last_ = frame;
  }

  // The whole file; empty when giflib failed.
  std::string finish() {
    const bool closed = gif_ != nullptr && EGifCloseFile(gif_, nullptr) == GIF_OK;
    gif_ = nullptr;
    return ok_ && closed ? bytes_ : "";
  }

 private:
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

bool is_pgn(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".pgn";
}

// The game file of a PGN file's game `number`; empty, with `why`, when there is none.
std::string pgn_game_text(const std::string& path, int number, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return "";
  }
  pgn::FdSource source(fd);
  pgn::PgnReader reader(source);
  for (int n = 1; n < number && reader.skip(); ++n) {
  }
  pgn::PgnGame game;
  const bool found = reader.next(game);
  ::close(fd);
  if (!found) {
    why = "it has no game " + std::to_string(number);
    return "";
  }
  const pgn::ComposedGame composed = pgn::compose_game_file(game, true);
  if (!composed.ok && !composed.partial) why = composed.problem;
  return composed.text;
}

}  // namespace

int run_animate(const Arguments& args) {
  if (args.files.size() != 1 || args.out.empty()) {
    return usage("name one game file and -o OUT.gif");
  }
  if (args.scale < 1 || args.scale > 3) return usage("--scale is 1, 2 or 3");
  if (args.to >= 0 && args.to < args.from) return usage("--to comes before --from");
  const std::string& name = args.files.front();
  const bool pgn_input = is_pgn(name);
  if (args.game > 0 && !pgn_input) return usage("--game is for a PGN file");
  std::error_code error;
  if (!args.force && std::filesystem::exists(args.out, error)) {
    std::cerr << "chxtool animate: " << args.out << " exists (--force replaces it)\n";
    return exit_failed;
  }
  std::string text;
  if (pgn_input) {
    std::string why;
    text = pgn_game_text(name, args.game > 0 ? args.game : 1, why);
    if (text.empty()) {
      std::cerr << "chxtool animate: " << name << ": " << why << "\n";
      return exit_failed;
    }
  }
  ReplayOptions options;
  options.max_half_moves = 0;  // the start: the steps are taken here, one frame each
  options.boards = false;
  if (pgn_input) options.text = &text;
  gfx_set_drawing(true);
  const Replay start = replay_game_file(name, options);
  if (report_load_failure(name, start)) return exit_failed;

  const int w = screen_width * args.scale, h = screen_height * args.scale;
  GifWriter gif(w, h, args.delay);
  Frame pending = take_frame(args.scale);
  int step = 0;
  bool stopped = false;
  const auto keep = [&](int at) { return at >= args.from && (args.to < 0 || at <= args.to); };
  int kept = 0;
  while (!stopped && step < step_limit && (args.to < 0 || step < args.to)) {
    step_forward();
    if (replay_stop == 'y') break;  // the forward key left the replay screen
    ++step;
    stopped = error_flag == 'y';
    if (keep(step - 1)) {
      gif.add(pending, 1);
      ++kept;
    }
    pending = take_frame(args.scale);
  }
  if (!keep(step)) {
    std::cerr << "chxtool animate: " << name << " has only " << step << " steps\n";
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
  return stopped ? exit_failed : exit_ok;
}

}  // namespace boardvue::chxtool
