// Positions from a compact description, and a move word played the way a forward step hands
// it over.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "control/game_state.h"
#include "display/gfx.h"
#include "gamefile/loader.h"
#include "gamefile/setup_records.h"
#include "position/board.h"
#include "position/decoder.h"
#include "replay/key_loop.h"
#include "replay/replay_start.h"
#include "replay/stepping.h"
#include "support/harness.h"

namespace boardvue::decoder_tests {

inline std::int16_t sq(const char* name) {
  return static_cast<std::int16_t>(8 * (name[0] - 'a') + (name[1] - '1'));
}

inline bool dark(std::int16_t square) {
  return board[square].shade == 8;
}

// A rook or knight takes the first free slot of its pair, a bishop the slot of its shade.
inline void give_slot(char side, char piece, std::int16_t square) {
  const int base = side == 'w' ? 0 : 6;
  int slot;
  if (piece == 'B') {
    slot = base + 4 + (dark(square) ? 1 : 0);
  } else if (piece == 'R' || piece == 'N') {
    slot = base + (piece == 'R' ? 0 : 2);
    if (officer_file[slot] != 'x') ++slot;
  } else {
    return;
  }
  officer_file[slot] = static_cast<char>('a' + square / 8);
  officer_rank[slot] = static_cast<char>('1' + square % 8);
  officer_square[slot] = square;
}

// "wKe1 bPd5 xg1": side, piece, square; 'x' empties a square and leaves the slots alone.
inline void place(const char* description) {
  char token[8];
  int used = 0;
  while (std::sscanf(description, " %7s%n", token, &used) == 1) {
    description += used;
    if (token[0] == 'x') {
      board[sq(token + 1)].piece = 'x';
      continue;
    }
    const std::int16_t square = sq(token + 2);
    Square& s = board[square];
    const bool white = token[0] == 'w';
    s.piece = token[1];
    s.piece_colour = white ? 15 : 4;
    s.outline_colour = white ? 0 : 15;
    give_slot(token[0], token[1], square);
  }
}

// nullptr: the normal start with its slots.
inline void new_game(const char* pieces) {
  reset_game_state();
  // The replay screen puts the start position up when no setup block placed the pieces.
  if (pieces != nullptr) {
    place(pieces);
    setup_state = 'y';
  }
  start_replay();
  played_moves[0].captured = ' ';
  side_to_move = 'W';
  redo_mode = 'n';
  comment_step = 'n';
  at_end = 'n';
  error_flag = 'n';
  error_code = 0;
  current_line = 2;
  last_move_line = 40;
}

inline void play(char side, const char* word) {
  side_to_move = side;
  std::snprintf(side == 'W' ? white_move_text : black_move_text, sizeof white_move_text, "%s",
                word);
  play_move();
}

// Stores an entry as if it had been played and then taken back, ready for the redo path.
inline void store_for_redo(const char* text, char captured) {
  std::snprintf(played_moves[played_count].text, sizeof played_moves[0].text, "%s", text);
  played_moves[played_count].captured = captured;
  ++played_count;
  redo_mode = 'y';
}

// "wN", "bP", or "x" for an empty square.
inline std::string at(const char* name) {
  const Square& s = board[sq(name)];
  if (s.piece == 'x') return "x";
  return std::string(1, s.piece_colour == 15 ? 'w' : 'b') + s.piece;
}

inline std::string pieces() {
  std::string all;
  for (const Square& s : board) {
    all += s.piece;
    all += s.piece == 'x' ? ' ' : static_cast<char>('0' + s.piece_colour % 10);
  }
  return all;
}

inline std::string entry(int index) {
  return played_moves[index].text;
}

inline std::string slot(int k) {
  return std::string{officer_file[k], officer_rank[k]} + ":" + std::to_string(officer_square[k]);
}

class DecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx_enter_graphics();
    new_game(nullptr);
  }

  testing::Session session_;
};

}  // namespace boardvue::decoder_tests
