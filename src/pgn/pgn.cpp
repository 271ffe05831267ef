#include "pgn/pgn.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

#include "chess/result.h"
#include "platform/trimmed.h"
#include "platform/utf8.h"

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
// Ctrl+Z (a DOS end of file) or a failed read ends them; a NUL byte holds them up until the
// reader passes it.
class Window {
 public:
  explicit Window(ByteSource& source) : source_(source) {}

  // Whether `count` bytes are there before any NUL byte, reading them when needed.
  bool has(std::size_t count) { return stop_ - begin_ >= count || fill_to(count); }
  char at(std::size_t ahead) const { return buffer_[begin_ + ahead]; }
  char take() { return buffer_[begin_++]; }
  std::string_view held() const { return {buffer_.data() + begin_, stop_ - begin_}; }
  void skip(std::size_t count) { begin_ += count; }
  bool at_nul() { return !has(1) && stop_ < end_; }
  void pass_nul() {
    ++begin_;
    stop_ = nul_from(begin_);
  }
  int error() const { return error_; }
  std::int64_t position() const { return dropped_ + static_cast<std::int64_t>(begin_); }

 private:
  // Out of line, so that has() is inlined in the test of every byte.
  [[gnu::noinline]] bool fill_to(std::size_t count) {
    while (stop_ - begin_ < count && stop_ == end_ && !done_) fill(count);
    return stop_ - begin_ >= count;
  }

  void fill(std::size_t count) {
    if (buffer_.size() < count + chunk) buffer_.resize(std::max(buffer_.size() * 2, count + chunk));
    if (end_ == buffer_.size()) {
      std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
      dropped_ += static_cast<std::int64_t>(begin_);
      end_ -= begin_;
      stop_ -= begin_;
      begin_ = 0;
    }
    const long got = source_.read(buffer_.data() + end_, buffer_.size() - end_);
    if (got <= 0) {
      done_ = true;
      if (got < 0) error_ = errno != 0 ? errno : EIO;
      return;
    }
    const std::size_t from = end_;
    const auto* eof = static_cast<const char*>(
        std::memchr(buffer_.data() + end_, '\x1A', static_cast<std::size_t>(got)));
    if (eof) done_ = true;
    end_ =
        eof ? static_cast<std::size_t>(eof - buffer_.data()) : end_ + static_cast<std::size_t>(got);
    stop_ = nul_from(from);
  }

  // Where the first NUL byte at or after `from` stands, or the end of the bytes read.
  std::size_t nul_from(std::size_t from) const {
    const auto* nul =
        static_cast<const char*>(std::memchr(buffer_.data() + from, '\0', end_ - from));
    return nul ? static_cast<std::size_t>(nul - buffer_.data()) : end_;
  }

  ByteSource& source_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0, stop_ = 0, end_ = 0;  // no NUL byte before stop_; one at it if < end_
  std::int64_t dropped_ = 0;                    // bytes moved out of the buffer before begin_
  bool done_ = false;
  int error_ = 0;
};

bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = platform::first_utf8_sequence(text.substr(i)).length;
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string from_latin1(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  // Latin-1's bytes are the first 256 code points.
  for (const char c : text) platform::append_utf8(out, static_cast<unsigned char>(c));
  return out;
}

// Calls `visit` with every text of the game.
template <class Visit>
void each_text(PgnGame& game, Visit visit) {
  for (auto& [name, value] : game.tags) {
    visit(name);
    visit(value);
  }
  for (PgnNote& note : game.leading_notes) visit(note.text);
  for (PgnNote& note : game.prelude) visit(note.text);
  for (PgnMove& move : game.moves) {
    visit(move.text);
    for (PgnNote& note : move.notes) visit(note.text);
  }
}

// A game that is not UTF-8 was written in the old standard's Latin-1.
void as_utf8(PgnGame& game) {
  bool utf8 = true;
  each_text(game, [&](std::string& text) { utf8 = utf8 && is_utf8(text); });
  if (utf8) return;
  game.latin1 = true;
  each_text(game, [](std::string& text) { text = from_latin1(text); });
}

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
    for (;;) {
      clear(game);
      if (!started_) skip_byte_order_mark();
      skip_space();
      if (!window_.has(1) && !window_.at_nul()) return false;
      game.first_line = line_;
      game.offset = from_ + window_.position();
      in_game_ = true;
      game_bytes_ = 0;
      substance_ = false;
      read_game(game);
      in_game_ = false;
      // A game that runs into a failed read is not given.
      if (window_.error() != 0 && !window_.has(1)) return false;
      if (over_) {
        refuse(game);
      } else if (window_.at_nul()) {
        refuse_not_text(game);
      } else if (!substance_ && game.error.empty()) {
        continue;  // comments after the last game, which belong to none
      }
      if (count_ < INT_MAX) ++count_;
      game.number = count_;
      if (keep_) as_utf8(game);
      return true;
    }
  }

  // As next(), keeping nothing of the game.
  bool skip() {
    keep_ = false;
    const bool found = next(scratch_);
    keep_ = true;
    return found;
  }

  End end() const { return window_.error() != 0 ? End::unreadable : End::input; }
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

  // A game grown past its bound reads as ended, and so does one at a NUL byte.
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

  static void drop_movetext(PgnGame& game) {
    game.leading_notes.clear();
    game.prelude.clear();
    game.moves.clear();
    game.result.clear();
  }

  // A game too long to read is given with its tags only; reading goes on at the next line
  // that begins with '['.
  void refuse(PgnGame& game) {
    drop_movetext(game);
    game.error = "line " + std::to_string(line_) + ": the game is longer than 1 MiB of text; " +
                 "reading goes on at the next line that begins with '['";
    over_ = false;
    while (bytes_left() && !(line_start_ && window_.has(1) && window_.at(0) == '[')) pass_line();
  }

  // A game that holds a NUL byte is given with its tags only; reading goes on at the next
  // line that begins a game's tags, past the rest of its own.
  void refuse_not_text(PgnGame& game) {
    drop_movetext(game);
    game.error = "line " + std::to_string(line_) + ": a NUL byte: the game is not text";
    while (window_.at_nul()) window_.pass_nul();
    // Tags right after the byte are its game's, as are those of the lines that follow.
    line_start_ = true;
    const bool among_tags = in_tags_ || begins_tags();
    pass_line();
    if (among_tags) {
      while (begins_tags()) pass_line();
    }
    while (bytes_left() && !begins_tags()) pass_line();
  }

  bool bytes_left() { return window_.has(1) || window_.at_nul(); }

  // To the next line, or to the end of the input, past any NUL byte.
  void pass_line() {
    while (bytes_left()) {
      if (window_.at_nul()) {
        window_.pass_nul();
        line_start_ = false;
        continue;
      }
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

  // At a line that begins a game's tags: '[', a tag name, blanks and '"'. Where an unclosed
  // comment or variation ends, and a game that is not text.
  bool begins_tags() {
    if (!line_start_ || !window_.has(1) || window_.at(0) != '[') return false;
    std::size_t ahead = 1;
    while (within_line(ahead) && is_name(window_.at(ahead))) ++ahead;
    if (ahead == 1) return false;
    while (within_line(ahead) && (window_.at(ahead) == ' ' || window_.at(ahead) == '\t')) ++ahead;
    return within_line(ahead) && window_.at(ahead) == '"';
  }

  // A line of one whole tag pair, [Name "value"] and blanks: where a game plainly begins, even
  // inside a comment, which may quote a tag among its words.
  bool begins_tag_line() {
    if (!begins_tags()) return false;
    std::size_t ahead = 1, last = 0;
    for (; within_line(ahead); ++ahead) {
      const char c = window_.at(ahead);
      if (c != ' ' && c != '\t' && c != '\r') last = ahead;
    }
    return last > 1 && window_.at(last) == ']' && window_.at(last - 1) == '"';
  }

  static bool is_name(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

  void read_tag(PgnGame& game) {
    get();  // '['
    skip_space();
    std::string name;
    take_run(name, true, [](char c) { return !is_name(c); });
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
      if (begins_tag_line()) {
        next_game_ = true;
        break;
      }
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
    if (!text.empty() && text.back() == '\r') text.pop_back();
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

  // A token of the variation being read, one blank after the one before.
  void add_to_variation(std::string_view token) {
    if (!keep_) return;
    if (variation_.back() != '(') variation_ += ' ';
    variation_ += token;
  }

  // A note of the main line; within a variation, a part of its text.
  void note(PgnGame& game, PgnNote::Kind kind, std::string_view text) {
    if (depth_ > 0) return add_to_variation(text);
    if (!keep_) return;
    auto& notes = game.moves.empty() ? game.leading_notes : game.moves.back().notes;
    notes.push_back({kind, std::string(text)});
  }

  // What was read before the first tag comes before the tags, not before the first move.
  static void take_prelude(PgnGame& game) {
    game.prelude = std::move(game.leading_notes);
    game.leading_notes.clear();
  }

  void note_comment(PgnGame& game, const std::string& text) {
    if (!keep_) return;
    if (depth_ > 0) {
      // A ';' comment's '}' would close it early.
      std::string braced = "{" + text + "}";
      std::replace(braced.begin() + 1, braced.end() - 1, '}', ')');
      return add_to_variation(braced);
    }
    note(game, PgnNote::Kind::comment, text);
  }

  void open_variation() {
    get();
    if (depth_ == 0) {
      variation_line_ = line_;
      variation_.clear();
      if (keep_) variation_ = "(";
    } else {
      add_to_variation("(");
    }
    ++depth_;
  }

  void close_variation(PgnGame& game) {
    get();
    if (depth_ == 0) {
      fail(game, "')' without '('");
      return;
    }
    if (keep_) variation_ += ')';
    if (--depth_ == 0) note(game, PgnNote::Kind::variation, variation_);
  }

  void read_game(PgnGame& game) {
    bool tags_done = false;
    depth_ = 0;
    in_tags_ = next_game_ = false;
    for (;;) {
      skip_space();
      if (at_end() || next_game_) break;
      const char c = peek();
      if (c == '[') {
        // An unclosed variation ends where a game's tags begin, and at nothing else.
        if (depth_ > 0 && !begins_tags()) {
          get();
          fail(game, "unexpected '['");
          continue;
        }
        if (tags_done) break;  // the next game begins: this one had no result
        if (game.tags.empty()) take_prelude(game);
        in_tags_ = true;
        substance_ = true;
        read_tag(game);
        continue;
      }
      if (c == '{') {
        note_comment(game, read_brace_comment(game));
        continue;
      }
      if (c == ';') {
        note_comment(game, read_line_comment());
        continue;
      }
      tags_done = true;
      in_tags_ = false;
      substance_ = true;
      if (c == '(') {
        open_variation();
      } else if (c == ')') {
        close_variation(game);
      } else if (c == '$') {
        std::string nag(1, get());
        while (is_digit(peek())) keep(nag, get());
        note(game, PgnNote::Kind::nag, nag);
      } else if (c == '*') {
        get();
        if (depth_ == 0) {
          game.result = "*";
          break;
        }
        add_to_variation("*");
      } else if (c == '"' || c == ']' || c == '}') {
        get();
        fail(game, std::string("unexpected '") + c + "'");
      } else if (read_move_token(game)) {
        break;
      }
    }
    if (depth_ > 0) {
      fail(game, "the variation opened at line " + std::to_string(variation_line_) +
                     " is not closed with ')'");
      // What was read of it is kept, as written.
      depth_ = 0;
      note(game, PgnNote::Kind::variation, variation_);
    }
  }

  // True when the token ends the game.
  bool read_move_token(PgnGame& game) {
    const int line = line_;
    const std::string token = read_token();
    if (depth_ > 0) {
      add_to_variation(token);
      return false;
    }
    if (chess::is_termination_marker(token)) {
      game.result = token;
      return true;
    }
    const std::string_view move = without_move_number(token);
    if (move.empty() || move == "e.p." || move == "ep") return false;
    if (only_marks(move)) {
      note(game, PgnNote::Kind::nag, move);
    } else if (keep_) {
      game.moves.push_back({std::string(move), line, {}});
    }
    return false;
  }

  Window window_;
  std::int64_t from_;  // where in the input the source begins
  int line_;
  bool line_start_ = true;
  bool started_;
  int count_;
  bool in_game_ = false, over_ = false;
  bool substance_ = false;  // the game read so far holds more than comments
  std::size_t game_bytes_ = 0;
  bool keep_ = true;  // false while skip() passes a game
  // Of the game being read:
  bool in_tags_ = false;    // among its tags, its movetext not begun
  bool next_game_ = false;  // an unclosed comment ran to the next game's tags
  int depth_ = 0, variation_line_ = 0;
  std::string variation_;  // the top-level variation so far, as movetext
  PgnGame scratch_;
};

namespace {

std::vector<std::string> comments_among(const std::vector<PgnNote>& notes) {
  std::vector<std::string> comments;
  for (const PgnNote& note : notes) {
    if (note.kind != PgnNote::Kind::comment) continue;
    std::string text = platform::trimmed(note.text, platform::c_locale_spaces);
    if (!text.empty()) comments.push_back(std::move(text));
  }
  return comments;
}

}  // namespace

std::vector<std::string> PgnMove::comments() const {
  return comments_among(notes);
}

std::vector<std::string> PgnGame::leading_comments() const {
  return comments_among(leading_notes);
}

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
