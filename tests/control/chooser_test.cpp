// A PGN file's page open while the file is saved anew: the game chosen is the file's as it is
// now, and a number whose game has moved is not replayed blind.
#include "control/chooser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/headless.h"
#include "support/harness.h"

namespace boardvue {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScratchDir;
using testing::Session;
using testing::WorkingDir;

const std::string prompt = "Type a game's number";

// A headless session in `dir` whose snapshots are written there, which runs `save` once,
// when the page's prompt is first written: as a user's editor would while the page is open.
class SavedWhileOpen {
 public:
  SavedWhileOpen(const fs::path& dir, std::string keys, std::function<void()> save)
      : cwd_(dir), save_(std::move(save)) {
    platform::HeadlessDisplay::Options options;
    options.snapshot_prefix = (dir / "shot").string();
    platform::install_display(std::make_unique<platform::HeadlessDisplay>(
        platform::ByteInput(std::move(keys)), options, [this](std::string_view text) {
          output_.append(text);
          if (save_ && output_.find(prompt) != std::string::npos) {
            save_();
            save_ = nullptr;
          }
        }));
  }
  const std::string& output() const { return output_; }

 private:
  Session session_;  // installed first, so that its end puts the blank display back
  WorkingDir cwd_;
  std::function<void()> save_;
  std::string output_;
};

std::string games_of(const std::vector<std::string>& games) {
  std::string text;
  for (const std::string& g : games) text += g + "\n\n";
  return text;
}

// Rewrites the file where it is (same inode), its time kept when `same_time`.
void rewrite_in_place(const fs::path& file, const std::string& text, bool same_time) {
  const auto time = fs::last_write_time(file);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  if (same_time) fs::last_write_time(file, time);
}

// Saves a new file over it by a rename, as careful editors do: the page's open file is the
// old one.
void replace_by_rename(const fs::path& file, const std::string& text) {
  const fs::path fresh = file.string() + ".new";
  std::ofstream(fresh, std::ios::binary) << text;
  fs::rename(fresh, file);
}

// The first replay screen of the run's snapshots, or "" when nothing was replayed.
std::string first_screen(const fs::path& dir) {
  const fs::path shot = dir / "shot-0001.txt";
  return fs::exists(shot) ? read_file(shot) : "";
}

TEST(Chooser, APgnSavedWhileItsPageIsOpenIsReadAgainBeforeAGameIsReplayed) {
  const std::string first = "[White \"First\"]\n1. e4 e5 *";
  const std::string second = "[White \"Second\"]\n1. e4 e5 *";
  const std::string third = "[White \"Third\"]\n1. c4 c5 *";
  const std::string before = games_of({first, second, third});
  const struct {
    const char* what;
    std::function<void(const fs::path&)> save;
    std::string keys;
    const char* relisted;  // game 2's row on the page read again; "": none was
    const char* replayed;  // the title and the moves line of the first replay screen
    const char* moves;
  } cases[] = {
      {"a game put in before it: its number now names another game",
       [&](const fs::path& f) {
         rewrite_in_place(f, games_of({first, "[White \"Inserted\"]\n1. f4 f5 *", second, third}),
                          false);
       },
       "2\n3\n\x1b\n", "    2  Inserted - ?", "Second - ?", "1 e4 e5"},
      {"the game's moves changed, the file replaced by a rename",
       [&](const fs::path& f) {
         replace_by_rename(f, games_of({first, "[White \"Second\"]\n1. d4 d5 *", third}));
       },
       "2\n\x1b\n", "", "Second - ?", "1 d4 d5"},
      // Its size and time as before: only the game's own bytes tell.
      {"two games' players swapped in place, its time kept",
       [&](const fs::path& f) {
         rewrite_in_place(
             f,
             games_of({"[White \"Second\"]\n1. e4 e5 *", "[White \"First\"]\n1. d4 d5 *", third}),
             true);
       },
       "2\n1\n\x1b\n", "    2  First - ?", "Second - ?", "1 e4 e5"},
      {"nothing changed", [](const fs::path&) {}, "2\n\x1b\n", "", "Second - ?", "1 e4 e5"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    const fs::path file = dir.write("games.pgn", before);
    std::string out;
    {
      SavedWhileOpen session(dir.path(), c.keys + "\n", [&] { c.save(file); });
      choose_pgn_game("games.pgn");
      out = session.output();
    }
    const std::size_t said = out.find("The file was changed since its page was read: read again");
    EXPECT_EQ(said != std::string::npos, *c.relisted != '\0') << c.what << "\n" << out;
    if (said != std::string::npos) {
      // Shown before any replay: the page as the file is now.
      const std::size_t page = out.rfind("--> GAMES IN games.pgn <--", said);
      EXPECT_NE(out.substr(page, said - page).find(c.relisted), std::string::npos) << c.what << "\n"
                                                                                   << out;
    }
    const std::string screen = first_screen(dir.path());
    EXPECT_NE(screen.find(c.replayed), std::string::npos) << c.what << "\n" << screen;
    EXPECT_NE(screen.find(c.moves), std::string::npos) << c.what << "\n" << screen;
  }
}

}  // namespace
}  // namespace boardvue
