// A whole session changes nothing but the export files; an export that cannot be written
// harms nothing and says nothing.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "support/harness.h"

namespace boardvue::testing {
namespace {

namespace fs = std::filesystem;

// Maps each path, relative to the folder, to its bytes. Comparing two such maps shows a file that
// was added, removed or changed; a directory gets a fixed text, so only its presence counts.
std::map<std::string, std::string> contents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const auto name = fs::relative(entry.path(), dir).string();
    files[name] = entry.is_regular_file() ? read_file(entry.path()) : "<not a file>";
  }
  return files;
}

int lines_of(const fs::path& file) {
  const std::string text = read_file(file);
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The keys a page takes: its page breaks, then the menu's own wait.
std::string page(char command, int breaks) {
  // The braces build a string of two characters. With parentheses the command would be taken as a
  // count, and 'h' would give 104 line ends.
  return std::string{command, '\n'} + std::string(breaks + 1, 'k');
}

TEST(NothingLost, AWholeSessionWritesOnlyTheExports) {
  ScratchDir dir;
  copy_shipped_files(dir.path());
  const auto before = contents(dir.path());
  // The length is given because the first byte is NUL, at which a plain literal would end.
  const std::string export_key("\0w", 2);
  std::string keys = page('h', 0) + page('p', 0) + page('r', 0) + page('$', 0) + page('v', 0) +
                     page('i', lines_of(dir.path() / "boardvue.idx") / 22) +
                     page('e', lines_of(dir.path() / "boardvue.err") / 23);
  // The opera game is exported twice in one replay, the second time after three steps back and two
  // forward.
  keys += "?\nopera\n" + std::string(12, 'd') + export_key + "uuu" + "dd" + export_key + "\x1b";
  keys += "century\n" + std::string(30, 'd') + std::string(5, 'u') + export_key + "\x1b";
  keys += "\n" + std::string(5, 'd') + "\x1b";  // the empty answer loads the export just written
  keys += "q\n";
  const auto run = run_boardvue({}, keys, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.find("Can't find file"), std::string::npos) << run.out;

  auto after = contents(dir.path());
  // These counts must come before the lookups below, because operator[] would add an empty entry
  // for a missing file.
  ASSERT_EQ(after.count("opera.chz"), 1u);
  ASSERT_EQ(after.count("century.chz"), 1u);
  EXPECT_EQ(after["opera.chz"].rfind("* dummy  \r\n", 0), 0u);
  after.erase("opera.chz");
  after.erase("century.chz");
  // With the two exports taken out, everything else must match name for name and byte for byte.
  EXPECT_EQ(after, before);
}

// Runs the program as an ordinary user, so that permissions hold even when tests run as root.
RunResult run_unprivileged(const std::string& keys, const fs::path& cwd) {
  if (::geteuid() != 0) return run_boardvue({}, keys, cwd);
  // The supplementary groups are cleared too, since changing the user and group alone would leave
  // them in place and one of them might still grant access.
  return run_command(
      {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", BOARDVUE_EXE}, keys,
      cwd);
}

TEST(NothingLost, AnExportThatCannotBeWrittenFailsSilently) {
  const std::string keys = std::string("opera\n") + "dddd" + std::string("\0w", 2) + "\x1bq\n";
  for (const bool read_only_file : {false, true}) {
    ScratchDir dir;
    copy_shipped_files(dir.path());
    if (read_only_file) {
      dir.write("opera.chz", "kept\r\n");
      fs::permissions(dir.path() / "opera.chz",
                      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      // The folder is open to everybody, so only the file's own mode stands in the way. A program
      // that wrote a new file and renamed it over the old one would succeed here, and the
      // comparison of contents would show it.
      fs::permissions(dir.path(), fs::perms::all);
    } else {
      // Only the write bits are missing. Reading and entering stay allowed, for others as well,
      // because the program may run as a user who does not own the folder and still has to load
      // the game.
      fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    }
    const auto before = contents(dir.path());
    const auto run = run_unprivileged(keys, dir.path());
    EXPECT_EQ(run.status, 0) << read_only_file << run.err;
    EXPECT_EQ(run.err, "") << read_only_file;
    EXPECT_EQ(contents(dir.path()), before) << read_only_file;
    EXPECT_NE(run.out.find("q\n"), std::string::npos) << "the session reached the menu again";
  }
}

// Waits, a minute at most, until a file whose name begins with `prefix` is made.
bool wait_for_creation(int watch, const std::string& prefix) {
  // The buffer is read through inotify_event pointers, so it needs that type's alignment.
  alignas(inotify_event) char events[4096];
  pollfd ready{watch, POLLIN, 0};
  while (::poll(&ready, 1, 60000) == 1) {
    const ssize_t got = ::read(watch, events, sizeof events);
    // One read can return several events packed together, each a header followed by e->len bytes
    // of name, so the position moves on by both. A failed read returns -1 and skips the loop.
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const inotify_event*>(events + at);
      if (e->len > 0 && std::string(e->name).rfind(prefix, 0) == 0) return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  return false;
}

// Killed while it writes snapshots, the headless display leaves whole pictures and no
// temporary file, wherever the signal lands.
TEST(NothingLost, AKillDuringSnapshotsLeavesWholeFilesOnly) {
  for (const int after : {1, 4, 9, 17, 30}) {
    ScratchDir dir;
    copy_shipped_files(dir.path());
    // The watch is in place before the child starts, so no file it creates can be missed.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir.path().c_str(), IN_CREATE), 0);
    // The parent keeps the writing end open until the child is gone. Closed earlier, it would give
    // the child an end of input, which could finish the program before the signal does.
    int keys[2];
    ASSERT_EQ(::pipe(keys), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::dup2(keys[0], STDIN_FILENO);
      ::close(keys[1]);
      // The child leaves through _exit, so it does not run the exit handlers or flush the buffers
      // it inherited from the test process.
      if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
      ::setenv("BOARDVUE_DISPLAY", "headless", 1);
      ::setenv("BOARDVUE_SNAPSHOT", "shot", 1);
      ::execl(BOARDVUE_EXE, BOARDVUE_EXE, "kasparv.chx", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(keys[0]);
    std::string steps;
    // The keys repeat as d, d, u, a net step forward in every three, so 300 keys hold 200 forward
    // and 100 back.
    for (int i = 0; i < 300; ++i) steps += i % 3 == 2 ? 'u' : 'd';
    ASSERT_EQ(::write(keys[1], steps.data(), steps.size()), static_cast<ssize_t>(steps.size()));
    char marker[32];
    // The number is padded to four digits: 4 gives ".~shot-0004.png".
    std::snprintf(marker, sizeof marker, ".~shot-%04d.png", after);
    // The kill follows the temporary file's creation at once, so it lands while the picture
    // is being written.
    EXPECT_TRUE(wait_for_creation(watch, marker)) << "no " << marker;
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(keys[1]);
    ::close(watch);
    // The child has been waited for, so nothing can still be writing while the folder is read.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_NE(name.rfind(".~", 0), 0u) << "a temporary file is left: " << name;
      // The length is tested first because size() - 4 would wrap for a shorter name and compare()
      // would throw.
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
        EXPECT_EQ(read_png(entry.path()).width, 640) << name;
      }
    }
  }
}

}  // namespace
}  // namespace boardvue::testing
