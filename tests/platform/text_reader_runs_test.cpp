// Lines that cross the reader's 8 KiB buffer, where a run of plain bytes meets a refill.
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/harness.h"

namespace boardvue::platform {
namespace {

using boardvue::testing::ScratchDir;

constexpr std::size_t buffer_size = 8192;

std::vector<std::string> lines_of(TextReader& reader, std::size_t size) {
  std::vector<std::string> lines;
  std::vector<char> buffer(size);
  while (reader.read_line(buffer.data(), size)) lines.emplace_back(buffer.data());
  return lines;
}

std::vector<std::string> read_all(const std::filesystem::path& path, std::size_t size) {
  TextReader reader;
  if (!reader.open(path.c_str())) return {"<missing>"};
  return lines_of(reader, size);
}

// The file read whole, then read from memory as the tools do.
std::vector<std::string> read_in_memory(const std::filesystem::path& path, std::size_t size) {
  std::string text;
  if (!read_small_file(path.c_str(), 1 << 20, text)) return {"<not read>"};
  TextReader reader;
  reader.open_text(text);
  return lines_of(reader, size);
}

TEST(TextReaderRuns, ReadAcrossTheBufferAsByteByByte) {
  const std::string a(buffer_size - 1, 'a');  // the last byte of the first read is next
  struct Case {
    const char* what;
    std::string content;
    std::size_t size;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a line longer than the buffer", a + "bc\nd\n", 3 * buffer_size, {a + "bc\n", "d\n"}},
      {"CR LF split by the refill", a + "\r\nz\n", 2 * buffer_size, {a + "\n", "z\n"}},
      {"a lone CR before the refill", a + "\rq\n", 2 * buffer_size, {a + "\rq\n"}},
      {"Ctrl-Z just after the refill", a + "b\x1a" + "after\n", 2 * buffer_size, {a + "b"}},
      {"a full line buffer at the refill", a + "bcd\n", buffer_size, {a, "bcd\n"}},
      {"CR as the last byte a line buffer holds", "ab\r\ncd\r\n", 3, {"ab", "\n", "cd", "\n"}},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    const auto path = dir.write("game.chx", c.content);
    EXPECT_EQ(read_all(path, c.size), c.lines) << c.what;
    EXPECT_EQ(read_in_memory(path, c.size), c.lines) << c.what << ", in memory";
  }
}

TEST(TextReaderRuns, ASmallFileIsReadWholeUpToTheLimit) {
  ScratchDir dir;
  // One that fits a single read, and ones that take several reads (the end of one read
  // falling inside a line), at their exact size as the limit and one byte over it.
  for (const std::size_t size : {3 * buffer_size, std::size_t{200} << 10, std::size_t{64} << 10}) {
    std::string content;
    for (std::size_t i = 0; content.size() + 1 < size; ++i) content += "line " + std::to_string(i);
    content.resize(size - 1);
    content += "\n";
    const auto path = dir.write("game.chx", content);
    std::string text;
    EXPECT_TRUE(read_small_file(path.c_str(), content.size(), text)) << size;
    EXPECT_EQ(text, content) << size;
    EXPECT_FALSE(read_small_file(path.c_str(), content.size() - 1, text)) << size;
    EXPECT_EQ(text, "") << size;
  }
  std::string text;
  // An empty file, a folder, a device and a missing file are left to the reader.
  const auto empty = dir.write("empty.chx", "");
  for (const std::string& name : {empty.string(), dir.path().string(), std::string("/dev/zero"),
                                  (dir.path() / "missing.chx").string()}) {
    EXPECT_FALSE(read_small_file(name.c_str(), 1 << 20, text)) << name;
  }
}

// Only a file is read whole: a FIFO with a game waiting in it is not taken for one.
TEST(TextReaderRuns, AFifoIsNotReadWhole) {
  ScratchDir dir;
  const std::string fifo = (dir.path() / "game.chx").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // so that a writer opens
  ASSERT_GE(reader, 0);
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  const std::string game = "Opera game\n";
  ASSERT_EQ(::write(writer, game.data(), game.size()), static_cast<ssize_t>(game.size()));
  std::string text = "left over";
  EXPECT_FALSE(read_small_file(fifo.c_str(), 1 << 20, text));
  EXPECT_EQ(text, "");
  ::close(writer);
  ::close(reader);
}

std::size_t threads_now() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::stoul(line.substr(8));
  }
  return 0;
}

// Held to one core, the files are read as they are asked for, with no thread beside.
TEST(TextReaderRuns, OnOneCoreNoThreadReadsAhead) {
  cpu_set_t before, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ScratchDir dir;
  std::vector<std::string> paths, expected, got;
  for (int i = 0; i < 100; ++i) {
    expected.push_back("game " + std::to_string(i) + "\n");
    paths.push_back(dir.write("g" + std::to_string(i) + ".chx", expected.back()).string());
  }
  const std::size_t threads = threads_now();
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  {
    ReadAhead ahead(paths, 4096);
    EXPECT_EQ(threads_now(), threads);
    for (std::size_t i = 0; i < paths.size(); ++i) got.push_back(ahead.next());
  }
  sched_setaffinity(0, sizeof before, &before);
  EXPECT_EQ(got, expected);
  if (CPU_COUNT(&before) > 1) {
    ReadAhead ahead(paths, 4096);  // with a spare core, the reader is there
    EXPECT_EQ(threads_now(), threads + 1);
  }
}

// More files than are read ahead at once, so that the reader waits for room and resumes; a
// file that read_small_file refuses comes back empty in its place, a folder said to be one;
// asking past the list ends.
TEST(TextReaderRuns, FilesReadAheadComeInTheirOrder) {
  ScratchDir dir;
  std::vector<std::string> paths, expected;
  for (int i = 0; i < 300; ++i) {
    std::string content = "game " + std::to_string(i) + "\n";
    if (i % 7 == 3) content = "";                    // an empty file
    if (i == 150) content = std::string(5000, 'x');  // over the limit below
    paths.push_back(dir.write("g" + std::to_string(i) + ".chx", content).string());
    expected.push_back(i == 150 ? "" : content);
  }
  paths.push_back((dir.path() / "missing.chx").string());
  expected.emplace_back();
  paths.push_back(dir.path().string());
  expected.emplace_back();
  std::vector<std::string> got;
  std::vector<bool> folders;
  {
    ReadAhead ahead(paths, 4096);
    for (std::size_t i = 0; i < paths.size(); ++i) {
      bool folder = true;
      got.push_back(ahead.next(&folder));
      folders.push_back(folder);
    }
    EXPECT_EQ(ahead.next(), "");
  }
  EXPECT_EQ(got, expected);
  std::vector<bool> only_the_last(paths.size(), false);
  only_the_last.back() = true;
  EXPECT_EQ(folders, only_the_last);
  const std::vector<std::string> one = {paths[1]};  // read when asked for, without a thread
  ReadAhead single(one, 4096);
  bool folder = true;
  EXPECT_EQ(single.next(&folder), expected[1]);
  EXPECT_FALSE(folder);
  EXPECT_EQ(single.next(), "");
  // Left before the end, it stops its reader.
  ReadAhead abandoned(paths, 4096);
  EXPECT_EQ(abandoned.next(), expected[0]);
}

}  // namespace
}  // namespace boardvue::platform
