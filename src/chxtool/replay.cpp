#include "chxtool/replay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

#include "chess/movegen.h"
#include "chxtool/escape.h"
#include "control/game_state.h"
#include "display/gfx.h"
#include "gamefile/loader.h"
#include "gamefile/setup_records.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/files.h"
#include "position/board.h"
#include "position/decoder.h"
#include "position/move_line.h"
#include "replay/key_loop.h"
#include "replay/replay_start.h"
#include "replay/stepping.h"

namespace boardvue::chxtool {

using chess::Colour;
using chess::Move;
using chess::MoveKind;
using chess::PieceType;
using chess::Sq;

namespace {

static_assert(sizeof(ChxGameLine) == sizeof(GameLine));

constexpr int step_limit = 2 * game_lines_size;

// Console text goes nowhere; a key wait (after a refused setup record) gets a key, Enter,
// up to 64 of them a game: a headless display fed 64 line ends, without its buffers.
class QuietDisplay : public platform::Device {
 public:
  void write_text(std::string_view) override {}
  void clear_text() override {}
  std::optional<unsigned char> read_key(platform::KeyRead) override {
    if (keys_left_ == 0) return std::nullopt;
    --keys_left_;
    return '\n';
  }
  std::optional<std::string> read_line() override {
    if (keys_left_ == 0) return std::nullopt;
    --keys_left_;
    return std::string();
  }
  bool enter_graphics() override { return true; }
  void leave_graphics() override {}

 private:
  int keys_left_ = 64;
};

void install_quiet_display() {
  platform::install_display(std::make_unique<QuietDisplay>());
}

std::string title_text(const char* line) {
  std::string text;
  for (const char* p = line + 1; *p >= 32 && static_cast<unsigned char>(*p) <= 127; ++p) {
    text += *p;
  }
  const auto b = text.find_first_not_of(' ');
  const auto e = text.find_last_not_of(' ');
  return b == std::string::npos ? "" : text.substr(b, e - b + 1);
}

// The line of the file and the text of each read of it the loader took a line from: the file
// is read again as the loader reads it, a line or the piece of one that fits work_line.
void read_file_lines(ChxLines& lines, const std::string& path, const std::string& text_read) {
  std::vector<std::int64_t> wanted = lines.read;
  wanted.push_back(lines.title_read);
  wanted.push_back(lines.last_read);
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  std::vector<std::pair<int, std::string>> found(wanted.size());  // in the order of `wanted`
  platform::TextReader reader;
  char text[sizeof work_line];
  bool opened = true;
  if (!text_read.empty()) {
    reader.open_text(text_read);
  } else {
    opened = reader.open_exact(path.c_str());
  }
  if (opened) {
    int physical = 1;
    std::size_t next = 0;
    for (std::int64_t n = 1; next < wanted.size() && reader.read_line(text, sizeof text); ++n) {
      const std::size_t length = std::strlen(text);
      while (next < wanted.size() && wanted[next] < n) ++next;
      if (next < wanted.size() && wanted[next] == n) found[next] = {physical, text};
      if (length > 0 && text[length - 1] == '\n') ++physical;
    }
  }
  const auto of = [&](std::int64_t read) -> const std::pair<int, std::string>& {
    static const std::pair<int, std::string> none{0, ""};
    if (read == 0) return none;
    const auto at = std::lower_bound(wanted.begin(), wanted.end(), read) - wanted.begin();
    return found[static_cast<std::size_t>(at)];
  };
  lines.file_line.assign(lines.read.size(), 0);
  lines.raw_text.assign(lines.read.size(), "");
  for (std::size_t i = 0; i < lines.read.size(); ++i) {
    lines.file_line[i] = of(lines.read[i]).first;
    lines.raw_text[i] = of(lines.read[i]).second;
  }
  lines.title = lines.title_read == 0 ? "" : title_text(of(lines.title_read).second.c_str());
  lines.rejected_record_line = of(lines.last_read).first;
}

// What the loader recorded of where its stored lines came from.
void take_loader_reads(ChxLines& lines) {
  const int stored = std::max(0, std::min<int>(line_count + 1, game_lines_size));
  lines.read.assign(game_line_read, game_line_read + stored);
  lines.title_read = title_read;
  lines.last_read = reads_done;
}

// The chess model's piece for a board square's letter and whether its colour is Black's;
// Piece{} for a square without a piece.
constexpr std::array<chess::Piece, 2 * 256> pieces_by_letter_and_side = [] {
  std::array<chess::Piece, 2 * 256> table{};
  for (int letter = 0; letter < 256; ++letter) {
    const PieceType type = chess::piece_from_letter(static_cast<char>(letter));
    if (type == PieceType::none) continue;
    table[2 * letter] = {type, Colour::white};
    table[2 * letter + 1] = {type, Colour::black};
  }
  return table;
}();

// The pieces of the board into `into` (the rest of it stays as it is). Read before every
// step of a replay: a table look-up a square, without branches.
void read_board(const std::array<boardvue::Square, 64>& squares, chess::Position& into) {
  std::array<chess::Piece, 64> pieces;
  // The board runs up each file, the chess model along each rank.
  for (std::size_t file = 0; file < 8; ++file) {
#pragma GCC unroll 8
    for (std::size_t rank = 0; rank < 8; ++rank) {
      const boardvue::Square& square = squares[8 * file + rank];
      const std::size_t black = square.piece_colour != boardvue::white_piece_colour ? 1 : 0;
      const std::size_t letter = static_cast<unsigned char>(square.piece);
      pieces[8 * rank + file] = pieces_by_letter_and_side[2 * letter + black];
    }
  }
  into.set_pieces(pieces);
}

bool is_comment_entry(const char* text) {
  return text[0] == '*';
}

// The castlings the game makes, where king and rook stand ready for them at the start.
std::uint8_t castlings_made(const Replay& r) {
  std::uint8_t rights = 0;
  for (const DecodedMove& m : r.moves) {
    const Move move = m.move();
    if (!move.is_castle()) continue;
    const bool white = m.side == 'W';
    const bool long_side = move.kind == MoveKind::castle_long;
    const int rank = white ? 0 : 7;
    const Colour c = white ? Colour::white : Colour::black;
    if (!r.start.at(Sq(4, rank)).is(c, PieceType::king) ||
        !r.start.at(Sq(long_side ? 0 : 7, rank)).is(c, PieceType::rook)) {
      continue;
    }
    rights |= white ? (long_side ? chess::white_long : chess::white_short)
                    : (long_side ? chess::black_long : chess::black_short);
  }
  return rights;
}

int first_line_number(const Replay& r) {
  if (r.moves.empty()) return 1;
  const std::size_t line = static_cast<std::size_t>(r.moves.front().game_line);
  const std::string text = line < r.game_lines.size() ? game_line_text(r, line) : "";
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return 1;
  const std::size_t digits =
      std::min<std::size_t>(6, text.find_first_not_of("0123456789", start) - start);
  const int n = digits == 0 ? 0 : std::stoi(text.substr(start, digits));
  return n > 0 ? n : 1;
}

void step_through(Replay& r, int max_half_moves, bool boards) {
  // A game line holds two moves at most: the list is not grown a move at a time.
  r.moves.reserve(static_cast<std::size_t>(2 * line_count + 2));
  int played = 0;
  for (int steps = 0; steps < step_limit && replay_stop != 'y'; ++steps) {
    if (max_half_moves >= 0 && played >= max_half_moves) return;
    // Filled in place, and taken back if the step makes no move.
    DecodedMove& m = r.moves.emplace_back();
    if (boards) read_board(board, m.board);
    m.side = side_to_move;
    m.game_line = side_to_move == 'W' ? current_line + 1 : current_line;
    const std::int16_t before = played_count;
    step_forward();
    if (error_flag == 'y') {
      r.status = Replay::Status::move_error;
      r.error_code = error_code;
      r.error_game_line = m.game_line;
      r.moves.pop_back();
      return;
    }
    if (played_count == before || is_comment_entry(played_moves[before].text)) {
      r.moves.pop_back();
      continue;
    }
    m.set_entry(played_moves[before].text);
    if (!m.null_move()) ++played;
  }
}

int file_line_of(const ChxLines& lines, int game_line) {
  const bool stored = game_line >= 0 && game_line < static_cast<int>(lines.file_line.size());
  return stored ? lines.file_line[static_cast<std::size_t>(game_line)] : 0;
}

void number_lines(Replay& r) {
  for (DecodedMove& m : r.moves) m.file_line = file_line_of(r.lines, m.game_line);
  if (r.status == Replay::Status::move_error) {
    r.error_line = file_line_of(r.lines, r.error_game_line);
  } else if (r.status != Replay::Status::ok) {
    r.error_line = r.lines.rejected_record_line;
  }
}

// The move an entry records: squares, promotion, castling or null move.
Move move_in(const std::string& entry, char side) {
  const std::size_t d = entry.find('-');
  if (d == std::string::npos || d == 0) return {};
  const int rank = side == 'W' ? 0 : 7;
  if (entry[d - 1] == '0') {
    const bool long_side = entry.compare(d - 1, 5, "0-0-0") == 0;
    return {Sq(4, rank), Sq(long_side ? 2 : 6, rank), PieceType::none,
            long_side ? MoveKind::castle_long : MoveKind::castle_short};
  }
  const auto square_at = [&](std::size_t i) {
    if (i + 1 >= entry.size()) return Sq();
    const char c = entry[i];
    const char file = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    const auto s = Sq::parse(file, entry[i + 1]);
    return s ? *s : Sq();
  };
  Move m{d >= 2 ? square_at(d - 2) : Sq(), square_at(d + 1)};
  if (m.from.valid() && m.from == m.to) m.kind = MoveKind::null_move;
  if (d + 4 < entry.size() && entry[d + 3] == '=') {
    m.promotion = chess::piece_from_letter(entry[d + 4]);
  }
  return m;
}

}  // namespace

void DecodedMove::set_entry(const char* text) {
  entry = text;
  move_ = move_in(entry, side);
}

chess::Position starting_position(const Replay& r) {
  if (!r.setup && r.moves.empty()) return chess::Position::start();
  chess::Position p = r.setup ? r.start : chess::Position::start();
  const bool black_first = !r.moves.empty() && r.moves.front().side == 'W' &&
                           r.moves.front().null_move() && r.moves.size() > 1;
  if (black_first) p.side_to_move = Colour::black;
  if (r.setup) p.castling = castlings_made(r);
  if (r.setup || black_first) p.fullmove_number = first_line_number(r);
  return p;
}

bool legal_move_for(const chess::Position& p, const DecodedMove& m, Move& legal) {
  chess::Position after;
  return legal_move_for(p, m, legal, after);
}

bool legal_move_for(const chess::Position& p, const DecodedMove& m, Move& legal,
                    chess::Position& after) {
  if ((m.side == 'W') != (p.side_to_move == Colour::white)) return false;
  const Move wanted = m.move();
  // Only the moves that could be the wanted one are generated: one per ply is checked.
  const chess::PieceMoveList candidates = wanted.is_castle()
                                              ? chess::castling_moves(p)
                                              : chess::pseudo_legal_moves_from(p, wanted.from);
  for (const Move& candidate : candidates) {
    const bool same = wanted.is_castle() ? candidate.kind == wanted.kind
                                         : !candidate.is_castle() && candidate == wanted;
    if (!same || !chess::keeps_king_safe(p, candidate, after)) continue;
    legal = candidate;
    return true;
  }
  return false;
}

std::string game_line_text(const Replay& r, std::size_t line) {
  const ChxGameLine& text = r.game_lines[line];
  return std::string(text.data(), strnlen(text.data(), text.size()));
}

std::string long_form(const DecodedMove& m) {
  const auto b = m.entry.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return m.entry.substr(b, m.entry.find_last_not_of(' ') - b + 1);
}

bool report_load_failure(const std::string& name, const Replay& r) {
  if (r.status == Replay::Status::missing) {
    err_line(name + ": cannot read the file");
    return true;
  }
  if (r.status == Replay::Status::load_error) {
    err_line(name + ":" + std::to_string(r.error_line) + ": error " + std::to_string(r.error_code) +
             ": " + error_meaning(r.error_code));
    return true;
  }
  return false;
}

std::string lost_lines_warning(const Replay& r) {
  if (r.lines_lost == 0) return "";
  return "the file holds more lines than the replay reads: " + std::to_string(r.lines_lost) +
         " line" + (r.lines_lost == 1 ? " is" : "s are") + " lost";
}

int Replay::half_moves() const {
  int n = 0;
  for (const DecodedMove& m : moves) n += m.null_move() ? 0 : 1;
  return n;
}

Replay replay_game_file(const std::string& path, int max_half_moves, FileLines file_lines) {
  ReplayOptions options;
  options.max_half_moves = max_half_moves;
  options.file_lines = file_lines;
  return replay_game_file(path, options);
}

Replay replay_game_file(const std::string& path, const ReplayOptions& options) {
  Replay r;
  install_quiet_display();
  if (platform::graphics_on()) gfx_leave_graphics();
  reset_game_state();
  if (options.read != nullptr) {
    r.text = std::move(*options.read);
  } else if (options.text == nullptr) {
    platform::read_small_file(path.c_str(), whole_file_limit, r.text);
  }
  const std::string& text = options.text != nullptr ? *options.text : r.text;
  const std::string_view view = text;
  load_name = path.c_str();
  load_exact_path = 'y';  // a path as given: the program's DOS name rules are not chxtool's
  // A text given is the file even when empty: the file may have no name yet.
  if (options.text != nullptr || !text.empty()) load_text = &view;
  load_game_file();
  load_text = nullptr;
  load_exact_path = 'n';
  load_name = "";
  take_loader_reads(r.lines);
  if (options.file_lines == FileLines::read) read_file_lines(r.lines, path, text);
  if (game_loaded != 'y') {
    r.status = setup_error == 'y' ? Replay::Status::load_error : Replay::Status::missing;
    r.error_code = setup_error == 'y' ? error_code : 0;
    number_lines(r);
    return r;
  }
  r.setup = setup_state != 'n';
  const int stored = std::max(0, std::min<int>(line_count + 1, game_lines_size));
  r.game_lines.resize(static_cast<std::size_t>(stored));
  for (int i = 0; i < stored; ++i) {
    std::memcpy(r.game_lines[static_cast<std::size_t>(i)].data(), game_lines[i], sizeof(GameLine));
  }
  r.last_move_line = last_move_line;
  r.lines_lost = lines_lost;
  start_replay();
  read_board(board, r.start);
  step_through(r, options.max_half_moves, options.boards);
  number_lines(r);
  return r;
}

void add_file_lines(Replay& r, const std::string& path) {
  read_file_lines(r.lines, path, r.text);
  number_lines(r);
}

}  // namespace boardvue::chxtool
