// A game loaded from a scratch directory and its replay screen drawn as the program does,
// with helpers that read the board, the panel and the labels back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "control/game_state.h"
#include "control/program.h"
#include "display/gfx.h"
#include "gamefile/export.h"
#include "gamefile/loader.h"
#include "platform/console.h"
#include "platform/framebuffer.h"
#include "position/board.h"
#include "position/decoder.h"
#include "position/move_line.h"
#include "replay/diagnostics.h"
#include "replay/key_loop.h"
#include "replay/replay_start.h"
#include "replay/screen.h"
#include "replay/stepping.h"
#include "support/harness.h"

namespace boardvue::replay_tests {

inline constexpr char escape[] = "\x1b";

// An extended key as the keyboard sends it: 0, then the scan code.
inline std::string extended(int scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}
inline std::string down() {
  return extended('P');
}
inline std::string up() {
  return extended('H');
}

inline std::int16_t sq(const char* name) {
  return static_cast<std::int16_t>(8 * (name[0] - 'a') + (name[1] - '1'));
}

inline const platform::Framebuffer& screen() {
  return platform::framebuffer();
}

inline std::string text_at(int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) {
    text += static_cast<char>(screen().cell(row, c).character);
  }
  return text;
}

// "wP", "bN", or "x" for an empty square.
inline std::string at(const char* name) {
  const Square& s = board[sq(name)];
  if (s.piece == 'x') return "x";
  return std::string(1, s.piece_colour == 15 ? 'w' : 'b') + s.piece;
}

// Every square's piece with both its colours; an empty square's stale colours do not count.
inline std::string board_state() {
  std::string all;
  for (const Square& s : board) {
    all += s.piece;
    if (s.piece != 'x') {
      all += std::to_string(s.piece_colour) + "/" + std::to_string(s.outline_colour);
    }
    all += ' ';
  }
  return all;
}

// The squares' pixels inside their edges: the one-pixel lines that neighbours share belong
// to whichever square was painted last.
inline std::vector<std::uint8_t> board_pixels() {
  std::vector<std::uint8_t> pixels;
  for (const Square& s : board) {
    const int left = s.x - board_origin_x + 5;
    const int top = s.y - board_origin_y + 5;
    for (int y = top + 1; y < top + 50; ++y) {
      for (int x = left + 1; x < left + 50; ++x) pixels.push_back(screen().pixel(x, y));
    }
  }
  return pixels;
}

inline std::string label() {
  return text_at(26, 60, 13);
}

inline std::string last_move_field() {
  return text_at(29, 60, 9);
}

// The panel rows whose text is not in the plain white; a highlight shows as exactly one.
inline std::vector<int> highlighted_rows() {
  std::vector<int> rows;
  for (int row = 4; row <= 22; ++row) {
    if (screen().cell(row, 57).colour != 15) rows.push_back(row);
  }
  return rows;
}

// What a row must show for game line `line`: its panel form, or blanks past the last line.
inline std::string panel_form(int line) {
  if (line > line_count) return std::string(21, ' ');
  std::snprintf(work_line, sizeof work_line, "%s", game_lines[line]);
  format_move_line();
  return panel_text;
}

class ReplayTest : public ::testing::Test {
 protected:
  // Loads `content` as game.chx and draws the replay screen as the program does; the replay
  // loop is started once on an Escape, so that played_moves is set up as it sets it up.
  // `keys` follow for a later replay_loop().
  void start(const std::string& content, const std::string& keys = {}) {
    session_.reset();
    session_.emplace(escape + keys);
    dir_.write("game.chx", content);
    {
      testing::WorkingDir cwd(dir_.path());
      reset_game_state();
      load_name = "game.chx";
      load_game_file();
    }
    ASSERT_EQ(game_loaded, 'y');
    start_replay();
    ASSERT_TRUE(platform::graphics_on());
    last_extended_key = 0;
    replay_loop();
  }

  void forward(int steps) {
    for (int i = 0; i < steps; ++i) step_forward();
  }

  void back(int steps) {
    for (int i = 0; i < steps; ++i) step_back();
  }

  // The keys still unread, taken until the input ends.
  static std::string remaining_keys() {
    std::string keys;
    try {
      for (;;) keys += static_cast<char>(platform::read_key());
    } catch (const testing::ProgramExit&) {
    }
    return keys;
  }

  testing::ScratchDir dir_;
  std::optional<testing::Session> session_;
};

}  // namespace boardvue::replay_tests
