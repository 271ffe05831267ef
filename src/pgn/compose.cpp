#include "pgn/compose.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <utility>

#include "chess/fen.h"
#include "chess/legality.h"
#include "chess/movegen.h"
#include "chess/result.h"
#include "chess/san.h"
#include "pgn/carried.h"
#include "pgn/compressed.h"
#include "pgn/decoder_model.h"
#include "platform/trimmed.h"
#include "platform/utf8.h"

namespace boardvue::pgn {

using chess::Colour;
using chess::Move;
using chess::MoveKind;
using chess::Position;

namespace {

constexpr std::size_t title_limit = 36;
constexpr std::size_t short_line_limit = 17;  // and the line end: the loader's short form
constexpr std::size_t comment_width = 17;     // after "* ": the 19 characters of a game line
constexpr std::size_t max_comment_lines = leading_comment_lines;
constexpr std::size_t max_move_comment_lines = move_comment_lines;
constexpr int max_move_lines = 148;
constexpr int max_stored_lines = 149;  // when the first stored line is a comment
constexpr std::size_t base_limit = 7;

// What ascii_text writes for U+00A0 to U+017F (the signs and letters of Latin-1, and Latin
// Extended-A), sixteen a row; "" leaves the character out.
constexpr const char* latin_ascii[] = {
    " ", "",    "c",  "L",  "",  "Y", "|",  "",  "\"", "(C)", "a", "\"", "-",   "",    "(R)", "-",
    "o", "+/-", "2",  "3",  "'", "u", "",   ".", ",",  "1",   "o", "\"", "1/4", "1/2", "3/4", "",
    "A", "A",   "A",  "A",  "A", "A", "AE", "C", "E",  "E",   "E", "E",  "I",   "I",   "I",   "I",
    "D", "N",   "O",  "O",  "O", "O", "O",  "x", "O",  "U",   "U", "U",  "U",   "Y",   "TH",  "ss",
    "a", "a",   "a",  "a",  "a", "a", "ae", "c", "e",  "e",   "e", "e",  "i",   "i",   "i",   "i",
    "d", "n",   "o",  "o",  "o", "o", "o",  "/", "o",  "u",   "u", "u",  "u",   "y",   "th",  "y",
    "A", "a",   "A",  "a",  "A", "a", "C",  "c", "C",  "c",   "C", "c",  "C",   "c",   "D",   "d",
    "D", "d",   "E",  "e",  "E", "e", "E",  "e", "E",  "e",   "E", "e",  "G",   "g",   "G",   "g",
    "G", "g",   "G",  "g",  "H", "h", "H",  "h", "I",  "i",   "I", "i",  "I",   "i",   "I",   "i",
    "I", "i",   "IJ", "ij", "J", "j", "K",  "k", "k",  "L",   "l", "L",  "l",   "L",   "l",   "L",
    "l", "L",   "l",  "N",  "n", "N", "n",  "N", "n",  "'n",  "N", "n",  "O",   "o",   "O",   "o",
    "O", "o",   "OE", "oe", "R", "r", "R",  "r", "R",  "r",   "S", "s",  "S",   "s",   "S",   "s",
    "S", "s",   "T",  "t",  "T", "t", "T",  "t", "U",  "u",   "U", "u",  "U",   "u",   "U",   "u",
    "U", "u",   "U",  "u",  "W", "w", "Y",  "y", "Y",  "Z",   "z", "Z",  "z",   "Z",   "z",   "s",
};
static_assert(std::size(latin_ascii) == 0x180 - 0xa0);

// The same for the others met in PGN: Romanian letters, spaces, dashes, quotes, the pieces of
// figurine notation and an evaluation's signs. Sorted, for a binary search.
struct Ascii {
  char32_t code;
  const char* text;
};
constexpr Ascii other_ascii[] = {
    {0x218, "S"},    {0x219, "s"},   {0x21a, "T"},    {0x21b, "t"},    {0x2000, " "},
    {0x2001, " "},   {0x2002, " "},  {0x2003, " "},   {0x2004, " "},   {0x2005, " "},
    {0x2006, " "},   {0x2007, " "},  {0x2008, " "},   {0x2009, " "},   {0x200a, " "},
    {0x2010, "-"},   {0x2011, "-"},  {0x2012, "-"},   {0x2013, "-"},   {0x2014, "-"},
    {0x2015, "-"},   {0x2018, "'"},  {0x2019, "'"},   {0x201a, "'"},   {0x201b, "'"},
    {0x201c, "\""},  {0x201d, "\""}, {0x201e, "\""},  {0x201f, "\""},  {0x2022, "*"},
    {0x2024, "."},   {0x2025, ".."}, {0x2026, "..."}, {0x2027, "-"},   {0x202f, " "},
    {0x2032, "'"},   {0x2033, "\""}, {0x2039, "'"},   {0x203a, "'"},   {0x205f, " "},
    {0x20ac, "EUR"}, {0x2122, "TM"}, {0x2212, "-"},   {0x2213, "-/+"}, {0x221e, "~"},
    {0x2654, "K"},   {0x2655, "Q"},  {0x2656, "R"},   {0x2657, "B"},   {0x2658, "N"},
    {0x2659, "P"},   {0x265a, "K"},  {0x265b, "Q"},   {0x265c, "R"},   {0x265d, "B"},
    {0x265e, "N"},   {0x265f, "P"},  {0x2a71, "=+"},  {0x2a72, "+="},  {0x3000, " "},
};

constexpr bool sorted_codes() {
  for (std::size_t i = 1; i < std::size(other_ascii); ++i) {
    if (other_ascii[i - 1].code >= other_ascii[i].code) return false;
  }
  return true;
}
static_assert(sorted_codes());

// What ascii_text writes for a code point beyond ASCII.
std::string_view ascii_of(char32_t code) {
  if (code >= 0xa0 && code < 0x180) return latin_ascii[code - 0xa0];
  const Ascii* found =
      std::lower_bound(std::begin(other_ascii), std::end(other_ascii), code,
                       [](const Ascii& a, char32_t wanted) { return a.code < wanted; });
  return found != std::end(other_ascii) && found->code == code ? found->text : "";
}

bool known(const std::string& tag) {
  return !tag.empty() && tag != "?";
}

std::string surname(const std::string& name) {
  return platform::trimmed(name.substr(0, name.find(',')));
}

std::string players(const std::string& white, const std::string& black, std::size_t room) {
  std::string joined = white + " - " + black;
  if (joined.size() <= room) return joined;
  const std::size_t names = room > 3 ? room - 3 : 0;
  std::size_t w = std::min(white.size(), names / 2);
  const std::size_t b = std::min(black.size(), names - w);
  w = std::min(white.size(), names - b);
  return platform::trimmed(white.substr(0, w)) + " - " + platform::trimmed(black.substr(0, b));
}

std::string collapse_spaces(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  return platform::trimmed(out);
}

// Words wrapped into lines of `width`; a longer word is cut.
std::vector<std::string> wrap(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::string word, line;
  constexpr char blanks[] = " \t\n\v\f\r";
  for (std::size_t at = text.find_first_not_of(blanks); at != std::string::npos;
       at = text.find_first_not_of(blanks, at)) {
    const std::size_t end = std::min(text.find_first_of(blanks, at), text.size());
    word.assign(text, at, end - at);
    at = end;
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(line);
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
      line.clear();
    }
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string without(std::string s, char c) {
  s.erase(std::remove(s.begin(), s.end(), c), s.end());
  return s;
}

// One move pair per line, short enough for the loader's short form: the dot goes first,
// then the check marks, then the capture marks (the reader drops both anyway).
// Each form is made only when the one before it is too long.
std::string move_line(int number, const std::string& white, const std::string& black) {
  const std::string words = black.empty() ? white : white + " " + black;
  const std::string n = std::to_string(number);
  if (n.size() + 2 + words.size() <= short_line_limit) return n + ". " + words;
  std::string line = n + " " + words;
  if (line.size() <= short_line_limit) return line;
  line = without(line, '+');
  if (line.size() <= short_line_limit) return line;
  return without(line, 'x');
}

Problem::Move move_at(const Position& p, const std::string& text) {
  return {p.fullmove_number, p.side_to_move == Colour::black, text};
}

struct MovePair {
  int number = 0;
  std::string white, black;
  std::vector<PgnNote> notes;  // after either move, shown after the pair
};

bool is_nag_token(const std::string& token) {
  return token.front() == '$' || token.find_first_not_of("!?") == std::string::npos;
}

// A variation's moves for one panel line, "(2.f4 exf4 3.Bc4)", without its comments, NAGs and
// inner variations; cut after the last move that fits.
std::string variation_line(const std::string& variation, std::size_t width) {
  std::string moves, token;
  int depth = 0;
  bool in_comment = false;
  const auto take = [&] {
    if (!token.empty() && !is_nag_token(token)) {
      if (!moves.empty() && moves.back() != '.') moves += ' ';
      moves += token;
    }
    token.clear();
  };
  for (char c : variation) {
    if (in_comment) {
      in_comment = c != '}';
    } else if (c == '{') {
      take();
      in_comment = true;
    } else if (c == '(' || c == ')') {
      take();
      depth += c == '(' ? 1 : -1;
    } else if (c == ' ') {
      take();
    } else if (depth == 1) {
      token += c;
    }
  }
  take();
  std::string line = "(" + ascii_text(moves) + ")";
  if (line.size() <= width) return line;
  line.resize(width);
  const std::size_t blank = line.rfind(' ');
  return blank == std::string::npos ? line : line.substr(0, blank);
}

// The panel lines some notes give, "* " before each, `room` lines in all.
void shown_lines(const std::vector<PgnNote>& notes, std::size_t per_comment, std::size_t& room,
                 std::vector<std::string>& lines) {
  std::vector<ShownLine> shown = shown_note_lines(notes, per_comment, room);
  room -= shown.size();
  for (ShownLine& line : shown) lines.push_back("* " + std::move(line.text));
}

// The movetext that follows a move as the game has it: the marks glued to the move, then each
// note, one blank apart.
std::string movetext_after(std::string_view move, const std::vector<PgnNote>& notes) {
  const std::size_t marks = move.find_last_not_of("!?");
  std::string out(move.substr(marks == std::string_view::npos ? 0 : marks + 1));
  for (const PgnNote& note : notes) {
    out += ' ';
    if (note.kind == PgnNote::Kind::comment) {
      std::string text = note.text;
      std::replace(text.begin(), text.end(), '}', ')');
      out += "{" + text + "}";
    } else {
      out += note.text;
    }
  }
  return out;
}

class Composer {
 public:
  Composer(const PgnGame& game, bool partial, bool text = true)
      : game_(game), partial_(partial), text_wanted_(text) {}

  ComposedGame compose() {
    out_.ok = game_.error.empty() ? start() : fail(Problem::said_whole(game_.error));
    const bool started = out_.ok;
    if (text_wanted_) carry(0, movetext_after("", game_.leading_notes));
    // A pair of moves a line, and a null move or two besides.
    pairs_.reserve(game_.moves.size() / 2 + 2);
    out_.entries.reserve(game_.moves.size() + 2);
    for (std::size_t i = 0; out_.ok && i < game_.moves.size(); ++i) out_.ok = play(game_.moves[i]);
    if (!text_wanted_) {
      return std::move(out_);
    } else if (out_.ok) {
      finish("");
    } else if (partial_ && started) {
      out_.partial = true;
      finish("Stops before " + out_.problem.text());
    }
    return std::move(out_);
  }

 private:
  bool fail(Problem problem) {
    out_.problem = std::move(problem);
    return false;
  }
  bool fail(Problem::Kind kind, std::string detail) {
    return fail({kind, std::nullopt, std::move(detail)});
  }

  bool start() {
    const std::string fen = game_.tag("FEN");
    position_ = Position::start();
    model_ = DecoderModel::standard();
    if (fen.empty())
      return game_.tag("SetUp") == "1" ? fail(Problem::Kind::setup_without_fen, "") : true;
    const chess::FenResult r = chess::parse_fen(fen);
    if (!r.ok) return fail(Problem::Kind::unreadable_fen, r.error);
    // The normal start needs no setup block, whoever is to move.
    Position placement = r.position;
    placement.side_to_move = Colour::white;
    placement.castling = position_.castling;
    placement.en_passant = chess::Sq();
    placement.halfmove_clock = position_.halfmove_clock;
    placement.fullmove_number = position_.fullmove_number;
    position_ = r.position;
    if (placement == Position::start()) return true;
    std::string cannot_hold;
    model_ = DecoderModel::setup(position_, records_, cannot_hold);
    if (!cannot_hold.empty()) return fail(Problem::Kind::cannot_hold, cannot_hold);
    setup_ = true;
    return true;
  }

  bool play(const PgnMove& token) {
    const chess::SanResult san = chess::parse_san(position_, token.text);
    // Made only for a failure: most moves need none.
    const auto fail_at = [&](Problem::Kind kind, std::string detail) {
      return fail({kind, move_at(position_, token.text), std::move(detail)});
    };
    if (!san.ok) return fail_at(Problem::Kind::unplayable, san.error);
    // A setup's castling rights and en passant square cannot be written; what matters is
    // whether the replay plays the game's moves, which the verifying replay shows, except for
    // an en passant capture on the first move, which needs the move before it.
    if (setup_ && san.move.kind == MoveKind::en_passant && out_.entries.empty()) {
      return fail_at(Problem::Kind::cannot_hold, "the en passant square of the FEN");
    }
    const bool white = position_.side_to_move == Colour::white;
    if (white && static_cast<int>(pairs_.size()) == max_move_lines) {
      return fail_at(Problem::Kind::cannot_hold, "more than 148 move lines");
    }
    Position after = position_;
    after.play(san.move);
    WrittenMove written;
    DecoderModel model = model_;
    if (san.move.kind == MoveKind::null_move) {
      written = model.write_null(position_);
    } else {
      std::string cannot_hold;
      written = model.write(position_, san.move, after, cannot_hold);
      if (!cannot_hold.empty()) return fail_at(Problem::Kind::cannot_hold, cannot_hold);
      ++out_.half_moves;
    }
    model_ = model;
    if (!white && pairs_.empty()) {
      // The replay always begins with White: White's king stands still first.
      Position white_to_move = position_;
      white_to_move.side_to_move = Colour::white;
      pairs_.push_back({position_.fullmove_number, "K", "", {}});
      out_.entries.push_back(model_.write_null(white_to_move).entry);
    }
    if (white) {
      pairs_.push_back({position_.fullmove_number, written.word, "", {}});
    } else {
      pairs_.back().black = written.word;
    }
    ++played_;
    if (text_wanted_) {
      pairs_.back().notes.insert(pairs_.back().notes.end(), token.notes.begin(), token.notes.end());
      carry(played_, movetext_after(token.text, token.notes));
    }
    out_.entries.push_back(written.entry);
    position_ = after;
    return true;
  }

  std::string result() const {
    if (out_.partial) return "";
    const std::string r =
        game_.result.empty() || game_.result == "*" ? game_.tag("Result") : game_.result;
    return chess::is_result(r) ? r : "";
  }

  // A mate or stalemate shows the result; export reads it from the board.
  bool shown_by_board(const std::string& r) const {
    if (chess::is_stalemate(position_)) return r == "1/2-1/2";
    if (!chess::is_checkmate(position_)) return false;
    return r == (position_.side_to_move == Colour::white ? "0-1" : "1-0");
  }

  // White's king standing still first, where nothing else says that Black is to move.
  void open_with_whites_null_move() {
    pairs_.push_back({position_.fullmove_number, "K", "", {}});
    Position white_to_move = position_;
    white_to_move.side_to_move = Colour::white;
    out_.entries.push_back(model_.write_null(white_to_move).entry);
  }

  void finish(const std::string& stop) {
    const bool black_to_move = position_.side_to_move == Colour::black;
    if (pairs_.empty() && (black_to_move || !stop.empty())) open_with_whites_null_move();
    if (!stop.empty()) carry(played_, " {" + stop + "}");
    const std::string r = result();
    bool result_written = false;
    if (!pairs_.empty() && pairs_.back().black.empty()) {
      // The replay plays Black's missing move as the king standing still; a result other
      // than 0-1 (a castling to the decoder) may stand in its place. White may still be to
      // move, when a partial game stops at its first move.
      Position black_to_move = position_;
      black_to_move.side_to_move = Colour::black;
      out_.entries.push_back(model_.write_null(black_to_move).entry);
      if (!r.empty() && r != "0-1") {
        pairs_.back().black = r;
        result_written = true;
      }
    }
    const int moves = static_cast<int>(pairs_.size());
    // Why the game stops is said whole, after the last move, before other comments take the
    // room.
    std::size_t room = static_cast<std::size_t>(max_move_lines - moves);
    std::vector<std::string> stopped;
    if (!stop.empty()) {
      const std::vector<PgnNote> why = {{PgnNote::Kind::comment, stop}};
      shown_lines(why, room, room, stopped);
    }
    room = std::min<std::size_t>(max_comment_lines, max_stored_lines - moves - stopped.size());
    std::vector<std::string> leading;
    shown_lines(game_.leading_notes, max_comment_lines, room, leading);
    // Without a comment first, the loader stores a line of its own before the moves.
    room = static_cast<std::size_t>((leading.empty() ? max_move_lines : max_stored_lines) - moves) -
           leading.size() - stopped.size();
    const bool result_line = !r.empty() && !result_written && room > 0 && !shown_by_board(r);
    if (result_line) --room;
    text_ += join(leading);
    write_moves(room);
    text_ += join(stopped);
    if (result_line) text_ += "* " + r + "\n";
    if (!game_.prelude.empty()) {
      text_ += carried_lines(carried_prelude(movetext_after("", game_.prelude).substr(1)));
    }
    for (const auto& [name, value] : game_.tags) {
      // What is written in part has no result yet.
      const bool unfinished = out_.partial && name == "Result";
      text_ += carried_lines(carried_tag(name, unfinished ? "*" : value));
    }
    for (const auto& [move, movetext] : carried_)
      text_ += carried_lines(carried_notes(move, movetext));
    text_ += carried_lines(carried_result(out_.partial ? "*" : game_.result));
    // Last, so that it is the title the loader keeps, an empty one when the tags give none:
    // a carried line is never taken for the title.
    const std::string title = game_title(game_);
    const std::size_t own = title.find_first_not_of(';');
    text_ += ">" + (own == std::string::npos ? "" : title.substr(own)) + "\n";
    out_.text = std::move(text_);
  }

  static std::string join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
  }

  // The movetext after the main line's move `move`, kept for export when there is any.
  void carry(int move, std::string movetext) {
    if (movetext.empty()) return;
    if (!carried_.empty() && carried_.back().first == move) {
      carried_.back().second += movetext;
    } else {
      carried_.emplace_back(move, std::move(movetext));
    }
  }

  void write_moves(std::size_t room) {
    if (setup_) {
      text_ += "$\n";
      for (const std::string& record : records_) text_ += record + "\n";
      text_ += "$\n";
    }
    for (const MovePair& pair : pairs_) {
      text_ += move_line(pair.number, pair.white, pair.black) + "\n";
      std::vector<std::string> shown;
      shown_lines(pair.notes, max_move_comment_lines, room, shown);
      text_ += join(shown);
    }
  }

  const PgnGame& game_;
  const bool partial_;
  const bool text_wanted_;
  ComposedGame out_;
  Position position_;
  DecoderModel model_;
  std::vector<std::string> records_;
  bool setup_ = false;
  std::vector<MovePair> pairs_;
  int played_ = 0;                                    // main-line moves taken, null moves too
  std::vector<std::pair<int, std::string>> carried_;  // movetext after each move
  std::string text_;
};

bool stem_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

char lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The characters of `text` that a stem keeps, in lower case.
std::string stem_of(std::string_view text) {
  std::string stem;
  for (char c : text) {
    if (stem_character(lower(c))) stem += lower(c);
  }
  return stem;
}

// How many digits the numbers of `count` games take.
std::size_t number_digits(int count) {
  return std::max<std::size_t>(2, std::to_string(std::min(count, max_named_games)).size());
}

}  // namespace

std::string without_commands(const std::string& text, std::vector<std::string>* commands) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t command = text.find("[%", at);
    out.append(text, at, command == std::string::npos ? std::string::npos : command - at);
    if (command == std::string::npos) break;
    const std::size_t end = std::min(text.find(']', command), text.size());
    if (commands) commands->push_back(text.substr(command + 2, end - command - 2));
    at = std::min(end + 1, text.size());
    out += ' ';
  }
  return out;
}

std::vector<ShownLine> shown_note_lines(const std::vector<PgnNote>& notes, std::size_t per_comment,
                                        std::size_t room) {
  std::vector<ShownLine> lines;
  for (std::size_t i = 0; i < notes.size() && lines.size() < room; ++i) {
    const PgnNote& note = notes[i];
    std::vector<std::string> wrapped;
    if (note.kind == PgnNote::Kind::comment) {
      wrapped = wrap(collapse_spaces(ascii_text(without_commands(note.text))), comment_width);
      wrapped.resize(std::min(wrapped.size(), per_comment));
    } else if (note.kind == PgnNote::Kind::variation) {
      wrapped.push_back(variation_line(note.text, comment_width));
    }
    const std::size_t keep = std::min(wrapped.size(), room - lines.size());
    for (std::size_t k = 0; k < keep; ++k) lines.push_back({i, std::move(wrapped[k])});
  }
  return lines;
}

ComposedGame compose_game_file(const PgnGame& game, bool partial) {
  return Composer(game, partial).compose();
}

ComposedGame compose_game_moves(const PgnGame& game) {
  return Composer(game, false, false).compose();
}

std::string ascii_text(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += c < ' ' || c == 0x7f ? ' ' : static_cast<char>(c);
      ++i;
      continue;
    }
    const auto [code, length] = platform::first_utf8_sequence(utf8.substr(i));
    // An invalid byte is left out alone: what follows it may be a character again.
    i += std::max<std::size_t>(length, 1);
    if (length == 0) continue;
    out += ascii_of(code);
  }
  return out;
}

std::string game_subject(const PgnGame& game, bool eco) {
  if (known(game.tag("Event"))) return collapse_spaces(ascii_text(game.tag("Event")));
  std::string what = game.tag("Opening");
  if (known(game.tag("Variation"))) what += ", " + game.tag("Variation");
  if (eco && known(game.tag("ECO"))) what = game.tag("ECO") + " " + what;
  return collapse_spaces(ascii_text(what));
}

std::string game_title(const PgnGame& game) {
  // A title of its own, which export writes when the tags would not give the file's title.
  if (const std::string own = collapse_spaces(ascii_text(game.tag("GameTitle"))); !own.empty()) {
    return platform::trimmed(own.substr(0, title_limit));
  }
  const std::string white = known(game.tag("White")) ? ascii_text(game.tag("White")) : "";
  const std::string black = known(game.tag("Black")) ? ascii_text(game.tag("Black")) : "";
  const std::string date = game.tag("Date");
  const bool has_year = date.size() >= 4 && std::all_of(date.begin(), date.begin() + 4, [](char c) {
                          return c >= '0' && c <= '9';
                        });
  std::string year = has_year ? ", " + date.substr(0, 4) : "";
  const auto ends_in_year = [&](const std::string& text) {
    return has_year && text.size() >= 4 && text.compare(text.size() - 4, 4, date, 0, 4) == 0;
  };
  if (white.empty() && black.empty()) {
    const std::string what = game_subject(game);
    if (ends_in_year(what)) year.clear();
    return what.empty() ? "" : platform::trimmed(what.substr(0, title_limit - year.size())) + year;
  }
  const std::string w = white.empty() ? "?" : white;
  const std::string b = black.empty() ? "?" : black;
  if (ends_in_year(b)) year.clear();
  const std::size_t room = title_limit - year.size();
  if ((w + " - " + b).size() <= room) return w + " - " + b + year;
  return players(surname(w), surname(b), room) + year;
}

std::string pgn_stem(std::string_view pgn_path) {
  // games.pgn.zst is named as games.pgn is.
  const std::filesystem::path path(without_compression(pgn_path));
  const std::string stem = stem_of(path.stem().string());
  return stem.empty() || pgn_path == "-" ? "game" : stem;
}

std::string stem_problem(std::string_view stem) {
  if (stem.empty() || stem_of(stem).size() != stem.size()) {
    return "a stem is made of letters, digits, _ and -";
  }
  // Longer, no name would show it whole; the numbers may cut it, as they cut a file's stem.
  if (stem.size() > base_limit) return "a stem has at most 7 characters";
  return "";
}

std::string numbered_file_base(const std::string& stem, int number, int count) {
  if (number < 1 || number > max_named_games) return "";
  if (count <= 1 && number == 1) return stem.substr(0, base_limit);
  // A number past the count's digits (a name taken sends a game on) takes a digit more from
  // the stem.
  std::string n = std::to_string(number);
  const std::size_t digits = std::max(number_digits(count), n.size());
  n.insert(0, digits - n.size(), '0');
  return stem.substr(0, base_limit - digits) + n;
}

std::string game_file_base(std::string_view pgn_path, int number, int count) {
  return numbered_file_base(pgn_stem(pgn_path), number, count);
}

std::string name_stem(std::string_view text) {
  return stem_of(text);
}

}  // namespace boardvue::pgn
