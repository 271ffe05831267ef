/*
 * Checks SAN text in both directions. Written moves must match the expected text, loosely typed
 * moves must read as the right move or give the right error, and the legal moves of several
 * positions must survive writing and reading back. Moves are compared through their coordinate
 * text, so a table row needs plain strings and castling appears as the king's two squares, such as
 * e1g1.
 */
#include <gtest/gtest.h>

#include "chess/fen.h"
#include "chess/movegen.h"
#include "chess/san.h"

namespace boardvue::chess {
namespace {

// Uses EXPECT because ASSERT returns without a value and does not compile in a function that
// returns one. The test therefore goes on after a FEN that fails to parse.
Position at(const char* fen) {
  const FenResult r = parse_fen(fen);
  EXPECT_TRUE(r.ok) << fen << ": " << r.error;
  return r.position;
}

// "e2e4", "b7b8n": the from- and to-square and a promotion letter.
std::string coordinates(const Move& m) {
  std::string s = m.from.name() + m.to.name();
  // Adding 32 turns an ASCII capital into its small letter: 'Q' is 81 and 'q' is 113.
  if (m.promotion != PieceType::none) s += static_cast<char>(piece_letter(m.promotion) + 32);
  return s;
}

// The pointer refers into the caller's list, which must outlive it. On null the failure is already
// recorded, so the caller can simply skip the case.
const Move* find_move(const Position& p, const std::string& text, const MoveList& moves) {
  for (const Move& m : moves) {
    if (coordinates(m) == text) return &m;
  }
  ADD_FAILURE() << text << " is not legal in " << to_fen(p);
  return nullptr;
}

constexpr char castling_fen[] = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
constexpr char en_passant_fen[] = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1";
constexpr char promotion_fen[] = "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1";
// The bishop on d5 pins the f3 knight to the king on h1. The next position differs just by lacking
// that bishop, so there both knights can reach d2.
constexpr char pinned_knight_fen[] = "4k3/8/8/3b4/8/5N2/8/1N5K w - - 0 1";
constexpr char two_knights_fen[] = "4k3/8/8/8/8/5N2/8/1N5K w - - 0 1";

struct WriteCase {
  const char* fen;
  const char* move;
  const char* san;
};

TEST(San, WritesMovesAsPgnDoes) {
  // The origin is added as sparingly as possible. Rooks on a1 and a5 share a file, so the rank
  // decides: R1a3. The queen on a1 shares its file with a3 and its rank with c1, so it needs both:
  // Qa1b2.
  const WriteCase cases[] = {
      {start_fen, "g1f3", "Nf3"},
      {start_fen, "e2e4", "e4"},
      {two_knights_fen, "b1d2", "Nbd2"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
      // The b2 rook cannot reach a3 at all.
      {"4k3/8/8/8/8/8/1R6/R3K3 w - - 0 1", "a1a3", "Ra3"},
      {"6k1/8/8/8/8/Q7/8/Q1Q4K w - - 0 1", "a1b2", "Qa1b2"},
      // The f3 knight is pinned, so the b1 knight needs no file.
      {pinned_knight_fen, "b1d2", "Nd2"},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "exd5"},
      {en_passant_fen, "e5d6", "exd6"},
      {promotion_fen, "b7b8q", "b8=Q+"},
      {promotion_fen, "b7b8n", "b8=N"},
      {promotion_fen, "b7a8q", "bxa8=Q+"},
      {castling_fen, "e1g1", "O-O"},
      {castling_fen, "e1c1", "O-O-O"},
      {castling_fen, "a1a8", "Rxa8+"},
      {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", "d8h4", "Qh4#"},
  };
  for (const WriteCase& c : cases) {
    const Position p = at(c.fen);
    const MoveList moves = legal_moves(p);
    if (const Move* m = find_move(p, c.move, moves)) {
      EXPECT_EQ(to_san(p, *m), c.san) << c.fen;
    }
  }
}

struct ReadCase {
  const char* fen;
  const char* text;
  const char* move;  // or the error
};

TEST(San, ReadsTheUsualLooseness) {
  // A missing capture sign or promotion piece is tolerated, and a bare b8 becomes a queen.
  // Ambiguity is judged among legal moves: Nd2 is refused with two free knights but accepted when
  // one of them is pinned.
  const ReadCase cases[] = {
      {start_fen, "Nf3", "g1f3"},
      {start_fen, "Ng1f3", "g1f3"},
      {start_fen, "Ng1-f3", "g1f3"},
      {start_fen, "N1f3", "g1f3"},
      {start_fen, "Nf3+!?", "g1f3"},
      {start_fen, "e4", "e2e4"},
      {start_fen, "e2-e4", "e2e4"},
      {start_fen, "Pe4", "e2e4"},
      {castling_fen, "O-O", "e1g1"},
      {castling_fen, "0-0-0", "e1c1"},
      {castling_fen, "o-o", "e1g1"},
      {castling_fen, "Rxa8", "a1a8"},
      {castling_fen, "Ra8", "a1a8"},
      {en_passant_fen, "exd6", "e5d6"},
      {en_passant_fen, "exd6e.p.", "e5d6"},
      {en_passant_fen, "exd6ep", "e5d6"},
      {en_passant_fen, "ed6", "e5d6"},
      {promotion_fen, "b8=Q", "b7b8q"},
      {promotion_fen, "b8Q", "b7b8q"},
      {promotion_fen, "b8(R)", "b7b8r"},
      {promotion_fen, "b8/N", "b7b8n"},
      {promotion_fen, "b8=b", "b7b8b"},
      {promotion_fen, "b8", "b7b8q"},
      {promotion_fen, "bxa8=N", "b7a8n"},
      {pinned_knight_fen, "Nd2", "b1d2"},
      {pinned_knight_fen, "Nfd2", "illegal move"},
      {two_knights_fen, "Nd2", "ambiguous move"},
      {two_knights_fen, "Nfd2", "f3d2"},
      {start_fen, "Ke2", "illegal move"},
      {start_fen, "O-O", "illegal castling"},
      {start_fen, "e9", "not a move"},
      {start_fen, "Zf3", "not a move"},
      {start_fen, "Nf3=Q", "not a move"},
      {promotion_fen, "b8=K", "not a move"},
      {promotion_fen, "b8=P", "not a move"},
      {start_fen, "", "not a move"},
  };
  for (const ReadCase& c : cases) {
    const Position p = at(c.fen);
    const SanResult r = parse_san(p, c.text);
    // The third column is read according to the outcome. A text that parses although an error was
    // expected still fails, since its coordinates cannot equal the error's words.
    if (r.ok) {
      EXPECT_EQ(coordinates(r.move), c.move) << c.text << " in " << c.fen;
    } else {
      EXPECT_EQ(r.error, c.move) << c.text << " in " << c.fen;
    }
  }
}

TEST(San, NullMoveIsTwoDashes) {
  const SanResult r = parse_san(Position::start(), "--");
  ASSERT_TRUE(r.ok);
  // Tells this from a normal move by kind, as coordinates would show nothing about it.
  EXPECT_EQ(r.move.kind, MoveKind::null_move);
  EXPECT_EQ(to_san(Position::start(), r.move), "--");
}

// Every legal move of these positions reads back as itself from the text written for it.
TEST(San, EveryMoveRoundTrips) {
  // Several of these are chosen for shared targets: the four knights on c2, e2, c4 and e4 meet on
  // c3, where the two from the e-file can be told apart just by rank.
  for (const char* fen : {
           start_fen,
           "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
           "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
           "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
           "6k1/8/8/8/8/Q7/8/Q1Q4K w - - 0 1",
           "1k6/8/8/8/2N1N3/8/2N1N3/K7 w - - 0 1",
           en_passant_fen,
       }) {
    const Position p = at(fen);
    for (const Move& m : legal_moves(p)) {
      const std::string san = to_san(p, m);
      const SanResult r = parse_san(p, san);
      ASSERT_TRUE(r.ok) << san << " in " << fen << ": " << r.error;
      // Castling passes here as well, which requires parse_san to fill in the king's squares as
      // legal_moves does.
      EXPECT_EQ(coordinates(r.move), coordinates(m)) << san << " in " << fen;
    }
  }
}

}  // namespace
}  // namespace boardvue::chess
