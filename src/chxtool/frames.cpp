/*
 * Captures the replay screen as frames, finds where two frames differ, and turns a PGN game into a
 * game file that can be replayed. A caller first loads a game with start_shown_replay, then calls
 * ForwardSteps::next, which drives the program's global replay state, and copies the framebuffer
 * with take_frame. Two such frames go to changed_rects, which compares their rows once in a
 * FrameDiff and then splits the changed area again and again at wide unchanged bands.
 */
#include "chxtool/frames.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "chxtool/escape.h"
#include "chxtool/import.h"
#include "chxtool/replay.h"
#include "display/gfx.h"
#include "pgn/compose.h"
#include "pgn/compressed.h"
#include "pgn/pgn.h"
#include "platform/framebuffer.h"
#include "position/decoder.h"
#include "replay/key_loop.h"
#include "replay/stepping.h"

namespace boardvue::chxtool {

namespace {

// The longest run of zeros in flags[from..to]: its start and length.
std::pair<int, int> longest_gap(const std::vector<char>& flags, int from, int to) {
  std::pair<int, int> best{0, 0};
  for (int i = from, start = from; i <= to; ++i) {
    if (flags[i] != 0) {
      // The run can start no earlier than just after a set flag. For flags 1 0 0 1 0 1 the result
      // is {1, 2}; the later run of one does not replace it, and on a tie the first run stays.
      start = i + 1;
    } else if (i - start + 1 > best.second) {
      best = {start, i - start + 1};
    }
  }
  return best;
}

void changed(const FrameDiff& diff, Rect area, int depth, std::vector<Rect>& out) {
  constexpr int min_gap = 24;
  const Changes c = diff.changes(area);
  if (c.box.w == 0) return;
  // Each half is measured afresh, so its box shrinks to its own changes. A band narrower than 24
  // pixels stays inside one box.
  if (depth == 0 || c.gap < min_gap) {
    out.push_back(c.box);
    return;
  }
  changed(diff, c.before_gap, depth - 1, out);
  changed(diff, c.after_gap, depth - 1, out);
}

}  // namespace

Frame take_frame(int scale) {
  using platform::screen_height;
  using platform::screen_width;
  const platform::Framebuffer& fb = platform::framebuffer();
  // Copies the whole screen in one go, which relies on the rows lying next to each other in
  // memory.
  if (scale == 1) return Frame(fb.row(0), fb.row(0) + screen_width * screen_height);
  const int w = screen_width * scale;
  Frame frame(static_cast<std::size_t>(w) * screen_height * scale);
  for (int y = 0; y < screen_height * scale; ++y) {
    // Dividing by the scale repeats pixels: at scale 2, output rows 6 and 7 both come from screen
    // row 3.
    const std::uint8_t* row = fb.row(y / scale);
    std::uint8_t* out = &frame[static_cast<std::size_t>(y) * w];
    for (int x = 0; x < w; ++x) out[x] = row[x / scale];
  }
  return frame;
}

// Both frames are held by reference and must outlive this object. They must also have the same
// size, since the row count comes from `after` alone.
FrameDiff::FrameDiff(const Frame& before, const Frame& after, int width)
    : before_(before), after_(after), width_(width), row_(after.size() / width, 0) {
  for (std::size_t y = 0; y < row_.size(); ++y) {
    const std::size_t at = y * width;
    row_[y] = std::memcmp(&before[at], &after[at], static_cast<std::size_t>(width)) != 0;
  }
}

Changes FrameDiff::changes(Rect area) const {
  std::vector<char> column(static_cast<std::size_t>(area.w), 0);
  std::vector<char> row(static_cast<std::size_t>(area.h), 0);
  for (int y = 0; y < area.h; ++y) {
    // The row's flag stays 0, which is already right for a row that is the same across the full
    // width.
    if (row_[area.y + y] == 0) continue;
    const std::size_t at = static_cast<std::size_t>(area.y + y) * width_ + area.x;
    const std::uint8_t* before = &before_[at];
    const std::uint8_t* after = &after_[at];
    char any = 0;
    for (int x = 0; x < area.w; ++x) {  // no branch: compared many pixels at once
      const char differs = before[x] != after[x];
      column[x] |= differs;
      any |= differs;
    }
    row[y] = any;
  }
  const auto first = [](const std::vector<char>& f) {
    return static_cast<int>(std::find(f.begin(), f.end(), 1) - f.begin());
  };
  const auto last = [](const std::vector<char>& f) {
    // Gives -1 when no flag is set, which is how an area without changes is recognised below.
    return static_cast<int>(f.rend() - std::find(f.rbegin(), f.rend(), 1)) - 1;
  };
  const int x1 = first(column), x2 = last(column), y1 = first(row), y2 = last(row);
  if (x2 < 0) return {};
  const Rect r{area.x + x1, area.y + y1, x2 - x1 + 1, y2 - y1 + 1};
  // The flags at both ends of the range are set, so a gap lies strictly inside and leaves changes
  // on either side of it.
  const auto [cs, cl] = longest_gap(column, x1, x2);
  const auto [rs, rl] = longest_gap(row, y1, y2);
  if (std::max(cl, rl) == 0) return {r, {}, {}, 0};
  // With the area at x 0 and changes in columns 10-19 and 60-69, the box is x 10, w 60 and the gap
  // starts at 20, 40 wide. The halves become x 10, w 10 and x 60, w 10.
  if (cl >= rl) {
    return {r,
            {r.x, r.y, area.x + cs - r.x, r.h},
            {area.x + cs + cl, r.y, r.x + r.w - (area.x + cs + cl), r.h},
            cl};
  }
  return {r,
          {r.x, r.y, r.w, area.y + rs - r.y},
          {r.x, area.y + rs + rl, r.w, r.y + r.h - (area.y + rs + rl)},
          rl};
}

std::vector<Rect> changed_rects(const Frame& before, const Frame& after, int width, int height) {
  std::vector<Rect> out;
  // Three levels of splitting give at most eight rectangles.
  changed(FrameDiff(before, after, width), {0, 0, width, height}, 3, out);
  return out;
}

bool is_pgn(const std::string& path) {
  return pgn::is_pgn_name(path);
}

PgnGameFile pgn_game_file(const std::string& path, int number, bool partial) {
  PgnGameFile file;
  std::string why;
  const auto source = pgn::open_pgn_input(path, why);
  if (!source) {
    file.refused = path + ": " + why;
    return file;
  }
  pgn::PgnReader reader(*source);
  int n = 1;
  while (n < number && reader.skip()) ++n;
  pgn::PgnGame game;
  // If skipping ended early, n is the game it failed at, and nothing more is read.
  if (n < number || !reader.next(game)) {
    file.refused = path + ": " +
                   (reader.end() == pgn::PgnReader::End::unreadable
                        ? reader.error_text() + " (in game " + std::to_string(n) + ")"
                        : "it has no game " + std::to_string(number));
    return file;
  }
  pgn::ComposedGame composed = pgn::compose_game_file(game, partial);
  if (!composed.ok) file.refused = path + ": " + game_name(game) + ": " + composed.problem.text();
  // A partial game goes on with both `refused` and `text` filled in.
  if (!composed.ok && !composed.partial) return file;
  file.cut = composed.partial;
  file.text = std::move(composed.text);
  // The title line is the file's last.
  const std::size_t last = file.text.rfind('\n', file.text.size() - 2);
  // Searching from the last but one character passes over the final newline; +2 then skips the
  // newline before the title and its '>'. For "a\n>T\n" this leaves "T\n", and pop_back drops the
  // newline.
  file.title = file.text.substr(last == std::string::npos ? 1 : last + 2);
  if (!file.title.empty()) file.title.pop_back();
  return file;
}

bool pgn_game_to_show(const char* command, const std::string& path, int number, bool partial,
                      PgnGameFile& file) {
  file = pgn_game_file(path, number, partial);
  // Tests the text and not `refused`, so a game cut short is still shown and the caller can report
  // the reason.
  if (!file.text.empty()) return true;
  err_line(std::string("chxtool ") + command + ": " + file.refused);
  return false;
}

bool start_shown_replay(const std::string& name, const std::string* composed) {
  ReplayOptions options;
  options.max_half_moves = 0;  // the start: the steps are the caller's
  options.boards = false;
  options.text = composed;
  // Drawing is a global switch and has to be on before the replay runs, or the framebuffer would
  // not get the starting screen.
  gfx_set_drawing(true);
  const Replay start = replay_game_file(name, options);
  return !report_load_failure(name, start);
}

bool ForwardSteps::next() {
  constexpr int step_limit = 1000;  // more than a game's lines can give
  if (stopped_ || step_ >= step_limit) return false;
  step_forward();
  if (replay_stop == 'y') return false;
  ++step_;
  // The step that hits the error still counts and returns true, so its screen can be shown; the
  // next call returns false.
  stopped_ = error_flag == 'y';
  return true;
}

}  // namespace boardvue::chxtool
