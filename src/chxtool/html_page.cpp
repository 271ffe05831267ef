#include "chxtool/html_page.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "chxtool/escape.h"
#include "chxtool/frames.h"
#include "chxtool/page_script.h"
#include "platform/framebuffer.h"
#include "platform/pc_screen.h"
#include "platform/png_writer.h"
#include "position/decoder.h"
#include "replay/saved_state.h"
#include "replay/stepping.h"

namespace boardvue::chxtool {

namespace {

using platform::screen_height;
using platform::screen_width;

constexpr std::uint8_t transparent = 16;  // the atlas's palette entry past the VGA colours

// One byte a pixel: the 17th colour needs more than 4 bits, and deflate packs runs as well.
// Past 6 deflate takes much longer for a few per cent less.
std::string encode_png(const std::vector<std::uint8_t>& pixels, int width, int height) {
  std::string why;
  return platform::indexed_png(
      {pixels.data(), width, height},
      {.bit_depth = 8, .compression = 6, .colours = transparent + 1, .transparent = transparent},
      why);
}

// The rectangles of all frames side by side in rows of one picture, as wide as the screen:
// one PNG decoded once. Packed tallest first, the rows waste little, and pieces of a size
// (a square with its piece, a panel row) lie together, where deflate finds what repeats.
class Atlas {
 public:
  // Keeps `r` of `frame`, its pixels that `base` has already transparent; appends x, y, w, h
  // and the piece's number to `out`, which place() turns into its place in the atlas.
  void add(const Frame& frame, const Frame* base, const Rect& r, std::vector<int>& out) {
    out.insert(out.end(), {r.x, r.y, r.w, r.h, static_cast<int>(pieces_.size()), 0});
    pieces_.push_back({r.w, r.h, bytes_.size()});
    for (int y = 0; y < r.h; ++y) {
      const std::size_t from = static_cast<std::size_t>(r.y + y) * screen_width + r.x;
      for (int x = 0; x < r.w; ++x) {
        const std::uint8_t now = frame[from + x];
        bytes_.push_back(base != nullptr && (*base)[from + x] == now ? transparent : now);
      }
    }
  }

  // Packs the pieces and gives each frame's rectangles their places.
  void place(std::vector<std::vector<int>>& forward, std::vector<std::vector<int>>& back) {
    std::vector<std::size_t> order(pieces_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
      const Piece &p = pieces_[a], &q = pieces_[b];
      return p.h != q.h ? p.h > q.h : p.w > q.w;
    });
    int x = 0, y = 0, shelf = 0;
    for (const std::size_t i : order) {
      Piece& p = pieces_[i];
      if (x + p.w > screen_width) {
        y += shelf;
        x = 0;
        shelf = 0;
      }
      shelf = std::max(shelf, p.h);
      p.x = x;
      p.y = y;
      x += p.w;
    }
    height_ = y + shelf;
    for (auto* lists : {&forward, &back}) {
      for (std::vector<int>& frame : *lists) {
        for (std::size_t i = 2; i + 5 < frame.size(); i += 6) {
          const Piece& p = pieces_[static_cast<std::size_t>(frame[i + 4])];
          frame[i + 4] = p.x;
          frame[i + 5] = p.y;
        }
      }
    }
  }

  std::string png() const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(height_) * screen_width, transparent);
    for (const Piece& p : pieces_) {
      for (int y = 0; y < p.h; ++y) {
        std::memcpy(&pixels[static_cast<std::size_t>(p.y + y) * screen_width + p.x],
                    &bytes_[p.at + static_cast<std::size_t>(y) * p.w], p.w);
      }
    }
    return encode_png(pixels, screen_width, height_);
  }

 private:
  struct Piece {
    int w, h;
    std::size_t at;  // in bytes_
    int x = 0, y = 0;
  };
  std::vector<Piece> pieces_;
  std::vector<std::uint8_t> bytes_;
  int height_ = 0;
};

long long area(const std::vector<Rect>& rects) {
  long long sum = 0;
  for (const Rect& r : rects) sum += static_cast<long long>(r.w) * r.h;
  return sum;
}

// The screen a take-back from here would show, and the panel's top line then. The take-back
// changes the replay's program-wide state, and the replay goes on forward from here: the
// state is saved before and restored after.
class TakeBack {
 public:
  void take(Frame& frame, int& top) {
    saved_.save();
    step_back();
    top = panel_first_line;
    frame = take_frame(1);
    saved_.restore();
  }

 private:
  SavedReplay saved_;
};

// The move panel's rows: a step that scrolls it moves them by one, which the page does itself
// rather than store them again.
constexpr int panel_x = platform::cell_x(platform::panel_column);
constexpr int panel_y = platform::cell_y(platform::panel_top_row);
constexpr Rect panel{panel_x, panel_y,
                     platform::cell_x(platform::panel_column + platform::panel_width) - panel_x,
                     platform::cell_y(platform::panel_bottom_row + 1) - panel_y};
constexpr int panel_shifts[] = {0, -platform::cell_height, platform::cell_height};  // pixels down

// The frame with the panel's rows moved `shift` pixels down (up when negative).
Frame shifted_panel(const Frame& frame, int shift) {
  Frame out = frame;
  const int rows = panel.h - std::abs(shift);
  const int from = shift < 0 ? panel.y - shift : panel.y;
  const int to = shift < 0 ? panel.y : panel.y + shift;
  for (int y = 0; y < rows; ++y) {
    const auto at = [&](int row) { return static_cast<std::size_t>(row) * screen_width + panel.x; };
    std::memcpy(&out[at(to + y)], &frame[at(from + y)], panel.w);
  }
  return out;
}

// How many pixels of the panel differ between `target` and `base` with its rows moved by
// `shift`.
long long panel_difference(const Frame& base, const Frame& target, int shift) {
  long long n = 0;
  for (int y = panel.y; y < panel.y + panel.h; ++y) {
    const int from = y - shift;
    const bool inside = from >= panel.y && from < panel.y + panel.h;
    const std::size_t at = static_cast<std::size_t>(y) * screen_width + panel.x;
    const std::size_t source = static_cast<std::size_t>(inside ? from : y) * screen_width + panel.x;
    if (std::memcmp(&base[source], &target[at], panel.w) == 0) continue;
    for (int x = 0; x < panel.w; ++x) n += base[source + x] != target[at + x];
  }
  return n;
}

// The shift of the panel's rows that leaves the fewest of its pixels to store.
int best_shift(const Frame& base, const Frame& target) {
  int best = 0;
  long long fewest = panel_difference(base, target, 0);
  for (const int shift : panel_shifts) {
    if (shift == 0 || fewest == 0) continue;
    const long long n = panel_difference(base, target, shift);
    if (n < fewest) {
      fewest = n;
      best = shift;
    }
  }
  return best;
}

// Adds `target` as the fewest changed pixels over one of `bases` (the index of which goes
// first), its panel maybe shifted (that next), then the rectangles.
void add_frame(Atlas& atlas, const Frame& target, const std::vector<const Frame*>& bases,
               std::vector<std::vector<int>>& into) {
  long long best_area = -1;
  std::vector<Rect> best;
  std::vector<Frame> shifted(bases.size());
  const Frame* best_base = nullptr;
  std::vector<int> out(2, 0);
  for (std::size_t b = 0; b < bases.size(); ++b) {
    const int shift = best_shift(*bases[b], target);
    if (shift != 0) shifted[b] = shifted_panel(*bases[b], shift);
    const Frame& base = shift == 0 ? *bases[b] : shifted[b];
    std::vector<Rect> rects = changed_rects(base, target, screen_width, screen_height);
    if (best_area >= 0 && area(rects) >= best_area) continue;
    best_area = area(rects);
    best = std::move(rects);
    best_base = &base;
    out = {static_cast<int>(b), shift};
  }
  for (const Rect& r : best) atlas.add(target, best_base, r, out);
  into.push_back(std::move(out));
}

std::string base64(const std::string& bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      const auto byte = k < left ? static_cast<unsigned char>(bytes[i + k]) : 0u;
      group = group << 8 | byte;
    }
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= left ? digits[(group >> (18 - 6 * k)) & 63] : '=';
    }
  }
  return out;
}

void append_lists(std::string& out, const std::vector<std::vector<int>>& lists) {
  out += '[';
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (i > 0) out += ",\n";
    append_numbers(out, lists[i]);
  }
  out += ']';
}

// JSON in a script element: no "</" may close it early.
std::string script_json(const PageFrames& frames, const std::string& title,
                        const platform::GamePane& pane) {
  std::string out = "{\"title\":" + script_safe(json_string(title));
  if (!pane.empty()) out += ",\n\"pane\":" + pane_json(pane);
  out += ",\"steps\":" + std::to_string(frames.steps);
  out += ",\"panel\":";
  append_numbers(out, {panel.x, panel.y, panel.w, panel.h});
  out += ",\n\"line\":";
  append_numbers(out, frames.line);
  out += ",\n\"top\":";
  append_numbers(out, frames.top);
  out += ",\n\"backTop\":";
  append_numbers(out, frames.back_top);
  out += ",\n\"forward\":";
  append_lists(out, frames.forward);
  out += ",\n\"back\":";
  append_lists(out, frames.back);
  out += ",\n\"atlas\":\"" + base64(frames.atlas) + "\"}";
  return out;
}

// The pane beside the screen, as tall as it; under it, as wide.
constexpr int pane_least_width = 260;

std::string pane_css(const std::string& width, const std::string& height,
                     const std::string& narrow) {
  return "#page { display: flex; flex-wrap: wrap; gap: 16px; align-items: flex-start; }\n"
         "#pane { flex: 1 1 360px; min-width: " +
         std::to_string(pane_least_width) + "px; max-width: 640px; height: " + height +
         "px; box-sizing: border-box; display: flex; flex-direction: column;"
         " background: #0c0c0c; border: 1px solid #333; color: #bbb;"
         " font: 14px/1.5 sans-serif; }\n"
         "@media (max-width: " +
         narrow + "px) { #pane { flex-basis: 100%; max-width: " + width +
         "px; height: auto; max-height: 70vh; } }\n"
         "#moves { flex: 1; min-height: 0; overflow-y: auto; padding: 6px 12px; }\n"
         "#moves p { margin: 0 0 6px; }\n"
         "#moves p.head { margin: 0 0 2px; }\n"
         "#moves p.in { border-left: 2px solid #333; padding-left: 8px; }\n"
         ".players { color: #fff; font-weight: bold; font-size: 16px; }\n"
         ".header { color: #888; font-size: 13px; }\n"
         ".number { color: #777; }\n"
         ".move { color: #eee; font-weight: 600; }\n"
         ".nag { color: #fc6; font-family: sans-serif, 'Segoe UI Symbol', 'Noto Sans Math',"
         " 'Cambria Math', 'STIX Two Math', math; }\n"
         ".clock, .eval { font-size: 12px; }\n"
         ".clock { color: #7bd; }\n"
         ".eval { color: #9c9; }\n"
         ".variation { color: #999; }\n"
         ".result { color: #fff; font-weight: bold; }\n"
         "[data-step] { cursor: pointer; }\n"
         "[data-step]:hover { text-decoration: underline; }\n"
         ".marked { background: #a50; color: #fff; border-radius: 2px; }\n"
         ".comment.marked { background: #3a2800; color: #eee; }\n"
         "#tools { border-top: 1px solid #333; padding: 8px 12px; display: flex;"
         " flex-wrap: wrap; gap: 6px 12px; align-items: center; }\n"
         "#fen { flex-basis: 100%; font: 12px monospace; color: #ddd; word-break: break-all; }\n"
         "#tools button { background: #222; color: #ddd; border: 1px solid #555;"
         " font: inherit; padding: 2px 10px; cursor: pointer; }\n"
         "#copied { color: #9c9; }\n"
         "#pgn { color: #8cf; }\n";
}

}  // namespace

bool record_page_frames(PageFrames& frames, std::string& why) {
  Atlas atlas;
  TakeBack take_back;
  Frame before = take_frame(1);
  frames.forward.push_back({0, 0});
  atlas.add(before, nullptr, {0, 0, screen_width, screen_height}, frames.forward.back());
  frames.line.push_back(-1);
  frames.top.push_back(panel_first_line);
  ForwardSteps steps;
  Frame back;
  for (;;) {
    // The line the step reads its move or comment from, as the replay's move list has it.
    const int line = side_to_move == 'W' ? current_line + 1 : current_line;
    if (!steps.next()) break;
    Frame now = take_frame(1);
    add_frame(atlas, now, {&before}, frames.forward);
    frames.line.push_back(line);
    frames.top.push_back(panel_first_line);
    int back_top = 0;
    take_back.take(back, back_top);
    add_frame(atlas, back, {&before, &now}, frames.back);
    frames.back_top.push_back(back_top);
    before = std::move(now);
  }
  frames.steps = steps.step();
  frames.stopped = steps.stopped();
  atlas.place(frames.forward, frames.back);
  frames.atlas = atlas.png();
  if (frames.atlas.empty()) why = "cannot encode the frames";
  return !frames.atlas.empty();
}

std::string html_text(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string page_html(const PageFrames& frames, const std::string& title, int scale,
                      const PagePane& pane) {
  const std::string width = std::to_string(screen_width * scale);
  const std::string height = std::to_string(screen_height * scale);
  // Where the window has no room for the pane beside the screen, it goes under it.
  const std::string narrow = std::to_string(screen_width * scale + 3 * 16 + pane_least_width - 1);
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width\">\n<title>" +
      html_text(title) +
      "</title>\n<style>\n"
      "body { background: #000; color: #aaa; font: 13px monospace; margin: 16px; }\n"
      "canvas { display: block; image-rendering: pixelated; width: " +
      width + "px; height: " + height +
      "px; }\n"
      "main { display: inline-block; }\n"
      "p { margin: 8px 0 0; }\n" +
      pane_css(width, height, narrow) +
      "</style>\n</head>\n<body>\n<div id=\"page\">\n<main>\n"
      "<canvas id=\"screen\" width=\"640\" height=\"480\"></canvas>\n"
      "<p>d/&darr; forward &middot; u/&uarr; back &middot; Home start &middot; End end "
      "&middot; a click on a move line goes there</p>\n</main>\n" +
      pane_html(pane) + "</div>\n<script id=\"replay\" type=\"application/json\">" +
      script_json(frames, title, pane.pane) + "</script>\n<script>\n" + page_script +
      "</script>\n</body>\n</html>\n";
  return out;
}

}  // namespace boardvue::chxtool
