// Worker processes: what a command writes, in what order, and its status, are those of one
// process, whatever the number of workers; a worker that dies is reported, input by input.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "chxtool/workers.h"
#include "tool.h"

namespace boardvue::chxtool::testing {
namespace {

// Good, failing, warned-of and unreadable inputs, mixed, and more of them than a chunk, so
// that every worker gets several and chunks end between the kinds.
std::vector<std::string> mixed_files(ScratchDir& dir) {
  const std::pair<const char*, const char*> games[] = {
      {"good", "1. e4 e5\n2. Nf3\n"},
      {"pawn", "1. e5\n"},
      {"pinned", "1. d4 e6\n2. Nd2 Bb4\n3. Nb3 Nf6\n"},
      {"both", ">Title\n* a comment\n1. Bc4 e5\n2. e5\n"},
      {"setup", "$\nWKe1\nWBf1\nBKe8\n$\n1. Bc4 Kd7\n2. Ke2 Kc6\n"},
      {"alpha", ">Opening\n1. e4 e5\n2. Nf3! Nc6\n"},
  };
  std::vector<std::string> files;
  for (int round = 0; round < 12; ++round) {
    for (const auto& [name, text] : games) {
      const std::string file = name + std::to_string(round) + ".chx";
      dir.write(file, text);
      files.push_back(file);
    }
    files.push_back("missing" + std::to_string(round) + ".chx");
    if (round % 4 == 0) files.push_back("good0.chx");  // one file named again
  }
  std::filesystem::create_directory(dir.path() / "folder.chx");
  files.push_back("folder.chx");
  return files;
}

struct Invocation {
  const char* name;
  std::vector<std::string> before;  // the command and its options
};

TEST(Workers, OutputMessagesAndStatusAreThoseOfOneProcess) {
  ScratchDir dir;
  const std::vector<std::string> files = mixed_files(dir);
  const Invocation commands[] = {
      {"check", {"check"}},
      {"export", {"export"}},
      {"list", {"list"}},
      {"list --json", {"list", "--json"}},
      {"list of a folder and files", {"list", ".", "good1.chx", "missing.chx"}},
  };
  for (const Invocation& c : commands) {
    std::vector<std::string> args = c.before;
    if (c.before.size() < 3) args.insert(args.end(), files.begin(), files.end());
    std::vector<std::string> one = args;
    one.insert(one.begin() + 1, {"-j", "1"});
    const RunResult alone = chxtool(one, dir.path());
    ASSERT_FALSE(alone.out.empty()) << c.name;
    EXPECT_EQ(alone.status, 1) << c.name;
    for (const char* jobs : {"4", "7", ""}) {
      std::vector<std::string> many = args;
      if (*jobs) many.insert(many.begin() + 1, {"-j", jobs});
      const RunResult shared = chxtool(many, dir.path());
      EXPECT_EQ(shared.out, alone.out) << c.name << " -j " << jobs;
      EXPECT_EQ(shared.err, alone.err) << c.name << " -j " << jobs;
      EXPECT_EQ(shared.status, alone.status) << c.name << " -j " << jobs;
    }
  }
}

TEST(Workers, ANumberOfJobsOutOfRangeIsBadUsage) {
  ScratchDir dir;
  for (const char* jobs : {"0", "1025", "x", ""}) {
    const RunResult r = chxtool({"check", "a.chx", "-j", jobs}, dir.path());
    EXPECT_EQ(r.status, 2) << jobs;
    EXPECT_NE(r.err.find("-j"), std::string::npos) << r.err;
  }
}

// The machinery alone: each input writes to both streams, which here are one, so the order
// of every write shows; input `dies` kills its worker.
struct Shared {
  std::string written;
  std::vector<std::size_t> taken;
  std::vector<int> statuses;
};

Shared share(std::size_t count, int jobs, std::size_t dies) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) names.push_back("in" + std::to_string(i));
  std::stringbuf both;
  std::streambuf* const out = std::cout.rdbuf(&both);
  std::streambuf* const err = std::cerr.rdbuf(&both);
  Shared r;
  run_in_workers(
      "test", names, jobs,
      [&](std::size_t first, std::size_t last, const InputDone& done) {
        for (std::size_t i = first; i < last; ++i) {
          if (i == dies) ::raise(SIGKILL);
          std::cout << "out " << i << '\n';
          std::cerr << "err " << i << '\n';
          std::cout << std::string(i % 5 == 0 ? 70'000 : 3, 'x') << '\n';
          done(static_cast<int>(i % 3), std::to_string(i));
        }
      },
      [&](std::size_t input, int status, std::string_view result) {
        r.taken.push_back(input);
        r.statuses.push_back(status);
        if (status != input_lost) {
          EXPECT_EQ(result, std::to_string(input));
        }
      });
  std::cout.rdbuf(out);
  std::cerr.rdbuf(err);
  r.written = both.str();
  return r;
}

std::string lines_of(std::size_t i) {
  return "out " + std::to_string(i) + "\nerr " + std::to_string(i) + "\n" +
         std::string(i % 5 == 0 ? 70'000 : 3, 'x') + "\n";
}

TEST(Workers, EachInputIsTakenInOrderWithItsLinesAndAWorkerThatDiesIsReported) {
  struct Case {
    std::size_t count;
    int jobs;
    std::size_t dies;  // count: none
  };
  const Case cases[] = {{1, 4, 1},       {3, 8, 3},      {50, 4, 50},
                        {2000, 6, 2000}, {2000, 3, 777}, {40, 4, 0}};
  for (const Case& c : cases) {
    const Shared r = share(c.count, c.jobs, c.dies);
    ASSERT_EQ(r.taken.size(), c.count);
    std::size_t at = 0, lost = 0;
    for (std::size_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(r.taken[i], i);
      const std::string lines = lines_of(i);
      if (r.statuses[i] != input_lost) {
        EXPECT_EQ(r.statuses[i], static_cast<int>(i % 3));
        ASSERT_EQ(r.written.compare(at, lines.size(), lines), 0) << "input " << i;
        at += lines.size();
        continue;
      }
      // What the worker sent of it before it died, then the report.
      ++lost;
      const std::string report = "chxtool test: in" + std::to_string(i) +
                                 ": not done: its worker process was killed by signal 9 (Killed)\n";
      const std::size_t found = r.written.find(report, at);
      ASSERT_NE(found, std::string::npos) << "input " << i;
      EXPECT_EQ(lines.compare(0, found - at, r.written, at, found - at), 0) << "input " << i;
      at = found + report.size();
    }
    EXPECT_EQ(at, r.written.size()) << c.count << " inputs, " << c.jobs << " jobs";
    if (c.dies < c.count) {
      EXPECT_EQ(r.statuses[c.dies], input_lost);
      EXPECT_LT(lost, c.count);  // the other workers' inputs are all there
    } else {
      EXPECT_EQ(lost, 0u);
    }
  }
}

}  // namespace
}  // namespace boardvue::chxtool::testing
