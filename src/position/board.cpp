/*
 * Holds the geometry of the board and changes the piece table that the other units read. Squares
 * are numbered file by file, 8 * file + rank - 1, so a1 is 0, a8 is 7 and h1 is 56. A full start
 * position needs init_board first, which empties the 64 squares and gives them place and shade;
 * place_start_position then sets up the men and draw_all_pieces draws them.
 */
#include "position/board.h"

#include "display/gfx.h"
#include "display/pieces.h"
#include "position/square_drawing.h"

namespace boardvue {

// Six slots a side, White first: two rooks, two knights, then the light-squared and the
// dark-squared bishop. That is why f1 (40) comes before c1 (16) but c8 (23) before f8 (47);
// resolve_bishop depends on this order.
const std::int16_t officer_start_square[officer_slots] = {0, 56, 8,  48, 40, 16,
                                                          7, 63, 15, 55, 23, 47};
const char officer_start_file[officer_slots + 1] = "ahbgfcahbgcf";
const char officer_start_rank[officer_slots + 1] = "111111888888";

namespace {

constexpr bool is_dark(int file, int rank) {
  return (file + rank - 1) % 2 == 0;
}

// Where each square is drawn and its shade, the same for every game.
struct SquarePlace {
  std::int16_t x, y, shade;
};

constexpr std::array<SquarePlace, 64> square_places = [] {
  std::array<SquarePlace, 64> places{};
  for (int file = 0; file < 8; ++file) {
    for (int rank = 1; rank <= 8; ++rank) {
      // Rank 8 is the top row: a8 is drawn at x 15, y 15 and a1 at x 15, y 365.
      places[8 * file + rank - 1] = {static_cast<std::int16_t>(board_origin_x + 50 * file),
                                     static_cast<std::int16_t>(board_origin_y + 50 * (8 - rank)),
                                     is_dark(file, rank) ? dark_shade : light_shade};
    }
  }
  return places;
}();

}  // namespace

void set_side(Square& square, bool white) {
  square.piece_colour = white ? white_piece_colour : black_piece_colour;
  square.outline_colour = white ? white_outline_colour : black_outline_colour;
}

// `from` and `to` must differ, as the second step would otherwise empty the square the piece
// stands on; carry_out_long_move returns before this call when they are equal.
void move_piece(std::int16_t from, std::int16_t to) {
  board[to].piece = board[from].piece;
  board[from].piece = 'x';
  board[to].piece_colour = board[from].piece_colour;
  board[to].outline_colour = board[from].outline_colour;
}

// The outline colours are left as they are.
void init_board() {
  for (std::size_t k = 0; k < board.size(); ++k) {
    Square& square = board[k];
    square.x = square_places[k].x;
    square.y = square_places[k].y;
    square.shade = square_places[k].shade;
    square.piece_colour = 0;
    square.mark = ' ';
    square.piece = 'x';
  }
}

void place_start_position() {
  static constexpr char back_rank[] = "RNBQKBNR";
  for (int file = 0; file < 8; ++file) {
    const int a = 8 * file;
    set_side(board[a + 0], true);
    set_side(board[a + 1], true);
    set_side(board[a + 6], false);
    set_side(board[a + 7], false);
    board[a + 0].piece = board[a + 7].piece = back_rank[file];
    board[a + 1].piece = board[a + 6].piece = 'P';
  }
}

void draw_all_pieces() {
  for (std::int16_t s = 0; s < 64; ++s) {
    if (board[s].piece != 'x') draw_piece_at(s);  // an empty square draws nothing
  }
  if (setup_state != 'n') return;
  for (int k = 0; k < officer_slots; ++k) {
    officer_square[k] = officer_start_square[k];
    officer_file[k] = officer_start_file[k];
    officer_rank[k] = officer_start_rank[k];
  }
}

}  // namespace boardvue
