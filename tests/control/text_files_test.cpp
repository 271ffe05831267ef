/*
 * Checks how show_text_file prints the entries of support_files: the split into pages, the message
 * for an absent file and the lookup of names. Each test case works in a fresh scratch directory,
 * then opens a Session and compares its whole output with the expected text. Where waits matter,
 * the Session is given typed keys, and the first key still unread tells how many were taken.
 */
#include "control/text_files.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "support/harness.h"

namespace boardvue {
namespace {

using testing::ScratchDir;
using testing::Session;
using testing::WorkingDir;

const std::string index_prompt = "\n.... Press ENTER to see more files ....\n";
const std::string error_prompt = "Please press ENTER for more ERROR messages\n";

std::vector<std::string> numbered_lines(int count) {
  std::vector<std::string> lines;
  for (int k = 1; k <= count; ++k) lines.push_back("line " + std::to_string(k) + "\n");
  return lines;
}

// Joins the half-open range from..to, so joined(lines, 0, 21) followed by lines[21] neither skips
// nor repeats a line.
std::string joined(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t k = from; k < to; ++k) text += lines[k];
  return text;
}

struct PagingCase {
  const char* what;
  SupportFileRow row;
  std::vector<std::string> lines;
  std::string screen;  // what the console receives
  int keys;            // key waits between the pages
};

// A prompt and its wait come only when more text follows: 21 index lines need neither, 22 need one
// of each. The first error page holds 22 lines and the next one 23, so 45 lines need one wait and
// 46 need two.
std::vector<PagingCase> paging_cases() {
  const auto lines21 = numbered_lines(21), lines22 = numbered_lines(22),
             lines23 = numbered_lines(23), lines45 = numbered_lines(45),
             lines46 = numbered_lines(46), lines30 = numbered_lines(30);
  // A 100-character line is read as two pieces (84, then 16 and the line end).
  auto with_long = numbered_lines(21);
  // Counted as two pieces, this line turns 21 lines into 22, so the page is full after index 19
  // and the last line moves to a second page.
  with_long[0] = std::string(100, 'L') + "\n";
  return {
      {"index of 21 lines", index_file, lines21, "\f" + joined(lines21, 0, 21), 0},
      {"index of 22 lines", index_file, lines22,
       "\f" + joined(lines22, 0, 21) + index_prompt + "\f" + lines22[21], 1},
      {"index of 21 lines, one of 100 characters", index_file, with_long,
       "\f" + joined(with_long, 0, 20) + index_prompt + "\f" + with_long[20], 1},
      {"error list of 22 lines", error_file, lines22, "\f" + joined(lines22, 0, 22), 0},
      {"error list of 23 lines", error_file, lines23,
       "\f" + joined(lines23, 0, 22) + error_prompt + "\f" + lines23[22], 1},
      {"error list of 45 lines", error_file, lines45,
       "\f" + joined(lines45, 0, 22) + error_prompt + "\f" + joined(lines45, 22, 45), 1},
      {"error list of 46 lines", error_file, lines46,
       "\f" + joined(lines46, 0, 22) + error_prompt + "\f" + joined(lines46, 22, 45) +
           error_prompt + "\f" + lines46[45],
       2},
      {"help page of 30 lines", help_file, lines30, "\f" + joined(lines30, 0, 30), 0},
      {"menu without a last line end",
       menu_file,
       {"MENU\n", "Your choice: "},
       "\fMENU\nYour choice: ",
       0},
  };
}

TEST(SupportFiles, PagingRules) {
  for (const PagingCase& c : paging_cases()) {
    // Locals are destroyed in reverse order, so dir outlives both session and cwd.
    ScratchDir dir;
    WorkingDir cwd(dir.path());
    dir.write(support_files[c.row].name, joined(c.lines, 0, c.lines.size()));
    Session session("123456789");
    show_text_file(support_files[c.row]);
    EXPECT_EQ(session.output(), c.screen) << c.what;
    // The next key not taken by a page break is still waiting.
    EXPECT_EQ(platform::read_key(), '1' + c.keys) << c.what;
  }
}

TEST(SupportFiles, MissingFileGivesItsMessageAndOneKeyWait) {
  const std::pair<SupportFileRow, const char*> cases[] = {
      {menu_file, "Can't find file BOARDVUE.INI\n"},
      {help_file, "Can't find file BOARDVUE.HLP\n"},
      {purpose_file, "Can't find file BOARDVUE.PUR\n"},
      {rules_file, "Can't find file BOARDVUE.RUL\n"},
      {setup_file, "Can't find file BOARDVUE.$$$\n"},
      {index_file, "Can't find file BOARDVUE.IDX\n"},
      {error_file, "Can't find file BOARDVUE.ERR\n"},
  };
  for (const auto& [row, message] : cases) {
    ScratchDir dir;
    WorkingDir cwd(dir.path());
    Session session("12");
    // Key '1' answers the prompt and '2' must be left over, which shows exactly one wait.
    show_text_file(support_files[row]);
    EXPECT_EQ(session.output(),
              std::string("\f") + message + "... Please press ENTER to continue ...\n");
    EXPECT_EQ(platform::read_key(), '2');
  }
}

TEST(SupportFiles, NamesAreFoundInAnyCase) {
  ScratchDir dir;
  WorkingDir cwd(dir.path());
  // Written under a literal name, not the table's own spelling. The \r\n must reach the console as
  // a single \n.
  dir.write("BOARDVUE.HLP", "HELP\r\n");
  Session session;
  show_text_file(support_files[help_file]);
  EXPECT_EQ(session.output(), "\fHELP\n");
}

}  // namespace
}  // namespace boardvue
