/*
 * Exercises file access against real scratch folders: reading and writing DOS-style text,
 * replacing a file in one step, and searching a folder by wildcard. Most tests enter the scratch
 * folder first, so that bare names resolve there. The replacing tests follow one order, open,
 * write, commit, and look at the folder between steps to see what a run stopped there would leave.
 * They repeat this for three ways of making the temporary file, chosen by switches that a guard
 * object sets and resets.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/dirsearch.h"
#include "platform/framebuffer.h"
#include "platform/snapshot.h"
#include "support/harness.h"

namespace boardvue::platform {
namespace {

using boardvue::testing::ScratchDir;
using boardvue::testing::WorkingDir;

// Reads the whole file through a buffer of `size` bytes. A file that cannot be opened gives the
// single line "<missing>", which keeps it distinct from an empty file, which gives no lines.
std::vector<std::string> read_all(const char* name, std::size_t size) {
  TextReader reader;
  std::vector<std::string> lines;
  if (!reader.open(name)) return {"<missing>"};
  std::vector<char> buffer(size);
  while (reader.read_line(buffer.data(), size)) lines.emplace_back(buffer.data());
  return lines;
}

TEST(TextReader, ReadsTextTheDosWay) {
  ScratchDir dir;
  WorkingDir cwd(dir.path());
  struct Case {
    const char* content;
    std::size_t size;
    std::vector<std::string> lines;
  };
  // Only CR followed by LF becomes one line end; a lone CR stays. Byte 0x1a ends the text even in
  // mid-line. With size 3, "ab\r\n" fills the buffer with "ab" and its terminator, and the line
  // end comes as a piece of its own, already folded to "\n".
  const Case cases[] = {
      {"one\r\ntwo\r\n", 80, {"one\n", "two\n"}},
      {"lone\rcr\n", 80, {"lone\rcr\n"}},
      {"kept\nend\x1a after the end\n", 80, {"kept\n", "end"}},
      {"\x1a", 80, {}},
      {"no line end", 80, {"no line end"}},
      {"abcdefghij\n", 5, {"abcd", "efgh", "ij\n"}},  // as fgets, size counts the terminator
      {"ab\r\n", 3, {"ab", "\n"}},
  };
  for (const Case& c : cases) {
    dir.write("game.chx", c.content);
    EXPECT_EQ(read_all("game.chx", c.size), c.lines) << c.content;
  }
}

TEST(TextReader, FindsNamesIgnoringCaseAndTakesBackslashes) {
  ScratchDir dir;
  WorkingDir cwd(dir.path());
  dir.write("Games/OPERA.CHX", "1. e4 e5\n");
  dir.write("exact.chx", "exact\n");
  // In byte order "EXACT.CHX" comes before "exact.chx", so a search that only ignored case could
  // return the wrong one. Each spelling must find its own file first.
  dir.write("EXACT.CHX", "upper\n");
  EXPECT_EQ(read_all("games\\opera.chx", 80), std::vector<std::string>{"1. e4 e5\n"});
  EXPECT_EQ(read_all("GAMES/Opera.Chx", 80), std::vector<std::string>{"1. e4 e5\n"});
  EXPECT_EQ(read_all("exact.chx", 80), std::vector<std::string>{"exact\n"});
  EXPECT_EQ(read_all("EXACT.CHX", 80), std::vector<std::string>{"upper\n"});
  EXPECT_EQ(read_all("missing.chx", 80), std::vector<std::string>{"<missing>"});
  EXPECT_EQ(read_all("", 80), std::vector<std::string>{"<missing>"});
  EXPECT_EQ(read_all("                                           ", 80),
            std::vector<std::string>{"<missing>"});
}

TEST(TextReader, OpensOnlyRegularFilesAndNeverBlocks) {
  ScratchDir dir;
  WorkingDir cwd(dir.path());
  std::filesystem::create_directory(dir.path() / "folder.chx");
  // A plain blocking open of a pipe for reading waits until a writer appears, so a reader that did
  // that would hang here. /dev/zero would open at once but never reach an end.
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.chx").c_str(), 0644), 0);
  for (const char* name : {"folder.chx", "pipe.chx", "/dev/null", "/dev/zero"}) {
    TextReader reader;
    EXPECT_FALSE(reader.open(name)) << name;
  }
}

TEST(TextWriter, WritesCrLfAndReplacesTheFileWhateverItsCase) {
  ScratchDir dir;
  WorkingDir cwd(dir.path());
  // Longer than the new text, so any remainder of the old file would show in the comparison. The
  // upper-case name must be the one written to, with no second file beside it.
  dir.write("OPERA.CHZ", "old content that is longer\r\n");
  TextWriter writer;
  ASSERT_TRUE(writer.create("opera.chz"));
  writer.write("* dummy  ");
  writer.put('\n');
  writer.write("  1W  Pe2-e4  \n");
  EXPECT_TRUE(writer.close());
  EXPECT_EQ(dir.read("OPERA.CHZ"), "* dummy  \r\n  1W  Pe2-e4  \r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "opera.chz"));

  std::filesystem::create_directory(dir.path() / "folder.chz");
  EXPECT_FALSE(writer.create("folder.chz"));
  EXPECT_FALSE(writer.create("no/such/dir.chz"));
}

std::set<std::string> names_in(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Permission bits with setuid, setgid and sticky, without the file type. The structure starts
// zeroed, so a failed stat gives 0.
mode_t mode_of(const std::filesystem::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// Stops at the first step that fails. Leaving without a commit drops the new text and keeps the
// target.
bool replace(const std::filesystem::path& target, const std::string& text) {
  ReplacingFile file;
  return file.open(target.string()) && file.write(text.data(), text.size()) && file.commit();
}

// Each way of making the file: unnamed and linked by its descriptor, unnamed and linked
// through /proc, and as on a file system without unnamed files.
enum class Made { unnamed, through_proc, named };
// Tests loop over all three, since what a caller can observe after commit must be the same for
// each.
constexpr Made every_way[] = {Made::unnamed, Made::through_proc, Made::named};

const char* way_name(Made way) {
  switch (way) {
    case Made::unnamed:
      return "unnamed";
    case Made::through_proc:
      return "unnamed, through /proc";
    case Made::named:
      return "named";
  }
  return "";
}

// Selects one way of making temporaries for the life of the object. The switches belong to no file
// object, so without the destructor they would carry over into later tests, also when an ASSERT
// returns early. It resets both to off and does not restore earlier values, so these objects must
// not be nested.
class Temporaries {
 public:
  explicit Temporaries(Made way) {
    make_named_temporaries(way == Made::named);
    link_unnamed_through_proc(way == Made::through_proc);
  }
  ~Temporaries() {
    make_named_temporaries(false);
    link_unnamed_through_proc(false);
  }
};

TEST(ReplacingFile, ReplacesTheFileWholeOrLeavesItAsItWas) {
  for (const Made way : every_way) {
    SCOPED_TRACE(way_name(way));
    Temporaries made(way);
    ScratchDir dir;
    const auto target = dir.write("game.chx", "old\n");
    ::chmod(target.c_str(), 0640);
    {
      ReplacingFile file;
      ASSERT_TRUE(file.open(target.string()));
      ASSERT_TRUE(file.write("half", 4));
    }  // never committed
    EXPECT_EQ(dir.read("game.chx"), "old\n");
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"game.chx"}));

    ASSERT_TRUE(replace(target, "new\n"));
    EXPECT_EQ(dir.read("game.chx"), "new\n");
    // The mode comes from the file being replaced, set to 0640 above, and not from the umask.
    EXPECT_EQ(mode_of(target), 0640u);
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"game.chx"}));

    // A new file gets what the umask leaves of 0666.
    const mode_t mask = ::umask(027);
    // 0666 without the bits of 027 is 0640: the group loses write, others lose everything.
    ASSERT_TRUE(replace(dir.path() / "new.chx", "x"));
    ::umask(mask);
    EXPECT_EQ(mode_of(dir.path() / "new.chx"), 0640u);

    ReplacingFile nowhere;
    // A missing parent folder is reported by open() already, before anything is written, and
    // error() keeps the errno value.
    EXPECT_FALSE(nowhere.open((dir.path() / "no" / "such.chx").string()));
    EXPECT_EQ(nowhere.error(), ENOENT);
  }
}

// Until commit() the folder holds no name of the file, so that a run killed at any moment,
// SIGKILL included, leaves none; a file kept or replaced alike. Without unnamed files there
// is a hidden one.
TEST(ReplacingFile, NothingIsNamedBeforeCommit) {
  using Target = ReplacingFile::Target;
  for (const Target target_is : {Target::keep, Target::replace}) {
    for (const Made way : every_way) {
      SCOPED_TRACE(std::string(target_is == Target::keep ? "keep " : "replace ") + way_name(way));
      Temporaries made(way);
      ScratchDir dir;
      dir.write("old.chx", "old\n");
      ReplacingFile file;
      // The target does not exist yet, so `keep` and `replace` must behave alike here.
      ASSERT_TRUE(file.open((dir.path() / "game.chx").string(), target_is));
      ASSERT_TRUE(file.write("mine\n", 5));
      std::set<std::string> names = names_in(dir.path());
      if (way == Made::named) {
        ASSERT_EQ(names.size(), 2u);
        // The set is sorted and '.' comes before 'o', so the hidden name is first. Once it is
        // erased, the same expectation serves all three ways.
        const std::string hidden = *names.begin();
        EXPECT_EQ(hidden.rfind(".~game.chx.", 0), 0u) << hidden;
        // Only the length of the last part can be checked, because its six characters differ from
        // run to run.
        EXPECT_EQ(hidden.size(), std::string(".~game.chx.XXXXXX").size()) << hidden;
        names.erase(hidden);
      }
      EXPECT_EQ(names, (std::set<std::string>{"old.chx"}));
      ASSERT_TRUE(file.commit());
      EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"game.chx", "old.chx"}));
      EXPECT_EQ(dir.read("game.chx"), "mine\n");
    }
  }
}

// A file to be kept there, made at the target while the new one is written, stays, whatever
// it is, and nothing of the new one is left.
TEST(ReplacingFile, AFileMadeThereMeanwhileIsKept) {
  // The target of the symlink case lies in another folder, so its content shows whether a commit
  // wrote through the link.
  ScratchDir outside;
  const auto kept = outside.write("kept.txt", "keep\n");
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
  } cases[] = {
      {"file.chx", [](const auto& at) { std::ofstream(at) << "theirs\n"; }},
      {"link.chx", [&](const auto& at) { std::filesystem::create_symlink(kept, at); }},
      {"dangling.chx", [](const auto& at) { std::filesystem::create_symlink("nowhere", at); }},
      {"folder.chx", [](const auto& at) { std::filesystem::create_directory(at); }},
      {"pipe.chx", [](const auto& at) { ::mkfifo(at.c_str(), 0644); }},
  };
  for (const Made way : every_way) {
    Temporaries made(way);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + way_name(way));
      ScratchDir dir;
      const auto target = dir.path() / c.name;
      ReplacingFile file;
      ASSERT_TRUE(file.open(target.string(), ReplacingFile::Target::keep));
      ASSERT_TRUE(file.write("mine\n", 5));
      // The target appears after open() and before commit(), so a check made only at opening would
      // miss it. Commit itself has to refuse an existing name.
      c.make(target);
      // symlink_status does not follow links, so the dangling link counts as a link and not as a
      // missing file.
      const auto made_type = std::filesystem::symlink_status(target).type();
      EXPECT_FALSE(file.commit());
      EXPECT_EQ(file.error(), EEXIST);
      EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{c.name}));
      EXPECT_EQ(std::filesystem::symlink_status(target).type(), made_type);
    }
    EXPECT_EQ(outside.read("kept.txt"), "keep\n");

    // The counterpart: with nothing in the way, `keep` commits as usual and leaves no temporary
    // behind.
    ScratchDir dir;
    ReplacingFile file;
    ASSERT_TRUE(file.open((dir.path() / "new.chx").string(), ReplacingFile::Target::keep));
    ASSERT_TRUE(file.write("mine\n", 5));
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(dir.read("new.chx"), "mine\n");
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"new.chx"}));
  }
}

// A symlink in an output folder is replaced, never written through: by a replacing file, by
// the export's writer and by a snapshot.
TEST(ReplacingFile, ASymlinkIsReplacedNeverWrittenThrough) {
  ScratchDir outside;
  ScratchDir dir;
  WorkingDir cwd(dir.path());
  const auto kept = outside.write("kept.txt", "keep\n");
  for (const char* name : {"link.chx", "link.chz", "link.png"}) {
    std::filesystem::create_symlink(kept, dir.path() / name);
  }
  EXPECT_TRUE(replace(dir.path() / "link.chx", "mine\n"));
  TextWriter writer;
  ASSERT_TRUE(writer.create("link.chz"));
  writer.write("mine\n");
  EXPECT_TRUE(writer.close());
  EXPECT_TRUE(write_png(Framebuffer(), (dir.path() / "link.png").string()));
  for (const char* name : {"link.chx", "link.chz", "link.png"}) {
    // Looks at the entry itself. Following the link would find the regular file outside and pass
    // even if the link were still there.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(name))) << name;
  }
  EXPECT_EQ(dir.read("link.chz"), "mine\r\n");
  EXPECT_EQ(outside.read("kept.txt"), "keep\n");
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"link.chx", "link.chz", "link.png"}));
}

TEST(DirSearch, MatchesEveryEntryKindIgnoringCaseInByteOrder) {
  ScratchDir dir;
  WorkingDir cwd(dir.path());
  dir.write("game2.chx", "");
  dir.write("GAME1.CHX", "");
  dir.write(".hidden.chx", "");
  dir.write("notes.txt", "");
  // Has no dot, so "*.chx" must not match it.
  dir.write("chx", "");
  std::filesystem::create_directory(dir.path() / "x.chx");
  DirSearch search;
  std::vector<std::string> names;
  for (bool found = search.first("*.chx"); found; found = search.next())
    names.push_back(search.name());
  // Byte order puts '.' (0x2E) before 'G' (0x47), 'g' (0x67) and 'x' (0x78). The folder x.chx is
  // listed along with the files.
  EXPECT_EQ(names, (std::vector<std::string>{".hidden.chx", "GAME1.CHX", "game2.chx", "x.chx"}));
  // The same object can start a new search once the last has run out.
  EXPECT_FALSE(search.first("*.pgn"));
}

TEST(DirSearch, WildcardsFollowDosHabits) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // '?' takes exactly one character. For "game.chx" against "game?.*" it would use up the dot, and
  // the pattern's own dot then meets 'c', so there is no match.
  const Case cases[] = {
      {"*.chx", "a.chx", true}, {"*.chx", "A.CHX", true},       {"*.chx", "a.chxx", false},
      {"*.chx", "achx", false}, {"game?.*", "game1.chx", true}, {"game?.*", "game.chx", false},
      {"*", "anything", true},  {"*.*", "x.y", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wildcard_match(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

}  // namespace
}  // namespace boardvue::platform
