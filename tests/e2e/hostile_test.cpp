// Hostile game files and typed names, end to end: each ends in its message or its replay,
// never in a crash, a hang or a file written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "support/harness.h"

namespace boardvue::testing {
namespace {

using namespace std::string_literals;

constexpr char not_found[] = "<- please press ENTER key for another try.";

// The counter is an int because a char could not reach 256 and the loop would not end. Value 0
// puts a NUL in the text, and value 10 a line end, so whatever follows it starts a new line of the
// game file.
std::string every_byte() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// The fixed seed gives the same bytes on every run, since the standard defines the output of
// mt19937, so a failure can be repeated. Each character keeps the low eight bits of one 32-bit
// number.
std::string garbage(std::size_t size) {
  std::mt19937 random(1858);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

std::string million_lines() {
  std::string text;
  // A line is 9 bytes, so the million lines take 9,000,000 and the string does not grow again
  // while it is filled.
  text.reserve(10'000'000);
  for (int i = 0; i < 1'000'000; ++i) text += "1. e4 e5\n";
  return text;
}

// A game that goes back and forth for 400 half-moves (the knights' dance), then ends.
std::string knights_dance() {
  std::string text = ">The knights' dance\n";
  // Each round adds two numbered moves: i = 1 gives moves 1 and 2, i = 100 gives 199 and 200. That
  // is four half-moves a round, after which both knights are home again.
  for (int i = 1; i <= 100; ++i)
    text += std::to_string(2 * i - 1) + ". Nf3 Nf6\n" + std::to_string(2 * i) + ". Ng1 Ng8\n";
  return text;
}

std::set<std::string> entries(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

struct Case {
  const char* what;
  std::string content;   // the game file "hostile.chx" (unless `setup` makes something else)
  std::string keys;      // after loading: replay keys, then the menu
  const char* expected;  // in the transcript
};

TEST(Hostile, GameFilesEndInTheirMessageOrReplay) {
  // Each stretch of 450 keys is longer than the 400 half-moves of knights_dance(), so the keys go
  // on past the end of that game.
  const std::string walk = std::string(450, 'd') + std::string(450, 'u') + std::string(450, 'd');
  const Case cases[] = {
      {"binary garbage", garbage(20000), walk + "\x1b", ""},
      {"every byte in a move line", "1. " + every_byte() + "\n", walk + "\x1b", ""},
      {"every byte in a comment", "*" + every_byte() + "\n1. e4 e5\n", walk + "\x1b", ""},
      {"every byte in a title", ">" + every_byte() + "\n1. e4 e5\n", walk + "\x1b", ""},
      {"every byte in a setup record", "$\nW" + every_byte() + "\n$\n", walk + "\x1b",
       "$ Record ERROR: 82 - This Record: W \nPress any KEY to terminate game"},
      {"a 10 MB line", std::string(10'000'000, 'e') + "\n", walk + "\x1b", ""},
      {"a million lines", million_lines(), walk + "\x1b", ""},
      {"NUL bytes", "1. e4\0 e5\n2.\0\0 Nf3\n"s, walk + "\x1b", ""},
      {"no final line end", "1. e4 e5\n2. Nf3 Nc6", walk + "\x1b", ""},
      {"400 half-moves back and forth", knights_dance(), walk + walk + "\x1b", ""},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("hostile.chx", c.content);
    // Taken after the game file is written, so the file itself belongs to the expected state and
    // only names the program adds or removes show up.
    const auto before = entries(dir.path());
    const auto run = run_boardvue({"hostile.chx"}, c.keys + "\nq\n", dir.path());
    // Checked apart from the status so that a hang is reported as a hang.
    EXPECT_FALSE(run.timed_out) << c.what;
    EXPECT_EQ(run.status, 0) << c.what << "\n" << run.err;
    EXPECT_EQ(run.err, "") << c.what;
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << c.what;
    EXPECT_EQ(entries(dir.path()), before) << c.what;
  }
}

TEST(Hostile, ThingsThatAreNotFilesAreNotFoundAndNeverBlock) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "folder.chx");
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here;
  // /dev/zero in the list below would never come to an end. Both would show as a timeout.
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.chx").c_str(), 0644), 0);
  for (const char* name : {"folder.chx", "pipe.chx", "/dev/zero", "/dev/tty"}) {
    const auto run = run_boardvue({name}, "\nq\n", dir.path());
    EXPECT_FALSE(run.timed_out) << name;
    EXPECT_EQ(run.status, 0) << name;
    // The text after the name is part of the match, so a name that was cut or given an extension
    // fails. The s suffix makes the first operand a std::string, without which the two character
    // pointers could not be added.
    EXPECT_NE(run.out.find("\nCan't find file -> "s + name + "\n "), std::string::npos) << name;
    EXPECT_NE(run.out.find(not_found), std::string::npos) << name;
  }
}

TEST(Hostile, AnUnreadableFileIsNotFound) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: every file is readable";
  ScratchDir dir;
  const auto file = dir.write("secret.chx", "1. e4 e5\n");
  // With no permission bits left, even the owner cannot open the file.
  std::filesystem::permissions(file, std::filesystem::perms::none);
  const auto run = run_boardvue({"secret.chx"}, "\nq\n", dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find(not_found), std::string::npos);
}

TEST(Hostile, ALongTypedNameIsCutAndReportedAsNotFound) {
  ScratchDir dir;
  const std::string name(300, 'n');
  const auto run = run_boardvue({}, name + "\n\nq\n", dir.path());
  EXPECT_EQ(run.status, 0);
  // The menu keeps 40 characters of a name and adds the default extension.
  EXPECT_NE(run.out.find("\nCan't find file -> " + std::string(40, 'n') + ".chx\n "),
            std::string::npos);
  // The folder started empty, so this also shows that no file was made under the long name or the
  // cut one.
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{});
}

}  // namespace
}  // namespace boardvue::testing
