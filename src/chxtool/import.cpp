#include "chxtool/import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <utility>

#include "chess/fen.h"
#include "chess/legality.h"
#include "chess/movegen.h"
#include "chess/san.h"
#include "chxtool/carried.h"
#include "chxtool/commands.h"
#include "chxtool/replay.h"
#include "chxtool/words.h"
#include "display/gfx.h"
#include "platform/files.h"

namespace boardvue::chxtool {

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
  std::istringstream words(text);
  std::string word, line;
  while (words >> word) {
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
std::string move_line(int number, const std::string& white, const std::string& black) {
  const std::string words = black.empty() ? white : white + " " + black;
  const std::string n = std::to_string(number);
  for (const std::string& line : {n + ". " + words, n + " " + words, n + " " + without(words, '+'),
                                  n + " " + without(without(words, '+'), 'x')}) {
    if (line.size() <= short_line_limit) return line;
  }
  return n + " " + without(without(words, '+'), 'x');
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
    return out_;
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

  void finish(const std::string& stop) {
    if (!stop.empty()) {
      if (pairs_.empty()) pairs_.push_back({position_.fullmove_number, "K", "", {}});
      if (pairs_.size() == 1 && pairs_[0].white == "K" && out_.entries.empty()) {
        Position white_to_move = position_;
        white_to_move.side_to_move = Colour::white;
        out_.entries.push_back(model_.write_null(white_to_move).entry);
      }
      pairs_.back().comments.push_back(stop);
    }
    const std::string r = result();
    bool result_written = false;
    if (!pairs_.empty() && pairs_.back().black.empty()) {
      // The replay plays Black's missing move as the king standing still; a result other
      // than 0-1 (a castling to the decoder) may stand in its place.
      out_.entries.push_back(model_.write_null(position_).entry);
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

// Replays the file as written and compares what the decoder records with what it should;
// the text written is replayed, not read back, and no board is kept.
std::string replay_differs(const std::string& path, const ComposedGame& game) {
  ReplayOptions options;
  options.file_lines = FileLines::later;
  options.boards = false;
  options.text = &game.text;
  Replay r = replay_game_file(path, options);
  if (r.status != Replay::Status::ok) {
    add_file_lines(r, path);
    return "the replay stops at line " + std::to_string(r.error_line) + " with error " +
           std::to_string(r.error_code) + " (" + error_meaning(r.error_code) + ")";
  }
  for (std::size_t i = 0; i < game.entries.size() || i < r.moves.size(); ++i) {
    const std::string want = i < game.entries.size() ? game.entries[i] : "nothing";
    const std::string got = i < r.moves.size() ? r.moves[i].entry : "nothing";
    if (want != got) return "the replay records '" + got + "' where '" + want + "' was meant";
  }
  return "";
}

// What a source gives, also copied into an unlinked temporary file in $TMPDIR or /tmp, made
// when the first bytes come.
class CopyingSource : public ByteSource {
 public:
  explicit CopyingSource(ByteSource& from) : from_(from) {}
  ~CopyingSource() override {
    if (fd_ >= 0) ::close(fd_);
  }
  CopyingSource(const CopyingSource&) = delete;
  CopyingSource& operator=(const CopyingSource&) = delete;

  long read(char* into, std::size_t size) override {
    const long got = from_.read(into, size);
    if (got > 0 && !copy(into, static_cast<std::size_t>(got))) return -1;
    return got;
  }
  int fd() const { return fd_; }
  const std::string& problem() const { return problem_; }  // why the copy could not be made

 private:
  bool copy(const char* bytes, std::size_t size) {
    if (fd_ < 0 && !make()) return false;
    while (size > 0) {
      const ssize_t put = ::write(fd_, bytes, size);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return failed("cannot write a temporary copy in " + dir_);
      bytes += put;
      size -= static_cast<std::size_t>(put);
    }
    return true;
  }

  bool make() {
    const char* tmp = std::getenv("TMPDIR");
    dir_ = tmp && *tmp ? tmp : "/tmp";
    std::string name = dir_ + "/chxtool-XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return failed("cannot make a temporary copy in " + dir_);
    ::unlink(name.c_str());
    return true;
  }

  bool failed(const std::string& what) {
    const int error = errno;
    problem_ = what + ": " + std::strerror(error);
    errno = error;
    return false;
  }

  ByteSource& from_;
  int fd_ = -1;
  std::string dir_, problem_;
};

// The PGN input, read twice: first to count its games (the names take the digits of the
// count), then to import them. A regular file is read again from where it began; anything
// else (standard input from a pipe or a terminal, a device) is copied while it is counted, and
// the copy is read the second time.
class Input {
 public:
  explicit Input(int fd) : fd_(fd), file_(fd), copy_(file_), again_(-1) {
    struct stat s;
    start_ = ::fstat(fd, &s) == 0 && S_ISREG(s.st_mode) ? ::lseek(fd, 0, SEEK_CUR) : -1;
  }
  ~Input() {
    if (fd_ != STDIN_FILENO) ::close(fd_);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  ByteSource& first() { return start_ >= 0 ? static_cast<ByteSource&>(file_) : copy_; }
  const std::string& problem() const { return copy_.problem(); }
  // Back to the start for the second reading: "", or why it cannot.
  std::string rewind() {
    const int fd = start_ >= 0 ? fd_ : copy_.fd();
    if (::lseek(fd, start_ >= 0 ? start_ : 0, SEEK_SET) < 0) return std::strerror(errno);
    again_ = FdSource(fd);
    return "";
  }
  ByteSource& second() { return again_; }

 private:
  int fd_;
  FdSource file_;
  CopyingSource copy_;
  FdSource again_;
  off_t start_;
};

// The input open for reading ("-" is standard input), or why it cannot be.
std::string open_input(const std::string& path, int& fd) {
  fd = path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return fd < 0 ? std::strerror(errno) : "";
}

// Why a reader stopped before the end of its input, or "".
std::string stopped_early(const PgnReader& reader) {
  switch (reader.end()) {
    case PgnReader::End::not_text:
      return "a NUL byte at line " + std::to_string(reader.line()) + ": it is not a text file";
    case PgnReader::End::unreadable:
      return std::strerror(reader.error());
    case PgnReader::End::input:
      break;
  }
  return "";
}

// How many games the first reading finds, and why it could not read them all, if so.
int count_games(Input& input, std::string& why) {
  PgnReader reader(input.first());
  int count = 0;
  while (reader.skip()) count += count < INT_MAX ? 1 : 0;
  why = input.problem().empty() ? stopped_early(reader) : input.problem();
  return count;
}

std::string game_name(const PgnGame& g) {
  const std::string white = known(g.tag("White")) ? g.tag("White") : "?";
  const std::string black = known(g.tag("Black")) ? g.tag("Black") : "?";
  return "game " + std::to_string(g.number) + " (" + white + " - " + black + ")";
}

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

// The stem of the game files' names: --as, else the PGN file's.
std::string names_stem(const std::string& source, const Arguments& args) {
  if (args.stem.empty()) return pgn_stem(source);
  return stem_of(args.stem);
}

}  // namespace

bool import_game(const std::string& source, const PgnGame& game, int count, const Arguments& args,
                 OutputFolder& folder) {
  const auto report = [&](const std::string& what) {
    // In one piece: standard error writes at once what it is given, and an archive may
    // refuse a million games.
    std::cerr << source + ": " + game_name(game) + ": " + what + "\n";
    return false;
  };
  const std::string base = numbered_file_base(names_stem(source, args), game.number, count);
  if (base.empty()) return report("not written: one import names at most 9,999,999 games");
  const ComposedGame composed = compose_game_file(game, args.partial);
  if (!composed.ok && !composed.partial) return report(composed.problem);
  const std::string name = base + ".chx";
  const std::string path = folder.path_for(name);
  if (!args.force && folder.exists(name)) {
    return report(path + " exists (--force replaces it; --as STEM names the games otherwise)");
  }
  // The file is replayed before it takes the place of anything: what does not replay as
  // meant is never written.
  platform::ReplacingFile file;
  if (!file.open(path) || !file.write(composed.text.data(), composed.text.size())) {
    return report("cannot write " + path + ": " + std::strerror(file.error()));
  }
  const std::string differs = replay_differs(file.temporary(), composed);
  if (!differs.empty()) return report("not written: " + differs);
  if (!file.commit()) return report("cannot write " + path + ": " + std::strerror(file.error()));
  folder.wrote(name, source);
  std::cout << path << ": " << composed.half_moves << " half-moves\n";
  if (composed.partial) return report(composed.problem + "; written in part to " + path);
  return true;
}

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
  const std::string stem = stem_of(std::filesystem::path(pgn_path).stem().string());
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

namespace {

int usage_error(const std::string& what) {
  std::cerr << "chxtool import: " << what << " (see chxtool import --help)\n";
  return exit_usage;
}

int unreadable(const std::string& source, const std::string& why) {
  std::cerr << "chxtool import: cannot read " << source << ": " << why << "\n";
  return exit_failed;
}

// The second reading: the `count` games the first one found, written in turn.
int import_games(const std::string& source, Input& input, int count, const Arguments& args) {
  OutputFolder folder(args.out);
  if (!folder.error().empty()) {
    std::cerr << "chxtool import: cannot write to " << folder.error() << "\n";
    return exit_failed;
  }
  if (const std::string why = input.rewind(); !why.empty()) return unreadable(source, why);
  gfx_set_drawing(false);  // the replay that checks each file needs no pictures
  PgnReader reader(input.second());
  Tally tally("game", "written", "refused");
  int done = 0;
  for (PgnGame game; done < count && reader.next(game); ++done) {
    tally.count(import_game(source, game, count, args, folder));
  }
  tally.finish();
  if (done < count) {
    const std::string why = stopped_early(reader);
    return unreadable(source, why.empty() ? "it changed while it was read" : why);
  }
  return tally.all_good() ? exit_ok : exit_failed;
}

}  // namespace

int run_import(const Arguments& args) {
  if (args.files.size() != 1) return usage_error("name one PGN file");
  const std::string& stem = args.stem;
  if (!stem.empty() && !stem_problem(stem, 1).empty()) {
    return usage_error("--as " + stem + ": " + stem_problem(stem, 1));
  }
  const std::string& source = args.files.front();
  int fd = -1;
  if (const std::string why = open_input(source, fd); !why.empty()) return unreadable(source, why);
  Input input(fd);
  std::string why;
  const int count = count_games(input, why);
  if (!why.empty()) return unreadable(source, why);
  if (count == 0) {
    std::cerr << source << ": no game in it\n";
    return exit_failed;
  }
  if (!stem.empty() && !stem_problem(stem, count).empty()) {
    return usage_error("--as " + stem + ": " + stem_problem(stem, count));
  }
  return import_games(source, input, count, args);
}

}  // namespace boardvue::chxtool
