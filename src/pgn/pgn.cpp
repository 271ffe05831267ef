#include "pgn/pgn.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

namespace boardvue::pgn {

namespace {

// As isspace() in the C locale, without its call for every byte.
bool is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Characters that end a move token.
bool is_delimiter(char c) {
  switch (c) {
    case '{':
    case '}':
    case '(':
    case ')':
    case ';':
    case '[':
    case ']':
    case '$':
    case '*':
    case '"':
      return true;
    default:
      return is_space(c);
  }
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
  if (i == 0) return token;
  if (i == token.size()) return {};
  if (token[i] != '.') return token;
  while (i < token.size() && token[i] == '.') ++i;
  return token.substr(i);
}

bool only_marks(std::string_view token) {
  return token.find_first_not_of("!?") == std::string_view::npos;
}

constexpr std::size_t chunk = 1 << 16;  // read at a time
// How far the reader looks ahead on a line for a quote inside a tag value: as far as a game
// may reach. A quote further on would end a value that makes its game too long anyway.
constexpr std::size_t lookahead_limit = PgnReader::game_limit;

// The source's bytes from the reader's place on, kept as far ahead as the reader looks. A
// NUL byte or a failed read ends them.
class Window {
 public:
  explicit Window(ByteSource& source) : source_(source) {}

  // Whether `count` bytes are there, reading them when needed.
  bool has(std::size_t count) { return end_ - begin_ >= count || fill_to(count); }
  char at(std::size_t ahead) const { return buffer_[begin_ + ahead]; }
  char take() { return buffer_[begin_++]; }
  std::string_view held() const { return {buffer_.data() + begin_, end_ - begin_}; }
  void skip(std::size_t count) { begin_ += count; }
  bool nul_found() const { return nul_; }
  int error() const { return error_; }
  bool cut_short() const { return nul_ || error_ != 0; }
  std::int64_t position() const { return dropped_ + static_cast<std::int64_t>(begin_); }

 private:
  // Out of line, so that has() is inlined in the test of every byte.
  [[gnu::noinline]] bool fill_to(std::size_t count) {
    while (end_ - begin_ < count && !done_) fill(count);
    return end_ - begin_ >= count;
  }

  void fill(std::size_t count) {
    if (buffer_.size() < count + chunk) buffer_.resize(std::max(buffer_.size() * 2, count + chunk));
    if (end_ == buffer_.size()) {
      std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
      dropped_ += static_cast<std::int64_t>(begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    const long got = source_.read(buffer_.data() + end_, buffer_.size() - end_);
    if (got <= 0) {
      done_ = true;
      if (got < 0) error_ = errno != 0 ? errno : EIO;
      return;
    }
    const auto* nul = static_cast<const char*>(
        std::memchr(buffer_.data() + end_, '\0', static_cast<std::size_t>(got)));
    if (nul) {
      nul_ = done_ = true;
      end_ = static_cast<std::size_t>(nul - buffer_.data());
      return;
    }
    end_ += static_cast<std::size_t>(got);
  }

  ByteSource& source_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0, end_ = 0;
  std::int64_t dropped_ = 0;  // bytes moved out of the buffer before begin_
  bool done_ = false, nul_ = false;
  int error_ = 0;
};

}  // namespace

class PgnReader::Parser {
 public:
  Parser(ByteSource& source, const PgnReader::Place& from)
      : window_(source),
        from_(from.offset),
        line_(from.line),
        started_(from.offset != 0),
        count_(from.number - 1) {}

  bool next(PgnGame& game) {
    clear(game);
    if (!started_) skip_byte_order_mark();
    skip_space();
    if (at_end()) return false;
    if (count_ < INT_MAX) ++count_;
    game.number = count_;
    game.first_line = line_;
    game.offset = from_ + window_.position();
    in_game_ = true;
    game_bytes_ = 0;
    read_game(game);
    in_game_ = false;
    // A game that runs into a NUL byte or a failed read is not given.
    if (window_.cut_short() && !window_.has(1)) return false;
    if (over_) refuse(game);
    return true;
  }

  // As next(), keeping nothing of the game.
  bool skip() {
    keep_ = false;
    const bool found = next(scratch_);
    keep_ = true;
    return found;
  }

  End end() const {
    if (window_.nul_found()) return End::not_text;
    return window_.error() != 0 ? End::unreadable : End::input;
  }
  int line() const { return line_; }
  int error() const { return window_.error(); }

 private:
  // As a new game, with the room its lists had: most games are alike in size.
  static void clear(PgnGame& game) {
    auto tags = std::move(game.tags);
    auto moves = std::move(game.moves);
    tags.clear();
    moves.clear();
    game = PgnGame{};
    game.tags = std::move(tags);
    game.moves = std::move(moves);
  }

  void skip_byte_order_mark() {
    started_ = true;
    if (window_.has(3) && window_.held().substr(0, 3) == "\xEF\xBB\xBF") window_.skip(3);
  }

  // A game grown past its bound reads as ended.
  bool at_end() { return over_ || !window_.has(1); }
  char peek() { return at_end() ? '\0' : window_.at(0); }

  char get() {
    const char c = window_.take();
    if (c == '\n') ++line_;
    line_start_ = c == '\n';
    if (in_game_ && ++game_bytes_ > PgnReader::game_limit) over_ = true;
    return c;
  }

  void keep(std::string& text, char c) {
    if (keep_) text += c;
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

  // A game too long to read is given with its tags only; reading goes on at the next line
  // that begins with '['.
  void refuse(PgnGame& game) {
    game.leading_comments.clear();
    game.moves.clear();
    game.result.clear();
    game.error = "line " + std::to_string(line_) + ": the game is longer than 1 MiB of text; " +
                 "reading goes on at the next line that begins with '['";
    over_ = false;
    while (window_.has(1) && !(line_start_ && window_.at(0) == '[')) pass_line();
  }

  // To the next line, or to the end of the input.
  void pass_line() {
    while (window_.has(1)) {
      const std::string_view bytes = window_.held();
      const std::size_t end = bytes.find('\n');
      window_.skip(end == std::string_view::npos ? bytes.size() : end + 1);
      line_start_ = end != std::string_view::npos;
      if (line_start_) {
        ++line_;
        return;
      }
    }
  }

  void fail(PgnGame& game, const std::string& what) {
    if (game.error.empty()) game.error = "line " + std::to_string(line_) + ": " + what;
  }

  // A quote is part of the value when another quote follows on its line and the tag does not
  // end right after it.
  bool quote_inside_value() {
    std::size_t ahead = 1;
    while (within_line(ahead) && (window_.at(ahead) == ' ' || window_.at(ahead) == '\t')) ++ahead;
    if (!within_line(ahead) || window_.at(ahead) == ']') return false;
    while (within_line(ahead) && window_.at(ahead) != '"') ++ahead;
    return within_line(ahead);
  }

  // Whether the byte `ahead` is before the end of the line and of the look ahead.
  bool within_line(std::size_t ahead) {
    return ahead <= lookahead_limit && window_.has(ahead + 1) && window_.at(ahead) != '\n';
  }

  // An unclosed comment or variation ends where the next game plainly begins.
  bool next_game_starts() {
    return line_start_ && window_.has(7) && window_.held().substr(0, 7) == "[Event ";
  }

  void read_tag(PgnGame& game) {
    get();  // '['
    skip_space();
    std::string name;
    take_run(name, true,
             [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '_'; });
    skip_space();
    if (name.empty() || peek() != '"') {
      fail(game, "a tag pair needs a name and a quoted value");
      skip_line();
      return;
    }
    get();
    // Quotes inside the value may come unescaped: [White ""Socrates" Expert"]. Past an
    // escaped line end, a quote ends the value.
    std::string value;
    bool past_line_end = false;
    for (;;) {
      for (;;) {
        take_run(value, keep_, [](char c) { return c == '"' || c == '\n' || c == '\\'; });
        if (at_end() || peek() != '\\') break;
        get();
        if (at_end()) break;
        past_line_end = past_line_end || peek() == '\n';
        keep(value, get());
      }
      if (peek() != '"') {
        fail(game, "the tag value is not closed");
        return;
      }
      if (past_line_end || !quote_inside_value()) break;
      keep(value, get());
    }
    get();
    skip_space();
    if (peek() != ']') {
      fail(game, "the tag pair is not closed with ']'");
      skip_line();
      return;
    }
    get();
    if (keep_) game.tags.emplace_back(name, value);
  }

  std::string read_brace_comment(PgnGame& game) {
    const int opened = line_;
    get();  // '{'
    std::string text;
    for (;;) {
      take_run(text, keep_, [](char c) { return c == '}' || c == '\n'; });
      if (at_end() || peek() == '}') break;
      keep(text, get());  // the line end
      if (next_game_starts()) break;
    }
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
    take_run(text, keep_, [](char c) { return c == '\n'; });
    return text;
  }

  // Takes the bytes before the first that `stops` accepts, which must accept a line end: a
  // run of the held bytes at a time, counted as get() counts them, added to `text` when
  // `kept`.
  template <class Stops>
  void take_run(std::string& text, bool kept, Stops stops) {
    while (!at_end()) {
      const std::string_view bytes = window_.held();
      std::size_t run = 0;
      while (run < bytes.size() && !stops(bytes[run])) ++run;
      const bool stopped = run < bytes.size();
      if (in_game_) run = std::min(run, PgnReader::game_limit + 1 - game_bytes_);
      if (kept) text.append(bytes.data(), run);
      window_.skip(run);
      if (run > 0) line_start_ = false;
      if (in_game_ && (game_bytes_ += run) > PgnReader::game_limit) over_ = true;
      if (stopped) return;
    }
  }

  std::string read_token() {
    std::string token;
    take_run(token, true, is_delimiter);
    return token;
  }

  void note_comment(PgnGame& game, const std::string& text, int depth) {
    if (!keep_ || depth > 0 || trimmed(text).empty()) return;
    auto& comments = game.moves.empty() ? game.leading_comments : game.moves.back().comments;
    comments.push_back(trimmed(text));
  }

  void read_game(PgnGame& game) {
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
        if (depth == 0) variation_line = line_;
        get();
        ++depth;
      } else if (c == ')') {
        get();
        if (depth == 0) fail(game, "')' without '('");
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
  }

  // True when the token ends the game.
  bool read_move_token(PgnGame& game, int depth) {
    const int line = line_;
    const std::string token = read_token();
    if (is_result(token)) {
      if (depth > 0) return false;
      game.result = token;
      return true;
    }
    const std::string_view move = without_move_number(token);
    if (move.empty() || only_marks(move) || move == "e.p." || move == "ep" || depth > 0) {
      return false;
    }
    if (keep_) game.moves.push_back({std::string(move), line, {}, {}});
    return false;
  }

  Window window_;
  std::int64_t from_;  // where in the input the source begins
  int line_;
  bool line_start_ = true;
  bool started_;
  int count_;
  bool in_game_ = false, over_ = false;
  std::size_t game_bytes_ = 0;
  bool keep_ = true;  // false while skip() passes a game
  PgnGame scratch_;
};

std::string PgnGame::tag(std::string_view name) const {
  for (const auto& [key, value] : tags) {
    if (key == name) return value;
  }
  return "";
}

long FdSource::read(char* into, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd_, into, size);
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

long TextSource::read(char* into, std::size_t size) {
  const std::size_t n = std::min({size, step_, text_.size()});
  std::memcpy(into, text_.data(), n);
  text_.remove_prefix(n);
  return static_cast<long>(n);
}

PgnReader::PgnReader(ByteSource& source, const Place& from)
    : parser_(std::make_unique<Parser>(source, from)), source_(&source) {}
PgnReader::~PgnReader() = default;

bool PgnReader::next(PgnGame& game) {
  return parser_->next(game);
}
bool PgnReader::skip() {
  return parser_->skip();
}
PgnReader::End PgnReader::end() const {
  return parser_->end();
}
int PgnReader::line() const {
  return parser_->line();
}
int PgnReader::error() const {
  return parser_->error();
}
std::string PgnReader::error_text() const {
  const std::string own = source_->failure();
  return own.empty() ? std::strerror(error()) : own;
}

std::vector<PgnGame> read_pgn(std::string_view text) {
  TextSource source(text);
  PgnReader reader(source);
  std::vector<PgnGame> games;
  for (PgnGame game; reader.next(game);) games.push_back(std::move(game));
  return games;
}

std::string pgn_quote(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  out += '"';
  for (char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace boardvue::pgn
