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

std::vector<std::string> read_all(const std::filesystem::path& path, std::size_t size) {
  TextReader reader;
  if (!reader.open(path.c_str())) return {"<missing>"};
  std::vector<std::string> lines;
  std::vector<char> buffer(size);
  while (reader.read_line(buffer.data(), size)) lines.emplace_back(buffer.data());
  return lines;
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
  }
}

}  // namespace
}  // namespace boardvue::platform
