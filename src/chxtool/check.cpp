// chxtool check: each game file replayed to its end, with what the replay screen cannot tell.
#include <iostream>

#include "chess/legality.h"
#include "chxtool/commands.h"
#include "chxtool/escape.h"
#include "chxtool/replay.h"
#include "chxtool/stages.h"
#include "chxtool/workers.h"
#include "display/gfx.h"
#include "platform/files.h"

namespace boardvue::chxtool {

using chess::Colour;
using chess::Position;

namespace {

bool is_edge_null(const Replay& r, std::size_t i) {
  const DecodedMove& m = r.moves[i];
  if (!m.null_move()) return false;
  if (i == 0 && m.side == 'W') return true;  // a game that Black begins
  for (std::size_t k = i; k < r.moves.size(); ++k) {
    if (!r.moves[k].null_move()) return false;
  }
  return true;  // the last move line has no move for Black
}

// Most files need no line numbers: the file is read for them only when one is printed.
void need_file_lines(Replay& r, const std::string& name) {
  if (r.lines.file_line.empty()) add_file_lines(r, name);
}

// Whether every decoded move is legal, the position carried from move to move: then there
// is nothing to warn of. A legal move leaves the replay's board as it leaves the chess
// model's, so the boards the replay took are needed only once a move is not legal.
bool replays_legally(const Replay& r) {
  Position p = starting_position(r);
  Position after;
  for (std::size_t i = 0; i < r.moves.size(); ++i) {
    const DecodedMove& m = r.moves[i];
    p.side_to_move = m.side == 'W' ? Colour::white : Colour::black;
    chess::Move legal;
    if (is_edge_null(r, i)) {
      p.side_to_move = chess::opposite(p.side_to_move);
      continue;
    }
    if (m.null_move() || !legal_move_for(p, m, legal, after)) return false;
    p = after;
  }
  return true;
}

// Warnings for the decoded moves that chess does not allow. The board is taken from the
// replay before every move, so one illegal move does not hide what follows it.
void warn_illegal_moves(const std::string& name, Replay& r) {
  Position p = starting_position(r);
  Position after;
  for (std::size_t i = 0; i < r.moves.size(); ++i) {
    const DecodedMove& m = r.moves[i];
    p.side_to_move = m.side == 'W' ? Colour::white : Colour::black;
    p.set_placement(m.board);
    const Colour mover = p.side_to_move;
    chess::Move legal;
    if (is_edge_null(r, i)) {
      p.side_to_move = chess::opposite(mover);
      continue;
    }
    if (!m.null_move() && legal_move_for(p, m, legal, after)) {
      p = after;
      continue;
    }
    const chess::Move made = m.move();
    need_file_lines(r, name);
    out_line(name + ":" + std::to_string(m.file_line) +
             ": warning: " + (m.side == 'W' ? "White" : "Black") + "'s " + long_form(m) +
             " is not legal: " + chess::why_illegal(p, made));
    if (made.is_castle()) {
      p.lose_castling_rights(chess::Sq(4, mover == Colour::white ? 0 : 7));
    } else {
      p.lose_castling_rights(made.from);
      p.lose_castling_rights(made.to);
    }
    p.en_passant = chess::Sq();
    p.side_to_move = chess::opposite(mover);
  }
}

// A file as the check replays it first, without the boards; `text` is the file as read ahead.
Replay first_replay(const std::string& name, std::string text) {
  ReplayOptions options;
  options.file_lines = FileLines::later;
  options.boards = false;
  options.read = &text;
  return replay_game_file(name, options);
}

struct Checked {
  const std::string* name = nullptr;
  Replay replay;
};

// One line for the file, after its warnings; false when it does not replay to its end. A game
// with a move to warn of is replayed again with the boards, by the stage that replays.
bool report(const std::string& name, Replay& r, Stages<Checked>& stages) {
  if (r.status == Replay::Status::missing) {
    out_line(name + ": error: cannot read the file");
    return false;
  }
  if (const std::string lost = lost_lines_warning(r); !lost.empty()) {
    out_line(name + ": warning: " + lost);
  }
  if (!replays_legally(r)) {
    ReplayOptions options;
    options.file_lines = FileLines::later;
    if (!r.text.empty()) options.text = &r.text;
    Replay with_boards;
    stages.run_by_first([&] { with_boards = replay_game_file(name, options); });
    warn_illegal_moves(name, with_boards);
  }
  if (r.status == Replay::Status::ok) {
    out_line(name + ": ok, " + std::to_string(r.half_moves()) + " half-moves");
    return true;
  }
  need_file_lines(r, name);
  out_line(name + ":" + std::to_string(r.error_line) + ": error " + std::to_string(r.error_code) +
           ": " + error_meaning(r.error_code));
  return false;
}

}  // namespace

int run_check(const Arguments& args) {
  gfx_set_drawing(false);  // only the moves matter here
  if (args.files.empty()) {
    std::cerr << "chxtool check: name at least one game file (see chxtool check --help)\n";
    return exit_usage;
  }
  Tally tally("file", "ok", "failed");
  const auto check_files = [&](std::size_t first, std::size_t last, const InputDone& done) {
    std::vector<std::string> some;
    const std::vector<std::string>& names = chunk_of(args.files, first, last, some);
    Stages<Checked> stages;
    stages.start([&](Checked& c) { done(report(*c.name, c.replay, stages), ""); });
    platform::ReadAhead files(names, whole_file_limit);
    for (const std::string& name : names) {
      stages.hand_over({&name, first_replay(name, files.next())});
    }
  };
  run_in_workers("check", args.files, args.jobs > 0 ? args.jobs : cores_available(), check_files,
                 [&](std::size_t, int ok, std::string_view) { tally.count(ok == 1); });
  tally.finish();
  return tally.all_good() ? exit_ok : exit_failed;
}

}  // namespace boardvue::chxtool
