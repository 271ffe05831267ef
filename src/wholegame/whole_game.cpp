#include "wholegame/whole_game.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "chess/fen.h"
#include "chess/movegen.h"
#include "chess/result.h"
#include "chess/san.h"
#include "display/gfx.h"
#include "gamefile/loader.h"
#include "gamefile/setup_records.h"
#include "pgn/carried.h"
#include "pgn/compose.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/trimmed.h"
#include "position/board.h"
#include "position/decoder.h"
#include "position/move_line.h"
#include "replay/key_loop.h"
#include "replay/saved_state.h"
#include "replay/stepping.h"
#include "wholegame/carried_game.h"
#include "wholegame/file_text.h"
#include "wholegame/replayed_moves.h"

namespace boardvue::wholegame {

using chess::Colour;
using chess::Position;
using pgn::PgnNote;

namespace {

// More steps than a game's lines can give.
constexpr int step_limit = 1000;

// What one forward step from the start did.
struct RunStep {
  enum class Kind { move, comment, failed };
  Kind kind = Kind::move;
  DecodedMove move;  // a move step's
  int game_line = 0;
  int entry = -1;  // the played entry it appended
  Position board;  // the decoder's pieces after it
};

// The replay run ahead from its start, and what the loader left for it.
struct RunAhead {
  bool setup = false;
  Position pieces;  // at the start
  std::vector<RunStep> steps;
  bool stopped = false;
  std::vector<std::string> game_lines;  // as stored
  std::vector<std::int64_t> reads;      // game line -> read of the file (0: the loader's own)
  std::int64_t title_read = 0;
  int last_move_line = 0;
};

RunAhead run_ahead() {
  RunAhead r;
  SavedReplay saved;
  saved.save();
  gfx_set_drawing(false);
  r.setup = setup_state != 'n';
  read_board(board, r.pieces);
  const int stored = std::max(0, std::min<int>(line_count + 1, game_lines_size));
  for (int i = 0; i < stored; ++i) {
    r.game_lines.emplace_back(game_lines[i], strnlen(game_lines[i], sizeof(GameLine)));
  }
  r.reads.assign(game_line_read, game_line_read + stored);
  r.title_read = title_read;
  r.last_move_line = last_move_line;
  for (int n = 0; n < step_limit; ++n) {
    RunStep s;
    s.move.side = side_to_move;
    s.game_line = side_to_move == 'W' ? current_line + 1 : current_line;
    const std::int16_t before = played_count;
    step_forward();
    if (replay_stop == 'y') break;
    read_board(board, s.board);
    if (error_flag == 'y') {
      s.kind = RunStep::Kind::failed;
      r.steps.push_back(std::move(s));
      r.stopped = true;
      break;
    }
    if (played_count > before) {
      s.entry = before;
      const char* text = played_moves[before].text;
      if (text[0] == '*') {
        s.kind = RunStep::Kind::comment;
        s.game_line = current_line;
      } else {
        s.move.set_entry(text);
        s.move.game_line = s.game_line;
      }
    } else {
      s.kind = RunStep::Kind::comment;  // a step that records nothing shows no move
      s.game_line = current_line;
    }
    r.steps.push_back(std::move(s));
  }
  saved.restore();
  return r;
}

// What the file holds besides what the loader kept: its carried records, the whole text of
// its comment lines, its title.
struct FileText {
  std::vector<pgn::CarriedRecord> carried;
  std::vector<std::string> raw;  // game line -> the text read for it (comment lines only)
  std::string title;
};

FileText read_file_text(const RunAhead& r, const std::string_view* content) {
  FileText f;
  f.raw.assign(r.game_lines.size(), "");
  std::map<std::int64_t, std::size_t> wanted;  // read -> game line
  for (std::size_t i = 0; i < r.reads.size(); ++i) {
    if (r.reads[i] != 0 && r.game_lines[i].starts_with('*')) wanted[r.reads[i]] = i;
  }
  platform::TextReader reader;
  if (content != nullptr) {
    reader.open_text(*content);
  } else if (!(load_exact_path == 'y' ? reader.open_exact(load_name)
                                      : platform::open_game_file(reader, load_name))) {
    return f;
  }
  std::string title_line;
  f.carried = pgn::read_carried(reader, r.reads, nullptr, [&](std::int64_t read, auto text) {
    if (read == r.title_read) title_line = text;
    const auto at = wanted.find(read);
    if (at == wanted.end()) return;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    f.raw[at->second] = line_as_utf8(text);
  });
  if (r.title_read != 0) f.title = title_text(title_line.c_str());
  return f;
}

// The notes a carried movetext holds, read as what follows a move: the marks glued to the
// move first, as a NAG of their own.
std::vector<PgnNote> parse_notes(const std::string& movetext) {
  // The PGN reader reads notes only after a move: a king's move of its own holds them, the
  // marks glued to the text after its three letters.
  const std::vector<pgn::PgnGame> games = pgn::read_pgn("Ka1" + movetext + "\n*\n");
  if (games.size() != 1 || !games[0].error.empty() || games[0].moves.size() != 1) return {};
  const pgn::PgnMove& holder = games[0].moves[0];
  std::vector<PgnNote> notes;
  if (holder.text.size() > 3) notes.push_back({PgnNote::Kind::nag, holder.text.substr(3)});
  notes.insert(notes.end(), holder.notes.begin(), holder.notes.end());
  return notes;
}

bool is_comment_line(const RunAhead& r, const FileText& f, std::size_t line) {
  return line < r.game_lines.size() && r.reads[line] != 0 && r.game_lines[line].starts_with('*') &&
         !f.raw[line].empty();
}

// A comment line after the moves that gives the result, as import writes one.
bool is_result_line(const RunAhead& r, const FileText& f, std::size_t line) {
  return static_cast<int>(line) > r.last_move_line && chess::is_result(comment_text(f.raw[line]));
}

class Builder {
 public:
  Builder(const RunAhead& r, const FileText& f) : r_(r), f_(f) {}

  WholeGame build() {
    read_records();
    play_moves();
    find_owners();
    place_comments();
    find_result();
    find_unreached();
    return std::move(g_);
  }

 private:
  // Where a counted move's notes went: the main-line move that owns them (-1: the leading
  // notes) and the first of them.
  struct NoteSpan {
    int owner = -1;
    std::size_t first = 0, count = 0;
    int game_line = 0;
  };

  void read_records() {
    // Two moves a game line at the most.
    carried_ = read_carried_game(f_.carried, 2 * static_cast<std::size_t>(game_lines_size));
    g_.tags = carried_.tags;
    whole_ = carried_.whole;
    if (!g_.tags.empty()) return;
    const TitleTags t = tags_from_title(f_.title);
    for (const auto& [name, value] :
         {std::pair{"Event", t.event}, {"Date", t.date}, {"White", t.white}, {"Black", t.black}}) {
      if (value != "?" && value != "????.??.??") g_.tags.emplace_back(name, value);
    }
  }

  std::vector<PgnNote>& notes_of(int move) {
    return move < 0 ? g_.leading : g_.moves[static_cast<std::size_t>(move)].notes;
  }

  // The carried notes of counted move `n` (0: before the first), after the main-line move
  // `owner`.
  void take_notes(int n, int owner, int game_line) {
    NoteSpan span{owner, notes_of(owner).size(), 0, game_line};
    if (whole_ && static_cast<std::size_t>(n) < carried_.movetext.size()) {
      std::vector<PgnNote> notes = parse_notes(carried_.movetext[static_cast<std::size_t>(n)]);
      span.count = notes.size();
      std::vector<PgnNote>& into = notes_of(owner);
      into.insert(into.end(), notes.begin(), notes.end());
    }
    spans_.push_back(span);
  }

  bool plays_missing_move(const DecodedMove& m) const {
    const auto line = static_cast<std::size_t>(m.game_line);
    return wholegame::plays_missing_move(m, line < r_.game_lines.size() ? r_.game_lines[line] : "");
  }

  void play_moves() {
    std::vector<DecodedMove> decoded;
    std::size_t played = 0;       // moves other than null moves
    std::size_t last_played = 0;  // run steps to the last of them
    for (std::size_t i = 0; i < r_.steps.size(); ++i) {
      const RunStep& s = r_.steps[i];
      if (s.kind != RunStep::Kind::move) continue;
      decoded.push_back(s.move);
      if (s.move.null_move()) continue;
      ++played;
      last_played = i + 1;
    }
    const std::size_t first_line =
        decoded.empty() ? 0 : static_cast<std::size_t>(decoded.front().game_line);
    const int first_number =
        first_line < r_.game_lines.size() ? first_line_number(r_.game_lines[first_line]) : 1;
    Position p = starting_position(r_.setup, r_.pieces, decoded, first_number);
    if (const auto carried = carried_start(carried_, p, played > 0)) p = *carried;
    take_notes(0, -1, 0);
    g_.steps.push_back({-1, -1, chess::to_fen(p)});
    int last = -1;  // the main-line move played last
    int counted = 0;
    bool first = true;
    for (std::size_t i = 0; i < r_.steps.size(); ++i) {
      const RunStep& s = r_.steps[i];
      const int step = static_cast<int>(i) + 1;
      if (s.kind != RunStep::Kind::move) {
        if (s.kind == RunStep::Kind::comment) comment_steps_.push_back(i);
        g_.steps.push_back({last, -1, chess::to_fen(p)});
        continue;
      }
      const DecodedMove& m = s.move;
      const bool opening_null = first && p.side_to_move == Colour::black;
      first = false;
      if (m.null_move()) {
        // Black's missing last move leaves the position as White's move left it.
        const bool missing_last = i >= last_played && plays_missing_move(m);
        if ((m.side == 'W') == (p.side_to_move == Colour::white) && !missing_last) {
          p.play(null_move());
        }
        if (!opening_null && !plays_missing_move(m)) take_notes(++counted, last, m.game_line);
        g_.steps.push_back({last, -1, chess::to_fen(p)});
        continue;
      }
      GameMove move;
      move.number = p.fullmove_number;
      move.white = m.side == 'W';
      move.step = step;
      chess::Move legal;
      Position after;
      if (legal_move_for(p, m, legal, after)) {
        move.san = chess::to_san(p, legal);
        p = after;
      } else {
        // Played as the decoder played it, the rules aside.
        move.san = long_form(m);
        p.set_placement(s.board);
        p.side_to_move = m.side == 'W' ? Colour::black : Colour::white;
        p.en_passant = chess::Sq();
        if (m.side == 'B') ++p.fullmove_number;
      }
      g_.moves.push_back(std::move(move));
      last = static_cast<int>(g_.moves.size()) - 1;
      take_notes(++counted, last, m.game_line);
      g_.steps.push_back({last, -1, chess::to_fen(p)});
    }
    final_ = p;
    g_.stopped = r_.stopped;
  }

  static chess::Move null_move() {
    return {chess::Sq(), chess::Sq(), chess::PieceType::none, chess::MoveKind::null_move};
  }

  // The main-line move played before a game line: the owner of what the line shows.
  int owner_before(int line) const {
    if (line < 0 || owners_.empty()) return -1;
    return owners_[std::min<std::size_t>(static_cast<std::size_t>(line), owners_.size() - 1)];
  }

  // For each game line, the main-line move played on it or before it.
  void find_owners() {
    owners_.assign(r_.game_lines.size(), -1);
    std::size_t next = 0;
    for (std::size_t line = 0; line < owners_.size(); ++line) {
      if (line > 0) owners_[line] = owners_[line - 1];
      while (next < g_.moves.size() &&
             r_.steps[static_cast<std::size_t>(g_.moves[next].step - 1)].game_line <=
                 static_cast<int>(line)) {
        owners_[line] = static_cast<int>(next++);
      }
    }
  }

  void place_comments() {
    if (whole_) {
      place_carried_comments();
    } else {
      place_file_comments();
    }
  }

  // Import's comment lines: which note each shows, by the rule import writes them with.
  void place_carried_comments() {
    // The comment lines after each move line (0: before the moves), in order.
    std::map<int, std::vector<std::size_t>> after_line;
    int move_line = 0;
    for (std::size_t i = 0; i < r_.steps.size(); ++i) {
      const RunStep& s = r_.steps[i];
      if (s.kind == RunStep::Kind::move) move_line = s.game_line;
      if (s.kind == RunStep::Kind::comment) after_line[move_line].push_back(i);
    }
    for (const auto& [line, steps] : after_line) {
      // The notes of the line's moves, as import gathers them for their pair.
      std::vector<PgnNote> notes;
      std::vector<std::pair<int, int>> where;  // note -> owner, index
      for (const NoteSpan& span : spans_) {
        if (span.game_line != line) continue;
        for (std::size_t k = 0; k < span.count; ++k) {
          notes.push_back(notes_of(span.owner)[span.first + k]);
          where.emplace_back(span.owner, static_cast<int>(span.first + k));
        }
      }
      const std::vector<pgn::ShownLine> shown =
          pgn::shown_note_lines(notes, lines_per_comment(line == 0 ? -1 : 0), steps.size());
      std::size_t k = 0;
      for (std::size_t step : steps) {
        const auto game_line = static_cast<std::size_t>(r_.steps[step].game_line);
        if (!is_comment_line(r_, f_, game_line) || is_result_line(r_, f_, game_line)) continue;
        if (k < shown.size()) {
          const auto [owner, index] = where[shown[k].note];
          place(step, owner, static_cast<std::size_t>(index));
        }
        ++k;
      }
    }
  }

  // A file's own comment lines, or the comments an earlier import carried in their place.
  void place_file_comments() {
    std::map<int, std::vector<std::size_t>> by_owner;  // comment steps by the move before
    for (std::size_t i : comment_steps_) {
      const auto line = static_cast<std::size_t>(r_.steps[i].game_line);
      if (is_comment_line(r_, f_, line) && !is_result_line(r_, f_, line)) {
        by_owner[owner_before(static_cast<int>(line))].push_back(i);
      }
    }
    std::map<int, std::vector<PgnNote>> carried;
    for (const auto& [after, text] : carried_.comments) {
      if (!text.empty()) carried[owner_before(after)].push_back({PgnNote::Kind::comment, text});
    }
    for (const auto& [owner, notes] : carried) {
      std::vector<PgnNote>& into = notes_of(owner);
      into.insert(into.end(), notes.begin(), notes.end());
    }
    for (const auto& [owner, steps] : by_owner) {
      const auto given = carried.find(owner);
      if (given == carried.end()) {
        // Each line its own comment, whole.
        for (std::size_t step : steps) {
          const auto line = static_cast<std::size_t>(r_.steps[step].game_line);
          place(step, owner, notes_of(owner).size());
          notes_of(owner).push_back({PgnNote::Kind::comment, comment_text(f_.raw[line])});
        }
        continue;
      }
      // The lines an earlier import wrote for the comments it carried, by import's rule.
      const std::vector<PgnNote>& notes = given->second;
      const std::size_t first = notes_of(owner).size() - notes.size();
      const std::vector<pgn::ShownLine> shown =
          pgn::shown_note_lines(notes, lines_per_comment(owner), steps.size());
      for (std::size_t k = 0; k < shown.size(); ++k) place(steps[k], owner, first + shown[k].note);
    }
  }

  static std::size_t lines_per_comment(int owner) {
    return owner < 0 ? pgn::leading_comment_lines : pgn::move_comment_lines;
  }

  // The comment step of run step `step` stands on note `index` after `owner`.
  void place(std::size_t step, int owner, std::size_t index) {
    g_.steps[step + 1].move = owner;
    g_.steps[step + 1].comment = static_cast<int>(index);
  }

  void find_result() {
    if (const std::string token = platform::trimmed(carried_.result_token, line_blanks);
        !token.empty()) {
      g_.result = token;
      return;
    }
    const std::string tag = g_.tag("Result");
    if (chess::is_termination_marker(tag)) {
      g_.result = tag;
      return;
    }
    if (g_.stopped) return;
    const int line = r_.last_move_line;
    if (line >= 0 && static_cast<std::size_t>(line) < r_.game_lines.size()) {
      const std::string black = blacks_word(r_.game_lines[static_cast<std::size_t>(line)]);
      if (chess::is_result(black)) {
        g_.result = black;
        return;
      }
    }
    for (std::size_t i = static_cast<std::size_t>(std::max(line + 1, 0)); i < r_.game_lines.size();
         ++i) {
      if (is_comment_line(r_, f_, i) && is_result_line(r_, f_, i)) {
        g_.result = comment_text(f_.raw[i]);
        return;
      }
    }
    if (chess::is_checkmate(final_))
      g_.result = final_.side_to_move == Colour::white ? "0-1" : "1-0";
    if (chess::is_stalemate(final_)) g_.result = "1/2-1/2";
  }

  void find_unreached() {
    if (!r_.stopped || r_.steps.empty()) return;
    for (auto line = static_cast<std::size_t>(std::max(r_.steps.back().game_line, 0));
         line < r_.game_lines.size(); ++line) {
      if (r_.reads[line] == 0) continue;  // the loader's own
      std::string text = is_comment_line(r_, f_, line)
                             ? f_.raw[line]
                             : platform::trimmed(r_.game_lines[line], line_blanks);
      if (!text.empty()) g_.unreached.push_back(std::move(text));
    }
  }

  const RunAhead& r_;
  const FileText& f_;
  WholeGame g_;
  CarriedGame carried_;
  bool whole_ = false;                      // the file carries the whole game: its notes and result
  std::vector<NoteSpan> spans_;             // by counted move
  std::vector<std::size_t> comment_steps_;  // run steps that show a comment line
  std::vector<int> owners_;                 // by game line
  Position final_;
};

}  // namespace

std::string WholeGame::tag(std::string_view name) const {
  for (const auto& [n, value] : tags) {
    if (n == name) return value;
  }
  return "";
}

WholeGame read_whole_game(const std::string_view* content) {
  const RunAhead r = run_ahead();
  const FileText f = read_file_text(r, content);
  WholeGame game = Builder(r, f).build();
  game.step_of_entry.assign(1, 0);
  for (std::size_t i = 0; i < r.steps.size(); ++i) {
    const int entry = r.steps[i].entry;
    if (entry < 0) continue;
    const int last = game.step_of_entry.back();
    game.step_of_entry.resize(static_cast<std::size_t>(entry) + 1, last);
    game.step_of_entry[static_cast<std::size_t>(entry)] = static_cast<int>(i) + 1;
  }
  return game;
}

int shown_step(const WholeGame& game) {
  if (game.step_of_entry.empty()) return 0;
  const int top = std::clamp<int>(played_top, 0, static_cast<int>(game.step_of_entry.size()) - 1);
  const int last = static_cast<int>(game.steps.size()) - 1;
  int step = game.step_of_entry[static_cast<std::size_t>(top)];
  // A failed step records no entry.
  if (error_flag == 'y') step = std::min(step + 1, last);
  return step;
}

}  // namespace boardvue::wholegame
