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

// Loads `name` (a game file, or for a PGN file `composed`, the game file of its game that
// pgn_game_file makes) and leaves the replay screen at its start in the framebuffer, drawn;
// false, after saying why on standard error, when there is no game to show.
bool start_shown_replay(const std::string& name, const std::string* composed = nullptr);

// A game of a PGN file as the game file import writes for it.
struct PgnGameFile {
  std::string text;   // the game file; empty where there is none to show
  std::string title;  // its title line, without the '>'
  // Why there is no game file, or why import refuses the game, as it says so ("GAMES.pgn: game
  // 2 (White - Black): REASON"); "" for a game written whole.
  std::string refused;
  bool cut = false;  // `text` holds the game up to where the format cannot hold it
};

// Game `number` of the PGN file at `path`; with `partial`, a game that the format cannot hold
// is written up to there, as import --partial writes it.
PgnGameFile pgn_game_file(const std::string& path, int number, bool partial);
// pgn_game_file for `command`; false, after saying why, when there is no game to show.
bool pgn_game_to_show(const char* command, const std::string& path, int number, bool partial,
                      PgnGameFile& file);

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
