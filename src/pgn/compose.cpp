#include "pgn/compose.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "chess/fen.h"
#include "chess/legality.h"
#include "chess/movegen.h"
#include "chess/san.h"
#include "pgn/carried.h"
#include "pgn/compressed.h"
#include "pgn/words.h"

namespace boardvue::pgn {

using chess::Colour;
using chess::Move;
using chess::MoveKind;
using chess::Position;

namespace {

constexpr std::size_t title_limit = 36;
constexpr std::size_t short_line_limit = 17;       // and the line end: the loader's short form
constexpr std::size_t comment_width = 17;          // after "* ": the 19 characters of a game line
constexpr std::size_t max_comment_lines = 8;       // before the moves
constexpr std::size_t max_move_comment_lines = 2;  // for each comment after a move
constexpr int max_move_lines = 148;
constexpr int max_stored_lines = 149;  // when the first stored line is a comment
constexpr std::size_t base_limit = 7;

// Latin-1 letters and Latin Extended-A, U+00C0 to U+017F, without their accents.
constexpr char latin_letters[] =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlLlLlNnNnNnnNn"
    "OoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

bool known(const std::string& tag) {
  return !tag.empty() && tag != "?";
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string surname(const std::string& name) {
  return trim(name.substr(0, name.find(',')));
}

std::string players(const std::string& white, const std::string& black, std::size_t room) {
  const std::string joined = white + " - " + black;
  if (joined.size() <= room) return joined;
  const std::size_t names = room > 3 ? room - 3 : 0;
  std::size_t w = std::min(white.size(), names / 2);
  const std::size_t b = std::min(black.size(), names - w);
  w = std::min(white.size(), names - b);
  return trim(white.substr(0, w)) + " - " + trim(black.substr(0, b));
}

std::string collapse_spaces(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  return trim(out);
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

std::string move_label(const Position& p, const std::string& text) {
  return std::to_string(p.fullmove_number) + (p.side_to_move == Colour::white ? ". " : "... ") +
         text;
}

struct MovePair {
  int number = 0;
  std::string white, black;
  std::vector<std::string> comments;  // after either move, shown after the pair
};

// Whitespace of any kind as one blank, none at the ends.
std::string normalised(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  }
  return collapse_spaces(out);
}

// The comment lines the panel shows of some comments, at most `per_comment` lines each and
// `room` in all; whether each comment shows whole in a line of its own, as export reads them.
bool visible_comment_lines(const std::vector<std::string>& texts, std::size_t per_comment,
                           std::size_t& room, std::vector<std::string>& lines) {
  bool whole = true;
  for (const std::string& text : texts) {
    const std::string shown = collapse_spaces(ascii_text(text));
    std::vector<std::string> wrapped = wrap(shown, comment_width);
    std::string joined;
    for (const std::string& w : wrapped) joined += (joined.empty() ? "" : " ") + w;
    if (joined != normalised(text) || wrapped.size() > 1) whole = false;
    const std::size_t keep = std::min({wrapped.size(), per_comment, room});
    if (keep < wrapped.size()) whole = false;
    for (std::size_t i = 0; i < keep; ++i) lines.push_back("* " + wrapped[i]);
    room -= keep;
  }
  return whole;
}

class Composer {
 public:
  Composer(const PgnGame& game, bool partial) : game_(game), partial_(partial) {}

  ComposedGame compose() {
    out_.ok = game_.error.empty() ? start() : fail(game_.error);
    const bool started = out_.ok;
    // A pair of moves a line, and a null move or two besides.
    pairs_.reserve(game_.moves.size() / 2 + 2);
    out_.entries.reserve(game_.moves.size() + 2);
    for (std::size_t i = 0; out_.ok && i < game_.moves.size(); ++i) out_.ok = play(game_.moves[i]);
    if (out_.ok) {
      finish("");
    } else if (partial_ && started) {
      out_.partial = true;
      finish("Stops before " + out_.problem);
    }
    return std::move(out_);
  }

 private:
  bool fail(const std::string& problem) {
    out_.problem = problem;
    return false;
  }

  bool start() {
    const std::string fen = game_.tag("FEN");
    position_ = Position::start();
    model_ = DecoderModel::standard();
    if (fen.empty()) return game_.tag("SetUp") == "1" ? fail("a SetUp tag without a FEN") : true;
    const chess::FenResult r = chess::parse_fen(fen);
    if (!r.ok) return fail("the FEN cannot be read: " + r.error);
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
    if (!cannot_hold.empty()) return fail("at the start: a game file cannot hold " + cannot_hold);
    setup_ = true;
    return true;
  }

  bool play(const PgnMove& token) {
    const chess::SanResult san = chess::parse_san(position_, token.text);
    // Made only for a failure: most moves need none.
    const auto label = [&] { return move_label(position_, token.text); };
    if (!san.ok) return fail(label() + ": " + san.error);
    // A setup's castling rights and en passant square cannot be written; what matters is
    // whether the replay plays the game's moves, which the verifying replay shows, except for
    // an en passant capture on the first move, which needs the move before it.
    if (setup_ && san.move.kind == MoveKind::en_passant && out_.entries.empty()) {
      return fail(label() + ": a game file cannot hold the en passant square of the FEN");
    }
    const bool white = position_.side_to_move == Colour::white;
    if (white && static_cast<int>(pairs_.size()) == max_move_lines) {
      return fail(label() + ": a game file cannot hold more than 148 move lines");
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
      if (!cannot_hold.empty()) return fail(label() + ": a game file cannot hold " + cannot_hold);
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
    for (const std::string& c : token.comments) pairs_.back().comments.push_back(c);
    out_.entries.push_back(written.entry);
    position_ = after;
    return true;
  }

  std::string result() const {
    if (out_.partial) return "";
    const std::string r =
        game_.result.empty() || game_.result == "*" ? game_.tag("Result") : game_.result;
    return r == "1-0" || r == "0-1" || r == "1/2-1/2" ? r : "";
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
    if (!stop.empty()) pairs_.back().comments.push_back(stop);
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
    std::size_t room = std::min<std::size_t>(max_comment_lines, max_stored_lines - moves);
    std::vector<std::string> leading;
    const bool leading_whole =
        visible_comment_lines(game_.leading_comments, max_comment_lines, room, leading);
    // Without a comment first, the loader stores a line of its own before the moves.
    room = static_cast<std::size_t>((leading.empty() ? max_move_lines : max_stored_lines) - moves) -
           leading.size();
    const bool result_line = !r.empty() && !result_written && room > 0 && !shown_by_board(r);
    if (result_line) --room;
    text_ += join(leading);
    if (!leading_whole) carry_comments(game_.leading_comments);
    write_moves(room);
    if (result_line) text_ += "* " + r + "\n";
    for (const auto& [name, value] : game_.tags) text_ += carried_lines(carried_tag(name, value));
    // Last, so that it is the title the loader keeps; never read as a carried line.
    const std::string title = game_title(game_);
    const std::size_t own = title.find_first_not_of(';');
    if (own != std::string::npos) text_ += ">" + title.substr(own) + "\n";
    out_.text = std::move(text_);
  }

  static std::string join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
  }

  void carry_comments(const std::vector<std::string>& comments) {
    for (const std::string& c : comments) text_ += carried_lines(carried_comment(normalised(c)));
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
      const bool whole = visible_comment_lines(pair.comments, max_move_comment_lines, room, shown);
      text_ += join(shown);
      if (!whole) carry_comments(pair.comments);
    }
  }

  const PgnGame& game_;
  const bool partial_;
  ComposedGame out_;
  Position position_;
  DecoderModel model_;
  std::vector<std::string> records_;
  bool setup_ = false;
  std::vector<MovePair> pairs_;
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

ComposedGame compose_game_file(const PgnGame& game, bool partial) {
  return Composer(game, partial).compose();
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
    const int length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
    unsigned code = length == 1 ? 0 : c & (0x7f >> length);
    for (int k = 1; k < length && i + k < utf8.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
    }
    i += length;
    out += code >= 0xc0 && code <= 0x17f ? latin_letters[code - 0xc0] : '?';
  }
  return out;
}

std::string game_title(const PgnGame& game) {
  // A title of its own, which export writes when the tags would not give the file's title.
  if (const std::string own = collapse_spaces(ascii_text(game.tag("GameTitle"))); !own.empty()) {
    return trim(own.substr(0, title_limit));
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
    // Without players, what the game is: its event, or the opening it shows.
    std::string what = known(game.tag("Event")) ? game.tag("Event") : game.tag("Opening");
    if (!known(game.tag("Event")) && known(game.tag("Variation"))) {
      what += ", " + game.tag("Variation");
    }
    what = collapse_spaces(ascii_text(what));
    if (ends_in_year(what)) year.clear();
    return what.empty() ? "" : trim(what.substr(0, title_limit - year.size())) + year;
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

std::string stem_problem(std::string_view stem, int count) {
  if (stem.empty() || stem_of(stem).size() != stem.size()) {
    return "a stem is made of letters, digits, _ and -";
  }
  const std::size_t room = count <= 1 ? base_limit : base_limit - number_digits(count);
  if (stem.size() <= room) return "";
  if (count <= 1) return "a stem has at most 7 characters";
  return "the numbers of " + std::to_string(count) + " games leave room for " +
         (room == 0 ? "no stem" : "a stem of at most " + std::to_string(room) + " characters");
}

std::string numbered_file_base(const std::string& stem, int number, int count) {
  if (number > max_named_games) return "";
  if (count <= 1) return stem.substr(0, base_limit);
  const std::size_t digits = number_digits(count);
  std::string n = std::to_string(number);
  n.insert(0, digits > n.size() ? digits - n.size() : 0, '0');
  return stem.substr(0, base_limit - digits) + n;
}

std::string game_file_base(std::string_view pgn_path, int number, int count) {
  return numbered_file_base(pgn_stem(pgn_path), number, count);
}

std::string name_stem(std::string_view text) {
  return stem_of(text);
}

}  // namespace boardvue::pgn
