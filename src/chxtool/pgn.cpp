/*
 * Turns PGN text into a list of games in one pass, and quotes strings for tag pairs. read_pgn
 * makes a Reader, which calls read_game until no text is left; read_game looks at the next
 * character and passes control to the method for a tag, a comment or a move token. They share the
 * position, the line number and the line-start flag, which get() keeps in step. Malformed text
 * does not stop the pass: the first problem is noted in the game's error and reading goes on.
 * Variations are read through, but their moves and comments are dropped.
 */
#include "chxtool/pgn.h"

#include <cctype>

namespace boardvue::chxtool {

namespace {

bool is_space(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Characters that end a move token.
bool is_delimiter(char c) {
  return is_space(c) || std::string_view("{}();[]$*\"").find(c) != std::string_view::npos;
}

std::string trimmed(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && is_space(s[b])) ++b;
  while (e > b && is_space(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

bool is_result(std::string_view token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

// "12.", "12...", "12" and the number in front of "12.e4".
std::string_view without_move_number(std::string_view token) {
  std::size_t i = 0;
  while (i < token.size() && is_digit(token[i])) ++i;
  // "e4" has no number and comes back whole.
  if (i == 0) return token;
  if (i == token.size()) return {};
  // Castling written with zeros, "0-0", begins with a digit too; no dot follows, so it stays
  // whole.
  if (token[i] != '.') return token;
  while (i < token.size() && token[i] == '.') ++i;
  // "12...e5" gives "e5", and "12..." an empty view.
  return token.substr(i);
}

bool only_marks(std::string_view token) {
  return token.find_first_not_of("!?") == std::string_view::npos;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {
    // Skips a UTF-8 byte order mark, which would otherwise be read as part of the first token.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  }

  std::vector<PgnGame> games() {
    std::vector<PgnGame> out;
    for (;;) {
      PgnGame game;
      game.number = static_cast<int>(out.size()) + 1;
      if (!read_game(game)) break;
      out.push_back(std::move(game));
    }
    return out;
  }

 private:
  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return at_end() ? '\0' : text_[pos_]; }

  // Must not be called at the end of the text. Characters are consumed through here, so that line_
  // and line_start_ match pos_.
  char get() {
    const char c = text_[pos_++];
    if (c == '\n') ++line_;
    line_start_ = c == '\n';
    return c;
  }

  void skip_line() {
    while (!at_end() && peek() != '\n') get();
  }

  // Blanks, and the lines that begin with the escape '%'.
  void skip_space() {
    while (!at_end()) {
      if (line_start_ && peek() == '%') {
        skip_line();
      } else if (is_space(peek())) {
        get();
      } else {
        return;
      }
    }
  }

  // Keeps the first error of a game; later ones are often its consequences.
  void fail(PgnGame& game, const std::string& what) {
    if (game.error.empty()) game.error = "line " + std::to_string(line_) + ": " + what;
  }

  // A quote is part of the value when another quote follows on the line (which ends at
  // `line_end`) and the tag does not end right after it.
  bool quote_inside_value(std::size_t line_end) const {
    // pos_ stands on the quote in question. In [White ""Socrates" Expert"] the quote before the
    // blank and Expert is kept, and the one before ] closes the value.
    std::size_t ahead = pos_ + 1;
    while (ahead < text_.size() && (text_[ahead] == ' ' || text_[ahead] == '\t')) ++ahead;
    if (ahead >= text_.size() || text_[ahead] == ']' || text_[ahead] == '\n') return false;
    const std::size_t next = text_.find('"', pos_ + 1);
    return next != std::string_view::npos && next < line_end;
  }

  // An unclosed comment or variation ends where the next game plainly begins.
  bool next_game_starts() const { return line_start_ && text_.substr(pos_, 7) == "[Event "; }

  void read_tag(PgnGame& game) {
    get();  // '['
    skip_space();
    std::string name;
    while (!at_end() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_')) {
      name += get();
    }
    skip_space();
    if (name.empty() || peek() != '"') {
      fail(game, "a tag pair needs a name and a quoted value");
      skip_line();
      return;
    }
    get();
    // Quotes inside the value may come unescaped: [White ""Socrates" Expert"].
    const std::size_t line_end = std::min(text_.find('\n', pos_), text_.size());
    std::string value;
    for (;;) {
      while (!at_end() && peek() != '"' && peek() != '\n') {
        // Drops the backslash and takes the next character as it is, undoing pgn_quote.
        if (peek() == '\\') get();
        if (!at_end()) value += get();
      }
      if (peek() != '"') {
        fail(game, "the tag value is not closed");
        return;
      }
      if (!quote_inside_value(line_end)) break;
      value += get();
    }
    get();
    skip_space();
    if (peek() != ']') {
      fail(game, "the tag pair is not closed with ']'");
      skip_line();
      return;
    }
    get();
    game.tags.emplace_back(name, value);
  }

  std::string read_brace_comment(PgnGame& game) {
    // Kept because line_ has moved on by the time a missing brace is noticed.
    const int opened = line_;
    get();  // '{'
    std::string text;
    while (!at_end() && peek() != '}' && !next_game_starts()) text += get();
    if (peek() == '}') {
      get();
    } else {
      fail(game,
           "the comment opened at line " + std::to_string(opened) + " is not closed with '}'");
    }
    return text;
  }

  std::string read_line_comment() {
    get();  // ';'
    std::string text;
    while (!at_end() && peek() != '\n') text += get();
    return text;
  }

  std::string read_token() {
    std::string token;
    while (!at_end() && !is_delimiter(peek())) token += get();
    return token;
  }

  void note_comment(PgnGame& game, const std::string& text, int depth) {
    if (depth > 0 || trimmed(text).empty()) return;
    // A comment belongs to the move before it, or to the game when no move has come yet.
    auto& comments = game.moves.empty() ? game.leading_comments : game.moves.back().comments;
    comments.push_back(trimmed(text));
  }

  // False when the text holds no further game.
  bool read_game(PgnGame& game) {
    skip_space();
    if (at_end()) return false;
    game.first_line = line_;
    // Set by the first thing that is neither tag nor comment; from then on a '[' begins the next
    // game. Comments between tags leave it false.
    bool tags_done = false;
    int depth = 0, variation_line = 0;
    for (;;) {
      skip_space();
      if (at_end()) break;
      const char c = peek();
      if (c == '[') {
        if (tags_done) break;  // the next game begins: this one had no result
        read_tag(game);
        continue;
      }
      if (c == '{') {
        note_comment(game, read_brace_comment(game), depth);
        continue;
      }
      if (c == ';') {
        note_comment(game, read_line_comment(), depth);
        continue;
      }
      tags_done = true;
      if (c == '(') {
        // Remembers the outermost parenthesis, which the error below names.
        if (depth == 0) variation_line = line_;
        get();
        ++depth;
      } else if (c == ')') {
        get();
        if (depth == 0) fail(game, "')' without '('");
        // A stray ')' must not make the depth negative, or later moves would be judged at the
        // wrong level.
        depth = depth > 0 ? depth - 1 : 0;
      } else if (c == '$') {
        get();
        while (is_digit(peek())) get();
      } else if (c == '*') {
        get();
        if (depth == 0) {
          game.result = "*";
          break;
        }
      } else if (c == '"' || c == ']' || c == '}') {
        get();
        fail(game, std::string("unexpected '") + c + "'");
      } else if (read_move_token(game, depth)) {
        break;
      }
    }
    if (depth > 0) {
      fail(game, "the variation opened at line " + std::to_string(variation_line) +
                     " is not closed with ')'");
    }
    return true;
  }

  // True when the token ends the game.
  bool read_move_token(PgnGame& game, int depth) {
    // Taken before the token is read, so that the move carries the line it stands on.
    const int line = line_;
    const std::string token = read_token();
    if (is_result(token)) {
      // A result inside a variation ends neither the variation nor the game.
      if (depth > 0) return false;
      game.result = token;
      return true;
    }
    const std::string_view move = without_move_number(token);
    // Drops bare move numbers, separate marks such as "!?", en passant notes and the moves of
    // variations.
    if (move.empty() || only_marks(move) || move == "e.p." || move == "ep" || depth > 0) {
      return false;
    }
    game.moves.push_back({std::string(move), line, {}});
    return false;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  bool line_start_ = true;
};

}  // namespace

// The first tag of that name wins, case included; a missing tag and an empty one both give "".
std::string PgnGame::tag(std::string_view name) const {
  for (const auto& [key, value] : tags) {
    if (key == name) return value;
  }
  return "";
}

// The games own copies of their strings, so the text need not outlive the call.
std::vector<PgnGame> read_pgn(std::string_view text) {
  return Reader(text).games();
}

std::string pgn_quote(std::string_view value) {
  std::string out = "\"";
  for (char c : value) {
    // Escapes quotes and backslashes: a"b becomes "a\"b".
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

}  // namespace boardvue::chxtool
