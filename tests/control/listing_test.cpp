/*
 * Checks the game file listing by the exact text it writes and the number of keys it takes. Each
 * test fills a scratch directory, makes it the working directory, and runs the listing in a
 * session with prepared keys. The expected screens are put together from the same pieces as the
 * real ones: header, rows of five cells and page prompt.
 */
#include "control/listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "support/harness.h"

namespace boardvue {
namespace {

using testing::ScratchDir;
using testing::Session;
using testing::WorkingDir;

const std::string header =
    "--> LISTING ALL FILES SUFFIXED WITH '.CHX' IN THE CURRENT DIRECTORY <-- \n" +
    std::string(71, '-') + " \n";
const std::string page_prompt = "\n.... Press ENTER to view more filenames ....\n";
const std::string blank_cell(14, ' ');

// A name of 14 or more characters comes back whole and widens its row; "g001.chx" has 8 and gets
// six blanks in front.
std::string right_aligned(const std::string& name) {
  return name.size() >= 14 ? name : std::string(14 - name.size(), ' ') + name;
}

// Five cells, a leading and a trailing blank.
std::string row(const std::vector<std::string>& names) {
  std::string text = " ";
  // Cells past the last name are blank, so a row of short names is 1 + 5 * 15 = 76 columns wide
  // however few it holds.
  for (std::size_t k = 0; k < 5; ++k) {
    text += (k < names.size() ? right_aligned(names[k]) : blank_cell) + " ";
  }
  return text + "\n";
}

std::vector<std::string> game_names(int count) {
  std::vector<std::string> names;
  // Zero padding makes byte order equal numeric order, so the names can be expected in the order
  // generated.
  for (int k = 1; k <= count; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "g%03d.chx", k);
    names.push_back(name);
  }
  return names;
}

// The rows of names[from, to), five to a row.
std::string rows(const std::vector<std::string>& names, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t k = from; k < to; k += 5) {
    text += row(std::vector<std::string>(names.begin() + k, names.begin() + std::min(k + 5, to)));
  }
  return text;
}

TEST(Listing, RowsAndPageBreaks) {
  struct Case {
    int names;
    std::string screen;
    int keys;
  };
  const auto n5 = game_names(5), n6 = game_names(6), n110 = game_names(110), n111 = game_names(111);
  // 110 names make 22 rows and need no key. One more needs a 23rd row, and the break then comes
  // after 21 rows: g106 to g111 go to a second page without header. The one-name screen is spelled
  // out, which also checks row().
  const Case cases[] = {
      {1, "\f" + header + " " + std::string(6, ' ') + "g001.chx" + std::string(61, ' ') + "\n", 0},
      {5, "\f" + header + rows(n5, 0, 5), 0},
      {6, "\f" + header + rows(n6, 0, 6), 0},
      {110, "\f" + header + rows(n110, 0, 110), 0},
      {111, "\f" + header + rows(n111, 0, 105) + page_prompt + "\f" + rows(n111, 105, 111), 1},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    WorkingDir cwd(dir.path());
    for (const auto& name : game_names(c.names)) dir.write(name, "");
    Session session("123");
    list_game_files();
    EXPECT_EQ(session.output(), c.screen) << c.names << " names";
    // The first key left over tells how many were taken: '1' for none, '2' for one.
    EXPECT_EQ(platform::read_key(), '1' + c.keys) << c.names << " names";
    // Each row: a leading blank, five 14-column cells with blanks between, a trailing blank.
    const std::string& out = session.output();
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
      // Only rows start with two blanks, from the padding of the short names. The first row after
      // a page break follows a form feed and is passed over.
      if (out.compare(start, 2, "  ") == 0) {
        EXPECT_EQ(end - start, 76u);
      }
    }
  }
}

TEST(Listing, NoGameFileGivesTheMessageAndAKeyWait) {
  ScratchDir dir;
  WorkingDir cwd(dir.path());
  dir.write("notes.txt", "");
  dir.write("game.chz", "");
  Session session("12");
  list_game_files();
  EXPECT_EQ(session.output(),
            "\f.. Unable to find any files with the suffix '.CHX' ..\n"
            "... Please press ENTER key to continue ...\n");
  EXPECT_EQ(platform::read_key(), '2');
}

TEST(Listing, EveryMatchingEntryInByteOrderAndLongNamesWhole) {
  ScratchDir dir;
  WorkingDir cwd(dir.path());
  dir.write(".hidden.chx", "");
  dir.write("Upper.CHX", "");
  dir.write("a-rather-long-game-name.chx", "");
  dir.write("notes.txt", "");
  // A directory is listed like a file.
  std::filesystem::create_directory(dir.path() / "dir.chx");
  Session session;
  list_game_files();
  EXPECT_EQ(session.output(), "\f" + header + " " + right_aligned(".hidden.chx") + " " +
                                  right_aligned("Upper.CHX") + " a-rather-long-game-name.chx " +
                                  right_aligned("dir.chx") + " " + blank_cell + " \n");
}

}  // namespace
}  // namespace boardvue
