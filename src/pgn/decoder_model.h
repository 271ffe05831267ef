// A model of the replay's decoder (position/decoder.cpp and the resolvers beside it), kept
// here because the tools cannot ask the replay: how each move is written in a game file so
// that the decoder finds its piece. tests/chxtool/decoder_model_test.cpp holds the two together.
//
// The decoder finds rooks and knights through officer slots (which slot a piece started in)
// and with its own geometry, bishops by the colour of their squares, queens and kings as the
// first of their kind on the board. This model follows the slots as the decoder will keep
// them and tries the ways of writing a move until the decoder would pick the right piece.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "chess/position.h"

namespace boardvue::pgn {

// Squares here are the decoder's numbers: 8 * file + rank, a1 = 0, a8 = 7.
int decoder_square(chess::Sq s);

struct OfficerSlot {
  char file = 'x';  // 'x': no piece
  char rank = '0';
  int square = 0;
};

struct WrittenMove {
  std::string word;   // as it goes into the game file, with 'x' and '+'
  std::string entry;  // what the decoder will record for it
};

class DecoderModel {
 public:
  // The slots of the normal start.
  static DecoderModel standard();
  // The slots the setup records give, and the records in the order that gives them; or the
  // reason the position cannot be written as a setup block.
  static DecoderModel setup(const chess::Position& p, std::vector<std::string>& records,
                            std::string& cannot_hold);

  // The word for a legal move of the side to move, which makes `after` of `p`, and the slots
  // moved on as the decoder will move them; or, in `cannot_hold`, why the game file cannot
  // hold the move.
  WrittenMove write(const chess::Position& p, const chess::Move& m, const chess::Position& after,
                    std::string& cannot_hold);
  // Whether the decoder, given `word` (as written, 'x' and '+' too) for the legal move `m`
  // of the side to move, finds the piece that makes it.
  bool finds(const chess::Position& p, const chess::Move& m, const std::string& word) const;
  // The word "K": the side's king stays where it is.
  WrittenMove write_null(const chess::Position& p) const;

  const std::array<OfficerSlot, 12>& slots() const { return slots_; }

 private:
  std::string place(chess::Colour c, chess::PieceType t, chess::Sq square);
  int resolve_rook(const chess::Position& p, const std::string& word) const;
  int resolve_knight(const chess::Position& p, const std::string& word) const;
  int resolve_bishop(const chess::Position& p, const std::string& word) const;
  std::string promotion_refused(const chess::Position& p, const chess::Move& m) const;
  int promotion_slot(const chess::Position& p, const chess::Move& m) const;
  bool resolves(const chess::Position& p, const chess::Move& m, const std::string& word,
                int& slot) const;
  void carry_out(const chess::Position& p, const chess::Move& m, int slot);

  std::array<OfficerSlot, 12> slots_{};
};

}  // namespace boardvue::pgn
