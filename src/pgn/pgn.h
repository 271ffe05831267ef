// Reading PGN: the export format and the looseness of what people and programs write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace boardvue::pgn {

// What the movetext holds between two moves of the main line besides them, in its order.
struct PgnNote {
  enum class Kind { nag, comment, variation };
  Kind kind = Kind::comment;
  // nag: "$14", or "!?" written apart from its move; comment: the text between the braces
  // (of a ';' comment, the rest of its line), untrimmed; variation: the whole variation as
  // movetext, "(" to ")", its tokens one blank apart, its comments in braces, nested ones
  // within it.
  std::string text;
};

struct PgnMove {
  std::string text;  // as written, annotation marks included
  int line = 0;
  std::vector<PgnNote> notes;  // everything after this move and before the next

  // The comments of the main line among the notes, trimmed, the empty ones left out.
  std::vector<std::string> comments() const;
};

struct PgnGame {
  int number = 0;           // 1 for the first game of the file
  int first_line = 0;       // line of the file where the game begins
  std::int64_t offset = 0;  // byte of the input where it begins
  std::vector<std::pair<std::string, std::string>> tags;
  std::vector<PgnNote> leading_notes;  // everything before the first move
  std::vector<PgnNote> prelude;        // comments before the tags, as a file opens
  std::vector<PgnMove> moves;          // the main line only
  std::string result;                  // the termination marker, if any
  std::string error;                   // a syntax error; the game is unusable
  bool latin1 = false;  // its bytes were not UTF-8: read as Latin-1, every text now UTF-8

  // The tag's value, or an empty text when the game has no such tag.
  std::string tag(std::string_view name) const;
  // The comments before the first move, as PgnMove::comments() gives them.
  std::vector<std::string> leading_comments() const;
};

// Where a reader takes its bytes from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes into `into`: how many, 0 at the end, -1 when they cannot be read
  // (errno says why).
  virtual long read(char* into, std::size_t size) = 0;
  // Why read() failed when errno cannot say it (damaged compressed data, say); else "".
  virtual std::string failure() const { return ""; }
};

// The bytes of an open file; the file stays the caller's.
class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  long read(char* into, std::size_t size) override;

 private:
  int fd_;
};

// The bytes of a text, at most `step` at a time.
class TextSource : public ByteSource {
 public:
  explicit TextSource(std::string_view text, std::size_t step = 1 << 16)
      : text_(text), step_(step) {}
  long read(char* into, std::size_t size) override;

 private:
  std::string_view text_;
  std::size_t step_;
};

// The games of a PGN input one at a time, read through a buffer of bounded size, so that
// memory does not grow with the input. A game of more than `game_limit` bytes of text
// (tags and movetext) is given with only its tags and an error, and reading goes on at the
// next line that begins with '['. So is a game that holds a NUL byte, and reading goes on at
// the next line that begins a game's tags. A Ctrl+Z ends the input. A game whose bytes are
// not UTF-8 is read as Latin-1.
class PgnReader {
 public:
  static constexpr std::size_t game_limit = std::size_t{1} << 20;

  enum class End { input, unreadable };

  // Where the source's first byte stands in the input: a reader may begin at a game found
  // before, with its number and line.
  struct Place {
    std::int64_t offset = 0;
    int number = 1;
    int line = 1;
  };

  explicit PgnReader(ByteSource& source) : PgnReader(source, Place{}) {}
  PgnReader(ByteSource& source, const Place& from);
  ~PgnReader();
  PgnReader(const PgnReader&) = delete;
  PgnReader& operator=(const PgnReader&) = delete;

  // The next game, numbered from 1; false when there is none.
  bool next(PgnGame& game);
  // Passes the next game as next() would read it, keeping none of its text: counting the
  // games this way finds as many as next() gives.
  bool skip();
  // Why next() gave no further game: the end of the input, or a read that failed with
  // error().
  End end() const;
  int line() const;
  int error() const;
  // Why the read failed, as a message says it: the source's reason, else errno's.
  std::string error_text() const;

 private:
  class Parser;
  std::unique_ptr<Parser> parser_;
  const ByteSource* source_;
};

// Every game of a PGN text, in order, as a PgnReader gives them.
std::vector<PgnGame> read_pgn(std::string_view text);

// A PGN string value with '"' and '\' escaped.
std::string pgn_quote(std::string_view value);

}  // namespace boardvue::pgn
