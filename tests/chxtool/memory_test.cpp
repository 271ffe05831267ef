// chxtool import's memory does not grow with its input: what one game may take, and the
// names written, but never the games read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tool.h"

namespace boardvue::chxtool::testing {
namespace {

// A sanitized build runs many times slower: a tenth of the input shows the same there.
constexpr std::size_t input_size = BOARDVUE_SANITIZED ? 4'000'000 : 40'000'000;
// What an import may take beyond what it takes for one small game: the program itself, the
// sanitizer's shadow of it above all, grows with the code, not with the input.
constexpr long growth_bound_kib = BOARDVUE_SANITIZED ? 24 * 1024 : 44 * 1024;
// What a decoder holds besides: bzip2's blocks of 900 kB take the most, 3.6 MB.
constexpr long decoder_kib = 4 * 1024;

struct Peak {
  int status = -1;
  long kib = -1;  // the largest resident size the run reached
};

// Runs an import under /usr/bin/time, whose child it is: a child's peak counts the pages of
// the process it was forked from, and time is small where a sanitized test is not. Its
// output goes to out.txt and err.txt in `dir`.
Peak import_peak(const std::string& pgn, const std::filesystem::path& dir) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  // The sanitizer's quarantine of freed memory is its own, not the program's.
  const std::string options = std::string(asan ? asan : "") + ":quarantine_size_mb=0";
  const auto run = boardvue::testing::run_command(
      {"/bin/sh", "-c",
       "exec /usr/bin/time -f %M -o peak.txt '" + std::string(CHXTOOL_EXE) + "' import " + pgn +
           " -o out >out.txt 2>err.txt"},
      "", dir, {{"ASAN_OPTIONS", options}});
  std::ifstream peak(dir / "peak.txt");
  // time says first how the command ended when it did not end with status 0.
  long kib = -1;
  for (std::string line; std::getline(peak, line);) {
    if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
      kib = std::stol(line);
  }
  return {run.status, kib};
}

// Written a piece at a time, never held whole.
void write_long_game(const std::filesystem::path& pgn) {
  const std::string moves = "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 ";
  std::ofstream out(pgn);
  out << "[Event \"Long\"]\n[White \"One\"]\n";
  for (std::size_t size = 0; size < input_size; size += moves.size()) out << moves;
  out << "*\n";
}

// Games of about a kilobyte; all but one in a thousand break at their first move. Gives their
// number.
int write_many_games(const std::filesystem::path& pgn) {
  const std::string comment = "{" + std::string(900, 'c') + "}\n";
  std::ofstream out(pgn);
  int count = 0;
  for (std::size_t size = 0; size < input_size; size += comment.size() + 40) {
    ++count;
    out << "[Event \"Many\"]\n[White \"W" << count << "\"]\n"
        << comment << (count % 1000 == 0 ? "1. e4 e5 *\n\n" : "1. e5 *\n\n");
  }
  return count;
}

struct Case {
  std::string pgn;
  std::string said;  // the end of standard error, without commas
};

// The long game and the many games, in files named `long` and `many` with `extension`.
std::vector<Case> cases(const std::string& extension, int count) {
  const std::string long_pgn = "long.pgn" + extension, many_pgn = "many.pgn" + extension;
  return {
      {long_pgn, long_pgn + ": game 1 (One - ?): line 3: the game is longer than 1 MiB of text; "
                            "reading goes on at the next line that begins with '['\n1 game: 0 "
                            "written 0 already there 1 refused\n"},
      {many_pgn, std::to_string(count) + " games: " + std::to_string(count / 1000) +
                     " written 0 already there " + std::to_string(count - count / 1000) +
                     " refused\n"}};
}

// The peak of an import of one small game: where every import starts.
long start_kib(const ScratchDir& dir) {
  std::ofstream(dir.path() / "small.pgn") << "[Event \"Small\"]\n\n1. e4 e5 *\n";
  const Peak peak = import_peak("small.pgn", dir.path());
  std::filesystem::remove_all(dir.path() / "out");
  EXPECT_EQ(peak.status, 0);
  EXPECT_GT(peak.kib, 0);
  return peak.kib;
}

// The import refuses what it should, within the bound.
void expect_flat(const Case& c, const ScratchDir& dir, long bound_kib = growth_bound_kib) {
  const long start = start_kib(dir);
  const Peak peak = import_peak(c.pgn, dir.path());
  EXPECT_EQ(peak.status, 1) << c.pgn;
  std::string err = dir.read("err.txt");
  std::erase(err, ',');  // of the totals' thousands
  EXPECT_EQ(err.substr(err.size() - std::min(err.size(), c.said.size())), c.said) << c.pgn;
  EXPECT_GT(peak.kib, 0) << c.pgn;
  EXPECT_LT(peak.kib - start, bound_kib) << c.pgn << ", from " << start << " KiB";
}

TEST(ImportMemory, StaysFlatWhateverTheInput) {
  ScratchDir dir;
  write_long_game(dir.path() / "long.pgn");
  const int count = write_many_games(dir.path() / "many.pgn");
  for (const auto& c : cases("", count)) {
    expect_flat(c, dir);
  }
}

// Decompressed as it is read, twice: a compressed archive, however well it compresses, takes
// no more than its text would.
TEST(ImportMemory, StaysFlatOnACompressedArchive) {
  ScratchDir dir;
  write_long_game(dir.path() / "long.pgn");
  const int count = write_many_games(dir.path() / "many.pgn");
  const struct {
    const char* extension;
    const char* tool;
  } formats[] = {
      {".gz", "gzip -1"}, {".bz2", "bzip2 -1"}, {".xz", "xz -0 -T1"}, {".zst", "zstd -q -1"}};
  for (const auto& f : formats) {
    for (const auto& c : cases(f.extension, count)) {
      const std::string plain = c.pgn.substr(0, c.pgn.find(".pgn") + 4);
      const auto made = boardvue::testing::run_command(
          {"/bin/sh", "-c", std::string(f.tool) + " -c " + plain + " >" + c.pgn}, "", dir.path());
      ASSERT_EQ(made.status, 0) << c.pgn << ": " << made.err;
      ASSERT_LT(std::filesystem::file_size(dir.path() / c.pgn), input_size / 20) << c.pgn;
      expect_flat(c, dir, growth_bound_kib + decoder_kib);
      std::filesystem::remove_all(dir.path() / "out");
    }
  }
}

}  // namespace
}  // namespace boardvue::chxtool::testing
