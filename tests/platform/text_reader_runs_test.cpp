// Lines that cross the reader's 8 KiB buffer, where a run of plain bytes meets a refill.
#include <gtest/gtest.h>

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
  const std::string content = std::string(3 * buffer_size, 'x') + "\n";
  const auto path = dir.write("game.chx", content);
  std::string text;
  EXPECT_TRUE(read_small_file(path.c_str(), content.size(), text));
  EXPECT_EQ(text, content);
  EXPECT_FALSE(read_small_file(path.c_str(), content.size() - 1, text));
  EXPECT_EQ(text, "");
  // An empty file, a folder, a device and a missing file are left to the reader.
  const auto empty = dir.write("empty.chx", "");
  for (const std::string& name : {empty.string(), dir.path().string(), std::string("/dev/zero"),
                                  (dir.path() / "missing.chx").string()}) {
    EXPECT_FALSE(read_small_file(name.c_str(), 1 << 20, text)) << name;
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
