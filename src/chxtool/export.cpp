// chxtool export: a game file replayed with the program's own decoder, written as PGN.
#include "chxtool/export.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "chess/fen.h"
#include "chess/legality.h"
#include "chess/movegen.h"
#include "chess/result.h"
#include "chess/san.h"
#include "chxtool/commands.h"
#include "chxtool/escape.h"
#include "chxtool/import.h"
#include "chxtool/replay.h"
#include "chxtool/stages.h"
#include "chxtool/workers.h"
#include "display/gfx.h"
#include "pgn/pgn.h"
#include "platform/files.h"
#include "wholegame/carried_game.h"
#include "wholegame/file_text.h"

namespace boardvue::chxtool {

using namespace pgn;

using chess::Colour;
using chess::is_result;
using chess::Position;
using wholegame::comment_text;

namespace {

constexpr std::size_t line_width = 79;

// Movetext, wrapped into lines of at most 79 characters.
class Movetext {
 public:
  void add(const std::string& token) {
    if (!line_.empty() && line_.size() + 1 + token.size() > line_width) {
      text_ += line_ + "\n";
      line_.clear();
    }
    line_ += (line_.empty() ? "" : " ") + token;
  }
  void comment(const std::string& text) {
    if (text.empty()) return;
    add("{" + text + "}");
    after_comment_ = true;
  }
  // Movetext as carried: its words wrapped like the rest, a first word that is not spaced off
  // glued to the move before it; never a line that begins with '%', which readers skip, or
  // with '[', which a tag line may look like.
  void movetext(const std::string& text) {
    std::size_t at = 0;
    if (!text.empty() && text[0] != ' ' && !line_.empty()) {
      at = std::min(text.find(' '), text.size());
      line_.append(text, 0, at);
    }
    for (at = text.find_first_not_of(' ', at); at != std::string::npos;
         at = text.find_first_not_of(' ', at)) {
      const std::size_t end = std::min(text.find(' ', at), text.size());
      const std::string word = text.substr(at, end - at);
      if ((word[0] == '%' || word[0] == '[') && !line_.empty()) {
        line_ += " " + word;
      } else {
        add(word);
      }
      after_comment_ = true;
      at = end;
    }
  }
  void move(const Position& p, const std::string& san) {
    const std::string n = std::to_string(p.fullmove_number);
    if (p.side_to_move == Colour::white) {
      add(n + ". " + san);
    } else {
      add(after_comment_ || first_ ? n + "... " + san : san);
    }
    first_ = after_comment_ = false;
  }
  std::string finish(const std::string& result) {
    add(result);
    return lines();
  }
  std::string lines() const { return text_ + line_ + "\n"; }

 private:
  std::string text_, line_;
  bool first_ = true, after_comment_ = false;
};

// Carried movetext in lines of its own.
std::string wrapped(const std::string& movetext) {
  Movetext text;
  text.movetext(movetext);
  return text.lines();
}

class Exporter {
 public:
  Exporter(const Replay& r, const std::vector<CarriedRecord>& carried)
      : r_(r),
        carried_(wholegame::read_carried_game(carried, r_.moves.size())),
        whole_(carried_.whole) {}

  // The PGN text; `problem` names where the replay stops or goes beyond the rules.
  std::string pgn(std::string& problem) {
    Position p = starting_position(r_);
    const Position start = p;
    // What import would refuse is not exported either.
    if (std::string why; r_.setup && !chess::check_material(start, why)) {
      problem = " the setup cannot start a game: " + why;
      return "";
    }
    std::size_t first = 0, last = r_.moves.size();
    if (p.side_to_move == Colour::black && !r_.moves.empty()) first = 1;
    // The kings standing still at the end; of a file that carries the whole game, only the
    // one the replay plays for Black's missing move, as a null move may be the game's own.
    while (last > first && r_.moves[last - 1].null_move() &&
           (!whole_ || plays_missing_move(r_.moves[last - 1]))) {
      --last;
    }
    if (whole_) text_.movetext(carried_movetext(0));
    for (std::size_t i = first; i < last && problem.empty(); ++i) {
      const DecodedMove& m = r_.moves[i];
      if (!whole_) flush_comments(m.game_line);
      chess::Move legal;
      if (m.null_move() && (m.side == 'W') == (p.side_to_move == Colour::white)) {
        legal = {chess::Sq(), chess::Sq(), chess::PieceType::none, chess::MoveKind::null_move};
      } else if (!legal_move_for(p, m, legal)) {
        problem = illegal(p, m);
        break;
      }
      text_.move(p, chess::to_san(p, legal));
      p.play(legal);
      if (whole_) text_.movetext(carried_movetext(i - first + 1));
    }
    std::string result = "*";
    if (problem.empty() && r_.status == Replay::Status::move_error) {
      problem = "error " + std::to_string(r_.error_code) + ": " + error_meaning(r_.error_code);
      text_.comment("the replay stops here with " + problem);
      problem = std::to_string(r_.error_line) + ": " + problem;
    } else if (problem.empty()) {
      if (!whole_) flush_comments(static_cast<int>(r_.game_lines.size()));
      const std::string& token = carried_.result_token;
      result = whole_ && !token.empty() ? token : final_result(p, last);
    }
    const std::string prelude = carried_.prelude.empty() ? "" : wrapped(carried_.prelude);
    return prelude + tags(start, result) + "\n" + text_.finish(result);
  }

 private:
  std::string illegal(const Position& p, const DecodedMove& m) {
    chess::Position before = p;
    before.side_to_move = m.side == 'W' ? Colour::white : Colour::black;
    std::string why = chess::why_illegal(before, m.move());
    if (why.empty()) why = "it is played out of turn";
    const std::string side = m.side == 'W' ? "White's " : "Black's ";
    text_.comment("the replay goes on with " + side + long_form(m) +
                  ", which is not legal: " + why);
    return std::to_string(m.file_line) + ": " + side + long_form(m) + " is not legal: " + why;
  }

  bool plays_missing_move(const DecodedMove& m) const {
    return wholegame::plays_missing_move(m,
                                         game_line_text(r_, static_cast<std::size_t>(m.game_line)));
  }

  bool is_result_comment(int line) const {
    return line > r_.last_move_line && is_result(comment_text(r_.lines.raw_text[line]));
  }

  // The comments between the last move written and the given game line: the ones the file
  // carries there, or else its comment lines, one comment each.
  void flush_comments(int before) {
    const int from = next_comment_;
    next_comment_ =
        std::max(next_comment_, std::min(before, static_cast<int>(r_.game_lines.size())));
    std::vector<std::string> carried;
    const auto& comments = carried_.comments;
    for (; next_carried_ < comments.size() && comments[next_carried_].first < before;
         ++next_carried_) {
      carried.push_back(comments[next_carried_].second);
    }
    if (!carried.empty()) {
      for (const std::string& text : carried) text_.comment(text);
      return;
    }
    for (int i = from; i < next_comment_; ++i) {
      const bool from_file = r_.lines.file_line[i] != 0 && r_.game_lines[i][0] == '*';
      if (from_file && !is_result_comment(i)) text_.comment(comment_text(r_.lines.raw_text[i]));
    }
  }

  // What the file says (a result for Black's missing last move, or a result comment after the
  // last move), else what the final position says.
  std::string final_result(const Position& p, std::size_t last) const {
    const int line = r_.last_move_line;
    if (last < r_.moves.size() && r_.moves.back().game_line == line) {
      std::string black =
          wholegame::blacks_word(game_line_text(r_, static_cast<std::size_t>(line)));
      if (is_result(black)) return black;
    }
    for (int i = line + 1; i < static_cast<int>(r_.game_lines.size()); ++i) {
      if (r_.lines.file_line[i] != 0 && is_result_comment(i)) {
        return comment_text(r_.lines.raw_text[i]);
      }
    }
    if (chess::is_checkmate(p)) return p.side_to_move == Colour::white ? "0-1" : "1-0";
    if (chess::is_stalemate(p)) return "1/2-1/2";
    return "*";
  }

  std::string tags(const Position& start, const std::string& result) const {
    std::vector<std::pair<std::string, std::string>> tags = carried_.tags;
    if (tags.empty()) tags = title_tags();
    // A file that carries the whole game keeps its Result tag as it stands, unless the replay
    // stopped short of the game's end.
    const bool stopped = r_.status != Replay::Status::ok;
    if (!whole_ || stopped || !has_tag(tags, "Result")) set_tag(tags, "Result", result);
    set_start(tags, start);
    // A title the tags would not give back rides in a tag of its own.
    PgnGame game;
    game.tags = tags;
    if (!r_.lines.title.empty() && game_title(game) != r_.lines.title) {
      set_tag(tags, "GameTitle", r_.lines.title);
    }
    std::string out;
    for (const auto& [name, value] : tags) {
      out += '[';
      out += name;
      out += ' ';
      out += pgn_quote(value);
      out += "]\n";
    }
    return out;
  }

  std::vector<std::pair<std::string, std::string>> title_tags() const {
    const wholegame::TitleTags t = wholegame::tags_from_title(r_.lines.title);
    return {{"Event", t.event}, {"Site", "?"},      {"Date", t.date}, {"Round", "?"},
            {"White", t.white}, {"Black", t.black}, {"Result", "*"}};
  }

  static void set_tag(std::vector<std::pair<std::string, std::string>>& tags,
                      const std::string& name, const std::string& value) {
    for (auto& tag : tags) {
      if (tag.first == name) {
        tag.second = value;
        return;
      }
    }
    tags.emplace_back(name, value);
  }

  static bool has_tag(const std::vector<std::pair<std::string, std::string>>& tags,
                      const std::string& name) {
    return std::any_of(tags.begin(), tags.end(),
                       [&](const auto& tag) { return tag.first == name; });
  }

  std::string carried_movetext(std::size_t move) const {
    return move < carried_.movetext.size() ? carried_.movetext[move] : "";
  }

  static void drop_tag(std::vector<std::pair<std::string, std::string>>& tags,
                       const std::string& name) {
    std::erase_if(tags, [&](const auto& tag) { return tag.first == name; });
  }

  // The FEN the file carries while it gives the pieces the replay starts from (with the
  // castling rights and clocks the game file cannot hold); else the replay's own.
  void set_start(std::vector<std::pair<std::string, std::string>>& tags,
                 const Position& start) const {
    if (wholegame::carried_start(carried_, start, r_.half_moves() > 0)) return;
    drop_tag(tags, "SetUp");
    drop_tag(tags, "FEN");
    if (start == Position::start()) return;
    tags.emplace_back("SetUp", "1");
    tags.emplace_back("FEN", chess::to_fen(start));
  }

  const Replay& r_;
  const wholegame::CarriedGame carried_;
  const bool whole_;  // the file carries the whole game: its notes, result and tags
  Movetext text_;
  int next_comment_ = 0;
  std::size_t next_carried_ = 0;
};

}  // namespace

namespace {

// A game file replayed for its export; `text` is the file as read ahead, or nullptr.
Replay export_replay(const std::string& file, std::string* text) {
  ReplayOptions options;
  options.boards = false;  // the export carries its own position from move to move
  options.read = text;
  return replay_game_file(file, options);
}

// The replayed game file as PGN, to standard output or into the folder; false when it was
// not written whole, the reason on standard error.
bool write_export(const std::string& file, const Replay& r, bool last, const Arguments& args,
                  std::optional<OutputFolder>& folder) {
  if (report_load_failure(file, r)) return false;
  if (const std::string lost = lost_lines_warning(r); !lost.empty()) {
    err_line(file + ": warning: " + lost);
  }
  std::string problem;
  bool cut = false;
  const std::string pgn = export_pgn(r, problem, read_carried(file, r.text, r.lines.read, &cut));
  if (cut) {
    problem += (problem.empty() ? " " : "; ") +
               std::string("it carries more than 2 MiB in >; lines, and the rest is left out");
  }
  if (!problem.empty()) err_line(file + ":" + problem);
  if (pgn.empty()) return false;
  if (args.out.empty()) {
    std::cout << pgn << (last ? "" : "\n");
    return problem.empty();
  }
  const std::string name = std::filesystem::path(file).stem().string() + ".pgn";
  const std::string path = folder->path_for(name);
  const std::string earlier = folder->written_by(name);
  if (!earlier.empty()) {
    err_line(earlier + " and " + file + " would both be written to " + path);
    return false;
  }
  if (!args.force && folder->exists(name)) {
    err_line(path + " exists (--force replaces it)");
    return false;
  }
  if (const std::string why = write_whole_file(path, pgn, args.force); !why.empty()) {
    err_line(why);
    return false;
  }
  folder->wrote(name, file);
  return problem.empty();
}

struct Exported {
  const std::string* file = nullptr;
  Replay replay;
};

}  // namespace

std::string export_pgn(const Replay& r, std::string& problem,
                       const std::vector<CarriedRecord>& carried) {
  return Exporter(r, carried).pgn(problem);
}

int run_export(const Arguments& args) {
  gfx_set_drawing(false);  // only the moves matter here
  if (args.files.empty()) {
    std::cerr << "chxtool export: name at least one game file (see chxtool export --help)\n";
    return exit_usage;
  }
  std::optional<OutputFolder> folder;
  if (!args.out.empty()) {
    folder.emplace(args.out);
    if (!folder->error().empty()) {
      err_line("chxtool export: cannot write to " + folder->error());
      return exit_failed;
    }
  }
  Tally tally("file", "exported", "not exported whole");
  const auto is_last = [&](const std::string& file) { return &file == &args.files.back(); };
  if (folder) {
    // Files written into a folder may be among those named later: each is taken in turn.
    for (const std::string& file : args.files) {
      tally.count(write_export(file, export_replay(file, nullptr), is_last(file), args, folder));
    }
  } else {
    const auto export_files = [&](std::size_t first, std::size_t last, const InputDone& done) {
      std::vector<std::string> some;
      const std::vector<std::string>& files = chunk_of(args.files, first, last, some);
      Stages<Exported> stages;
      stages.start([&](Exported& e) {
        const bool is_last = last == args.files.size() && e.file == &files.back();
        done(write_export(*e.file, e.replay, is_last, args, folder), "");
      });
      platform::ReadAhead texts(files, whole_file_limit);
      for (const std::string& file : files) {
        std::string text = texts.next();
        stages.hand_over({&file, export_replay(file, &text)});
      }
    };
    run_in_workers("export", args.files, args.jobs > 0 ? args.jobs : cores_available(),
                   export_files,
                   [&](std::size_t, int whole, std::string_view) { tally.count(whole == 1); });
  }
  tally.finish();
  return tally.all_good() ? exit_ok : exit_failed;
}

}  // namespace boardvue::chxtool
