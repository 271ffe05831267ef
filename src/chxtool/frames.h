// The replay screen taken step by step, for the commands that show a replay as pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace boardvue::chxtool {

using Frame = std::vector<std::uint8_t>;  // palette indices, row after row

// The framebuffer, each pixel as scale x scale pixels.
Frame take_frame(int scale);

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Where two frames differ within an area: the box around the changes and, when a band of
// unchanged columns or rows lies between changes, the boxes on either side of its widest one.
struct Changes {
  Rect box, before_gap, after_gap;  // w == 0: none
  int gap = 0;                      // the band's width
};

// Two frames of `width` compared row by row once, for the many areas a step is split into:
// most rows of a step are as they were, and no area looks into them again.
class FrameDiff {
 public:
  FrameDiff(const Frame& before, const Frame& after, int width);
  Changes changes(Rect area) const;
  const Frame& before() const { return before_; }
  const Frame& after() const { return after_; }

 private:
  const Frame& before_;
  const Frame& after_;
  int width_;
  std::vector<char> row_;  // the row differs somewhere
};

// Rectangles that hold every pixel that differs between two frames of `width`: split where a
// band of unchanged columns or rows lies between changes, so that a step that moves a piece
// and the move panel gives two small pieces and not the screen between them. Empty when the
// frames are the same.
std::vector<Rect> changed_rects(const Frame& before, const Frame& after, int width, int height);

bool is_pgn(const std::string& path);

// Loads `name` (a game file, or game `game` of a PGN file, the first for 0) and leaves the
// replay screen at its start in the framebuffer, drawn; false, after saying why on standard
// error after "chxtool COMMAND: ", when there is no game to show.
// `composed`, when given, is that PGN game's game file, made already by pgn_game_text.
bool start_shown_replay(const char* command, const std::string& name, int game,
                        const std::string* composed = nullptr);

// The game file of a PGN file's game `number`, as import would write it; empty, with `why`,
// when there is none.
std::string pgn_game_text(const std::string& path, int number, std::string& why);

// The forward key, pressed again and again from the start.
class ForwardSteps {
 public:
  // One more step; false when the game stopped at the step before, or this step leaves the
  // replay screen (then it counts for nothing).
  bool next();
  int step() const { return step_; }         // steps taken
  bool stopped() const { return stopped_; }  // the last step ended on an error

 private:
  int step_ = 0;
  bool stopped_ = false;
};

}  // namespace boardvue::chxtool
