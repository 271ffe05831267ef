// The replay's moves read into the chess model: what the decoder recorded, the board it
// played them on, and the position a replay starts from.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "chess/position.h"
#include "position/board.h"

namespace boardvue::wholegame {

class DecodedMove {
 public:
  std::string entry;      // as the decoder recorded it: " Pe2-e4  ", "Pe5-d6ep ", " 0-0     "
  int game_line = 0;      // index in the game lines
  int file_line = 0;      // line of the file
  char side = 'W';        // the replay's side to move when it was played
  chess::Position board;  // the pieces before the move (placement only)

  // Records the decoder's entry and reads the move from it, for `side`; set side first.
  void set_entry(const char* text);
  bool null_move() const { return move_.kind == chess::MoveKind::null_move; }
  // The move in the chess model: squares, promotion, castling or null move.
  const chess::Move& move() const { return move_; }

 private:
  chess::Move move_;
};

// The pieces of the board into `into` (the rest of it stays as it is).
void read_board(const std::array<boardvue::Square, 64>& squares, chess::Position& into);

// The move number a move line begins with; 1 when it has none.
int first_line_number(std::string_view move_line);

// The chess position a replay starts from: its pieces (`pieces`, of a setup); White to move
// unless the moves open with White's king standing still; the castlings the game makes from
// its first position; `first_number` for the first move when the position is not the normal
// start.
chess::Position starting_position(bool setup, const chess::Position& pieces,
                                  const std::vector<DecodedMove>& moves, int first_number);

// Whether the decoded move is a legal move of the side to move, and which; `after` is the
// position it leads to (left unspecified when the move is not legal).
bool legal_move_for(const chess::Position& p, const DecodedMove& m, chess::Move& legal);
bool legal_move_for(const chess::Position& p, const DecodedMove& m, chess::Move& legal,
                    chess::Position& after);

// Whether the replay played null move `m` for a Black that its move line (as stored) leaves
// out or gives a result in place of.
bool plays_missing_move(const DecodedMove& m, std::string_view move_line);

// The recorded entry without its blanks: "Ng1-f3", "0-0", "Pe7-e8=Q".
std::string long_form(const DecodedMove& m);

}  // namespace boardvue::wholegame
