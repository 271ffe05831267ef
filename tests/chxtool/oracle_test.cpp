// Nothing in a PGN game is lost on its way through a game file: pgn-extract, an independent
// reader, gives the same text for every game import writes and for what export makes of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "chess/fen.h"
#include "chess/san.h"
#include "pgn/compose.h"
#include "pgn/pgn.h"
#include "tool.h"

namespace boardvue::chxtool::testing {

using namespace boardvue::pgn;
namespace {

namespace fs = std::filesystem;

bool valid_utf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int length = c < 0x80         ? 1
                       : (c >> 5) == 6  ? 2
                       : (c >> 4) == 14 ? 3
                       : (c >> 3) == 30 ? 4
                                        : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (int k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

std::string latin1_to_utf8(const std::string& text) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xc0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3f));
    }
  }
  return out;
}

// pgn-extract reads no ';' comment: the original gives it as the {} comment it means.
std::string braced_line_comments(const std::string& text) {
  std::string out;
  bool in_braces = false, in_line = false, in_tag = false;
  for (char c : text) {
    if (in_line && c == '\n') {
      out += "}\n";
      in_line = false;
      continue;
    }
    if (in_line) {
      out += c == '}' ? ')' : c;
      continue;
    }
    if (!in_braces && !in_tag && c == ';') {
      out += '{';
      in_line = true;
      continue;
    }
    if (!in_tag) in_braces = c == '{' ? true : c == '}' ? false : in_braces;
    if (!in_braces) in_tag = c == '"' ? !in_tag : in_tag;
    out += c;
  }
  if (in_line) out += '}';
  return out;
}

// pgn-extract reads no tag value with a bare quote inside ([White ""Mirage""]): the original
// gives the value with its quotes escaped, as PGN writes them.
std::string escaped_tag_quotes(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(at, end - at);
    at = end;
    const std::size_t open = line.find('"'), close = line.rfind("\"]");
    if (line[0] == '[' && open != std::string::npos && close != std::string::npos && close > open) {
      std::string value;
      for (std::size_t i = open + 1; i < close; ++i) {
        if (line[i] == '\\' && i + 1 < close) {
          value += line.substr(i++, 2);
          continue;
        }
        if (line[i] == '"') value += '\\';
        value += line[i];
      }
      line = line.substr(0, open + 1) + value + line.substr(close);
    }
    out += line;
  }
  return out;
}

// What pgn-extract makes of the games of a text, one text a game.
std::vector<std::string> extracted(const std::string& pgn, const fs::path& dir) {
  const fs::path in = dir / "in.pgn", out = dir / "out.pgn";
  std::ofstream(in, std::ios::binary) << pgn;
  boardvue::testing::run_command(
      {"/usr/games/pgn-extract", "-s", "-w", "1000", in.string(), "-o", out.string()}, "", dir);
  const std::string text = boardvue::testing::read_file(out);
  std::vector<std::string> games;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = text.find("\n[Event ", at + 1);
    if (next == std::string::npos) next = text.size();
    games.push_back(one_blank(text.substr(at, next - at)));
    at = next;
  }
  return games;
}

struct Figure {
  int written = 0;
  int equal = 0;
  int unread = 0;  // of the equal: games pgn-extract reads neither way
};

// The games of a text, one text a game, split without the reader under test: a game begins
// with the first of a run of lines that begin with '[' outside a comment (the first game with
// the text before it).
std::vector<std::string> games_of(const std::string& pgn) {
  std::vector<std::size_t> starts;
  bool previous_tag = false;
  int depth = 0;
  for (std::size_t at = 0; at < pgn.size();) {
    std::size_t end = pgn.find('\n', at);
    end = end == std::string::npos ? pgn.size() : end + 1;
    const std::string_view line(pgn.data() + at, end - at);
    const bool tag = depth == 0 && line[0] == '[';
    if (tag && !previous_tag) starts.push_back(at);
    if (line.find_first_not_of(" \t\r\n") != std::string_view::npos) previous_tag = tag;
    for (char c : line) depth += c == '{' ? 1 : c == '}' && depth > 0 ? -1 : 0;
    at = end;
  }
  std::vector<std::string> games;
  if (starts.empty()) return games;
  starts[0] = 0;
  starts.push_back(pgn.size());
  for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
    games.push_back(pgn.substr(starts[i], starts[i + 1] - starts[i]));
  }
  return games;
}

// What pgn-extract makes of each game; all at once, unless it leaves out a game it cannot
// read, when each is given on its own.
std::vector<std::string> extracted_each(const std::vector<std::string>& games,
                                        const fs::path& dir) {
  std::string all;
  for (const std::string& g : games) all += g + "\n";
  std::vector<std::string> out = extracted(all, dir);
  if (out.size() == games.size()) return out;
  out.clear();
  for (const std::string& g : games) {
    const std::vector<std::string> one = extracted(g, dir);
    out.push_back(one.size() == 1 ? one.front() : "");
  }
  return out;
}

// Imports the archive, exports every game written, and compares each with its original.
Figure compare_archive(const fs::path& pgn) {
  ScratchDir dir;
  const auto imported = chxtool({"import", pgn.string(), "-o", "games"}, dir.path());
  EXPECT_NE(imported.status, 2) << imported.err;
  const std::vector<std::string> games = games_of(boardvue::testing::read_file(pgn));
  const int count = static_cast<int>(games.size());
  // Import names its games by the count it finds: the reader found as many games.
  std::string grouped = std::to_string(count);
  for (std::size_t at = grouped.size(); at > 3; at -= 3) grouped.insert(at - 3, ",");
  EXPECT_NE(imported.err.find(grouped + (count == 1 ? " game:" : " games:")), std::string::npos)
      << pgn << ": " << count << " games split\n"
      << imported.err.substr(imported.err.size() - std::min<std::size_t>(imported.err.size(), 300));
  std::vector<std::string> originals;
  std::string list;
  std::vector<int> numbers;
  for (int n = 1; n <= count; ++n) {
    const fs::path file = dir.path() / "games" / (game_file_base(pgn.string(), n, count) + ".chx");
    if (!fs::exists(file)) continue;
    const std::string& game = games[n - 1];
    const std::string utf8 = valid_utf8(game) ? game : latin1_to_utf8(game);
    originals.push_back(escaped_tag_quotes(braced_line_comments(utf8)));
    list += file.string() + "\n";
    numbers.push_back(n);
  }
  Figure figure;
  figure.written = static_cast<int>(numbers.size());
  if (numbers.empty()) return figure;
  dir.write("list", list);
  const auto exported = chxtool({"export", "--from", "list"}, dir.path());
  EXPECT_EQ(exported.status, 0) << pgn << ": " << exported.err.substr(0, 2000);
  const std::vector<std::string> want = extracted_each(originals, dir.path());
  const std::vector<std::string> got = extracted_each(games_of(exported.out), dir.path());
  EXPECT_EQ(got.size(), numbers.size()) << pgn;
  int shown = 0;
  for (std::size_t i = 0; i < numbers.size() && i < got.size(); ++i) {
    if (want[i] == got[i]) {
      ++figure.equal;
      figure.unread += want[i].empty() ? 1 : 0;
    } else if (shown++ < 3) {
      ADD_FAILURE() << pgn << ": game " << numbers[i] << " differs\nwant: " << want[i]
                    << "\ngot:  " << got[i];
    }
  }
  std::cout << pgn.filename().string() << ": " << figure.equal << " equal / " << figure.written
            << " written (" << figure.unread << " read by pgn-extract neither way)\n";
  return figure;
}

Figure compare_all(const std::vector<fs::path>& archives) {
  Figure total;
  for (const fs::path& pgn : archives) {
    const Figure f = compare_archive(pgn);
    total.written += f.written;
    total.equal += f.equal;
    total.unread += f.unread;
  }
  std::cout << "in all: " << total.equal << " equal / " << total.written << " written ("
            << total.unread << " read by pgn-extract neither way)\n";
  return total;
}

bool have_pgn_extract() {
  return fs::exists("/usr/games/pgn-extract");
}

TEST(PgnExtractAgrees, OnTheFixtures) {
  if (!have_pgn_extract()) GTEST_SKIP() << "pgn-extract is missing (scripts/deps installs it)";
  std::vector<fs::path> archives;
  for (const char* name :
       {"history.pgn", "openings.pgn", "constructed.pgn", "annotations.pgn", "latin1.pgn"}) {
    archives.push_back(fixture(name));
  }
  for (const auto& file : files_in(fixture("annotated"))) {
    if (file.extension() == ".pgn") archives.push_back(file);
  }
  const Figure f = compare_all(archives);
  EXPECT_GE(f.written, 60);
  EXPECT_EQ(f.equal, f.written);
}

TEST(PgnExtractAgrees, OnEco) {
  const fs::path eco = "/usr/share/pgn-extract/eco.pgn";
  if (!have_pgn_extract() || !fs::exists(eco)) GTEST_SKIP() << "pgn-extract is missing";
  const Figure f = compare_all({eco});
  EXPECT_GE(f.written, 2000);
  EXPECT_EQ(f.equal, f.written);
}

TEST(PgnExtractAgrees, OnTheAnnotatedStudies) {
  const char* home = std::getenv("HOME");
  const fs::path studies = fs::path(home ? home : "/") / ".cache/boardvue/annotated";
  if (!have_pgn_extract() || !fs::is_directory(studies)) {
    GTEST_SKIP() << studies << " or pgn-extract is missing (scripts/deps fetches them)";
  }
  const Figure f = compare_all(files_in(studies));
  EXPECT_GE(f.written, 1200);
  EXPECT_EQ(f.equal, f.written);
}

// A site's download: real games with a clock and an evaluation after every move, as one
// archive of the kind chess sites export.
std::string clock_archive() {
  std::vector<PgnGame> games = read_pgn(boardvue::testing::read_file(fixture("history.pgn")));
  for (const PgnGame& g : read_pgn(boardvue::testing::read_file(fixture("openings.pgn")))) {
    games.push_back(g);
  }
  std::string out;
  int number = 0;
  for (const PgnGame& g : games) {
    chess::Position p = chess::Position::start();
    std::string moves;
    int clock[2] = {300, 300};
    for (std::size_t i = 0; i < g.moves.size(); ++i) {
      const chess::SanResult m = chess::parse_san(p, g.moves[i].text);
      if (!m.ok) break;
      const int side = static_cast<int>(i % 2);
      if (side == 0) moves += std::to_string(p.fullmove_number) + ". ";
      if (side == 1 && i > 0) moves += std::to_string(p.fullmove_number) + "... ";
      moves += chess::to_san(p, m.move);
      clock[side] -= static_cast<int>((i * 7 + 3) % 11);
      char notes[64];
      std::snprintf(notes, sizeof notes, " { [%%eval %.2f] [%%clk 0:%02d:%02d] } ",
                    ((static_cast<int>(i) * 37) % 200 - 100) / 100.0, clock[side] / 60,
                    clock[side] % 60);
      moves += notes;
      p.play(m.move);
    }
    ++number;
    out += "[Event \"Rated Blitz game\"]\n[Site \"https://lichess.org/game" +
           std::to_string(number) + "\"]\n[Date \"2024.05.0" + std::to_string(number % 9 + 1) +
           "\"]\n[White \"" + g.tag("White") + "\"]\n[Black \"" + g.tag("Black") +
           "\"]\n[Result \"" + g.result + "\"]\n[UTCDate \"2024.05.01\"]\n[UTCTime \"12:00:0" +
           std::to_string(number % 10) + "\"]\n[WhiteElo \"1850\"]\n[BlackElo \"1795\"]\n" +
           "[TimeControl \"300+0\"]\n[Termination \"Normal\"]\n\n" + moves + g.result + "\n\n";
  }
  return out;
}

TEST(PgnExtractAgrees, OnADownloadWithClocksAndEvaluationsOnEveryMove) {
  if (!have_pgn_extract()) GTEST_SKIP() << "pgn-extract is missing (scripts/deps installs it)";
  ScratchDir dir;
  const fs::path archive = dir.write("blitz.pgn", clock_archive());
  const Figure f = compare_all({archive});
  EXPECT_EQ(f.written, 10);
  EXPECT_EQ(f.equal, f.written);
}

// The clocks and evaluations are for programs: the panel shows no line for them, so each
// forward step plays one half-move.
TEST(ClockComments, ReplayOneStepPerHalfMove) {
  ScratchDir dir;
  dir.write("blitz.pgn", clock_archive());
  const auto imported = chxtool({"import", "blitz.pgn", "-o", "games"}, dir.path());
  ASSERT_EQ(imported.status, 0) << imported.err;
  const std::vector<PgnGame> source = read_pgn(dir.read("blitz.pgn"));
  for (int n : {1, 7}) {
    const fs::path game = dir.path() / "games" / (game_file_base("blitz.pgn", n, 10) + ".chx");
    const std::string text = boardvue::testing::read_file(game);
    EXPECT_EQ(text.find("\n*"), std::string::npos) << text;
    EXPECT_NE(text.find("[%clk 0:"), std::string::npos) << "the clocks ride along";
    const int pairs = static_cast<int>(source[n - 1].moves.size() + 1) / 2;
    // START and the loader's first line, then two steps a move pair, to FINISH.
    expect_finish_after(game, 2 + 2 * pairs);
  }
}

}  // namespace
}  // namespace boardvue::chxtool::testing
