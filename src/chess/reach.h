// The squares each kind of step reaches from every square, worked out at compile time:
// move generation and attack tests look them up instead of stepping off the board.
#pragma once

#include <array>
#include <cstdint>

#include "chess/types.h"

namespace boardvue::chess::reach {

inline constexpr int knight_jumps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                           {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
// Straight and diagonal in turn: even directions are a rook's, odd ones a bishop's.
inline constexpr int king_steps[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                         {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// Square indices, in the order of the steps that reach them.
struct Targets {
  std::uint8_t count = 0;
  std::uint8_t to[8] = {};
};
using TargetTable = std::array<Targets, 64>;

template <int n>
constexpr TargetTable targets_of(const int (&steps)[n][2], int rank_sign) {
  TargetTable table{};
  for (int i = 0; i < 64; ++i) {
    for (const auto& step : steps) {
      const Sq t = Sq::at_index(i).offset(step[0], rank_sign * step[1]);
      if (t.valid()) table[i].to[table[i].count++] = static_cast<std::uint8_t>(t.index());
    }
  }
  return table;
}

inline constexpr TargetTable knight = targets_of(knight_jumps, 1);
inline constexpr TargetTable king = targets_of(king_steps, 1);

// Where a pawn of each colour (white, black) stands to take on a square: a rank behind it,
// a file aside.
inline constexpr int pawn_origins[2][2] = {{-1, -1}, {1, -1}};
inline constexpr std::array<TargetTable, 2> pawn_attackers = {targets_of(pawn_origins, 1),
                                                              targets_of(pawn_origins, -1)};

// The squares along one of the king's directions, nearest first.
struct Ray {
  std::uint8_t length = 0;
  std::uint8_t to[7] = {};
};
using RayTable = std::array<std::array<Ray, 8>, 64>;

inline constexpr RayTable rays = [] {
  RayTable table{};
  for (int i = 0; i < 64; ++i) {
    for (int d = 0; d < 8; ++d) {
      Ray& ray = table[i][d];
      const int df = king_steps[d][0], dr = king_steps[d][1];
      for (Sq t = Sq::at_index(i).offset(df, dr); t.valid(); t = t.offset(df, dr)) {
        ray.to[ray.length++] = static_cast<std::uint8_t>(t.index());
      }
    }
  }
  return table;
}();

}  // namespace boardvue::chess::reach
