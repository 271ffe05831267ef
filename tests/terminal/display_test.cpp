#include "platform/terminal/terminal_display.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/terminal/image_output.h"
#include "platform/terminal/terminal_io.h"
#include "replay/screen.h"
#include "support/pane_runs.h"
#include "terminal/replay_frames.h"
#include "terminal/terminal_model.h"

namespace boardvue::platform::terminal {
namespace {

// The display on one end of a pseudo-terminal; the test types and reads on the other.
class TerminalDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 35;
    ::ioctl(slave_, TIOCSWINSZ, &size);
    ASSERT_EQ(::tcgetattr(slave_, &original_), 0);
    reader_ = std::thread([this] {
      char buffer[4096];
      while (!stop_reading_) {
        pollfd ready{master_, POLLIN, 0};
        if (::poll(&ready, 1, 20) <= 0) continue;
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got <= 0) return;
        std::lock_guard<std::mutex> lock(mutex_);
        output_.append(buffer, static_cast<std::size_t>(got));
      }
    });
    const char* error = nullptr;
    ASSERT_TRUE(open_terminal(slave_, slave_, &error)) << error;
    display_ =
        std::make_unique<TerminalDisplay>(std::make_unique<SymbolRenderer>(ColourMode::ansi16));
  }

  void TearDown() override {
    display_.reset();
    hang_up();
    ::close(slave_);
  }

  void type(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  // Closes our end; the reader stops first, since a read in progress would keep it open.
  void hang_up() {
    stop_reading_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  // Everything the display has written so far. The display writes before it returns, so a
  // marker written after it arrives after all of it.
  std::string output() {
    static constexpr std::string_view marker = "<end of what the display wrote>";
    EXPECT_EQ(::write(slave_, marker.data(), marker.size()), ssize_t(marker.size()));
    std::string before;
    const bool arrived = wait_for_output([&](const std::string& out) {
      const std::size_t at = out.find(marker);
      if (at == std::string::npos) return false;
      before = out.substr(0, at);
      return true;
    });
    EXPECT_TRUE(arrived) << "the marker never arrived";
    std::lock_guard<std::mutex> lock(mutex_);
    output_.erase(before.size(), marker.size());
    return before;
  }
  // What output() gives, which is then forgotten.
  std::string take_output() {
    std::string out = output();
    std::lock_guard<std::mutex> lock(mutex_);
    output_.clear();
    return out;
  }
  void forget_output() { take_output(); }
  // Waits until what has arrived satisfies `done`; false after a minute.
  template <typename Done>
  bool wait_for_output(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (done(output_)) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }
  void set_size(int columns, int rows, int cell_pixel_width = 0, int cell_pixel_height = 0) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_xpixel = static_cast<unsigned short>(columns * cell_pixel_width);
    size.ws_ypixel = static_cast<unsigned short>(rows * cell_pixel_height);
    ::ioctl(slave_, TIOCSWINSZ, &size);
  }
  termios modes() const {
    termios now{};
    ::tcgetattr(slave_, &now);
    return now;
  }

  int master_ = -1, slave_ = -1;
  termios original_{};
  std::unique_ptr<TerminalDisplay> display_;
  std::thread reader_;
  std::atomic<bool> stop_reading_{false};
  std::mutex mutex_;
  std::string output_;
};

TEST_F(TerminalDisplayTest, KeysArriveAsPcBytes) {
  type("d\x1b[B\xc2\xb1\x1b[1;5H");
  EXPECT_EQ(display_->read_key(KeyRead::first), 'd');
  EXPECT_EQ(display_->read_key(KeyRead::first), 0);
  EXPECT_EQ(display_->read_key(KeyRead::scan_code), 80);
  EXPECT_EQ(display_->read_key(KeyRead::first), 0);
  EXPECT_EQ(display_->read_key(KeyRead::scan_code), 120);
  EXPECT_EQ(display_->read_key(KeyRead::first), 0);
  EXPECT_EQ(display_->read_key(KeyRead::scan_code), 119);
  // A lone Escape is known once the terminal stays silent.
  type("\x1b");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(display_->read_key(KeyRead::first), 27);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
}

TEST_F(TerminalDisplayTest, TypedLinesAreEchoedAndEdited) {
  type(
      "ab\x7f"
      "c\xc2\xb1\x1b[A\r");
  EXPECT_EQ(display_->read_line(), "ac\xf1");
  EXPECT_EQ(output(), "ab\b \bc\u00B1\r\n");
  type("\x7fq\n");
  EXPECT_EQ(display_->read_line(), "q");
}

TEST_F(TerminalDisplayTest, CtrlCEndsTheInput) {
  type("x\x03");
  EXPECT_EQ(display_->read_line(), std::nullopt);
  type("\x03");
  EXPECT_EQ(display_->read_key(KeyRead::first), std::nullopt);
}

// A closed terminal is not the end of the user's input, as Ctrl+C is: the program ends there
// with status 1 and says what went, whatever it was reading.
TEST_F(TerminalDisplayTest, AHangUpEndsTheProgramWithStatusOneAndSaysSo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  hang_up();
  const char* said = "^boardvue: the terminal has gone away \\(its input ended\\)\n$";
  EXPECT_EXIT(display_->read_key(KeyRead::first), ::testing::ExitedWithCode(1), said);
  EXPECT_EXIT(display_->read_line(), ::testing::ExitedWithCode(1), said);
}

TEST_F(TerminalDisplayTest, TextIsCodePage437AndLinesStartAtColumnOne) {
  display_->write_text("Error\n\xb3");
  display_->clear_text();
  EXPECT_EQ(output(), "Error\r\n\u2502\x1b[0m\x1b[H\x1b[2J");
}

TEST_F(TerminalDisplayTest, RawWhileOpenAndRestoredAfterwards) {
  EXPECT_EQ(modes().c_lflag & (ICANON | ECHO | ISIG), 0u);
  ASSERT_TRUE(display_->enter_graphics());
  display_.reset();
  const termios after = modes();
  EXPECT_EQ(after.c_lflag, original_.c_lflag);
  EXPECT_EQ(after.c_iflag, original_.c_iflag);
  EXPECT_EQ(after.c_oflag, original_.c_oflag);
  const std::string out = output();
  EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos);
  EXPECT_NE(out.rfind("\x1b[?25h"), std::string::npos);
  restore_terminal();  // a second restore (the exit handler's) changes nothing
  EXPECT_EQ(modes().c_lflag, original_.c_lflag);
}

TEST_F(TerminalDisplayTest, GraphicsAreDrawnOnTheAlternateScreen) {
  ASSERT_TRUE(display_->enter_graphics());
  Framebuffer frame;
  frame.put_char(2, 60, 'M', 2, 0);
  display_->present(frame);
  const std::string entered = output();
  const std::size_t alternate = entered.find("\x1b[?1049h");
  ASSERT_NE(alternate, std::string::npos);
  testing::TerminalModel model(100, 35);
  model.apply(entered.substr(alternate + 8));
  EXPECT_EQ(model.at(1, 59), (testing::ModelCell{U'M', 2, 0}));

  forget_output();
  display_->present(frame);
  EXPECT_EQ(output(), "");
  display_->leave_graphics();
  EXPECT_EQ(output(), "\x1b[0m\x1b[?25h\x1b[?1049l");
}

TEST_F(TerminalDisplayTest, AResizeDuringAKeyWaitRedrawsTheScreen) {
  watch_resizes();
  ASSERT_TRUE(display_->enter_graphics());
  display_->set_caption("game.chx");
  Framebuffer frame;
  frame.put_char(1, 1, 'A', 15, 0);
  display_->present(frame);
  forget_output();
  std::optional<unsigned char> key;
  std::thread waiting([&] { key = display_->read_key(KeyRead::first); });
  set_size(90, 32);
  ::kill(::getpid(), SIGWINCH);
  // The key only once the redraw has begun, so that it cannot end the wait before the resize
  // is seen; the wait returns only after the whole redraw.
  EXPECT_TRUE(wait_for_output(
      [](const std::string& out) { return out.find("\x1b[0m\x1b[2J") != std::string::npos; }));
  type("k");
  waiting.join();
  const std::string redrawn = output();
  EXPECT_EQ(key, 'k');
  EXPECT_EQ(redrawn.rfind("\x1b[0m\x1b[2J", 0), 0u);
  testing::TerminalModel model(90, 32);
  model.apply(redrawn);
  EXPECT_EQ(model.at(0, 0).character, U'A');
  EXPECT_EQ(model.text(30, 0, 10), "game.chx  ");
}

TEST_F(TerminalDisplayTest, TheCaptionShowsDimUnderTheScreenAndIsSentOnlyWhenItChanges) {
  ASSERT_TRUE(display_->enter_graphics());
  display_->set_caption("game.chx - d/\u2193 forward");
  Framebuffer frame;
  frame.put_char(2, 60, 'M', 2, 0);
  display_->present(frame);
  testing::TerminalModel model(100, 35);
  model.apply(take_output());
  EXPECT_EQ(model.text(30, 0, 13), "game.chx - d/");
  EXPECT_EQ(model.at(30, 13), (testing::ModelCell{U'\u2193', -1, -1, true}));
  EXPECT_EQ(model.text(30, 14, 12), " forward    ");
  EXPECT_TRUE(model.at(30, 0).dim);
  EXPECT_EQ(model.at(1, 59), (testing::ModelCell{U'M', 2, 0}));

  display_->set_caption("game.chx - d/\u2193 forward");
  display_->present(frame);
  EXPECT_EQ(take_output(), "");

  // A new caption replaces the old one whole, and its control characters are made harmless.
  display_->set_caption("b\x1b[2J");
  frame.put_char(2, 61, 'N', 2, 0);
  display_->present(frame);
  model.apply(take_output());
  EXPECT_EQ(model.text(30, 0, 20), "b#[2J" + std::string(15, ' '));
  EXPECT_EQ(model.at(1, 59).character, U'M');
  EXPECT_EQ(model.unknown_sequences(), 0);

  // The next frame goes on from the cursor and colours the caption found and gave back.
  frame.put_char(2, 62, 'O', 2, 0);
  display_->present(frame);
  const std::string next = take_output();
  model.apply(next);
  EXPECT_EQ(next.find("[2J"), std::string::npos) << "the caption was sent again";
  EXPECT_EQ(model.at(1, 60), (testing::ModelCell{U'N', 2, 0}));
  EXPECT_EQ(model.at(1, 61), (testing::ModelCell{U'O', 2, 0}));
  EXPECT_EQ(model.text(30, 0, 6), "b#[2J ");

  // A new size clears the terminal, even before the resize signal is seen.
  set_size(100, 36);
  display_->present(frame);
  testing::TerminalModel resized(100, 36);
  resized.apply(take_output());
  EXPECT_EQ(resized.text(30, 0, 6), "b#[2J ");
}

TEST_F(TerminalDisplayTest, ANoteTakesTheCaptionsRowUntilTheNextKey) {
  ASSERT_TRUE(display_->enter_graphics());
  const std::string caption = "game.chx - d/\u2193 forward \u00b7 u/\u2191 back";
  display_->set_caption(caption);
  Framebuffer frame;
  frame.put_char(2, 60, 'M', 2, 0);
  display_->present(frame);
  testing::TerminalModel model(100, 35);
  model.apply(take_output());
  ASSERT_EQ(model.text(30, 0, 13), "game.chx - d/");

  // Shorter than the caption, which goes whole; not dim, unlike the caption.
  display_->show_note("wrote game.chz");
  display_->present(frame);
  model.apply(take_output());
  EXPECT_EQ(model.text(30, 0, 40), "wrote game.chz" + std::string(26, ' '));
  EXPECT_FALSE(model.at(30, 0).dim);
  EXPECT_EQ(model.at(1, 59), (testing::ModelCell{U'M', 2, 0}));
  // Frames before the next key keep it.
  frame.put_char(2, 61, 'N', 2, 0);
  display_->present(frame);
  model.apply(take_output());
  EXPECT_EQ(model.text(30, 0, 15), "wrote game.chz ");

  // A key the replay does nothing with clears it all the same.
  type("x");
  EXPECT_EQ(display_->read_key(KeyRead::first), 'x');
  display_->present(frame);
  model.apply(take_output());
  EXPECT_EQ(model.text(30, 0, 13), "game.chx - d/");
  EXPECT_TRUE(model.at(30, 0).dim);
  EXPECT_EQ(model.text(30, 29, 10), "back      ");
  EXPECT_EQ(model.unknown_sequences(), 0);
}

TEST_F(TerminalDisplayTest, TheCaptionTakesARowToSpareUnderTheScreenAtItsSizeOnly) {
  struct Case {
    int columns, rows;
    bool shown;
    int extra_columns, extra_rows;  // what the larger board adds
  };
  // 50x40 has rows to spare, but a scaled screen's last row is its own.
  const Case cases[] = {{100, 35, true, 0, 0}, {80, 31, true, 0, 0},   {80, 30, false, 0, 0},
                        {50, 40, false, 0, 0}, {120, 40, true, 16, 8}, {160, 60, true, 48, 24},
                        {96, 38, true, 0, 0},  {96, 39, true, 16, 8}};
  const std::string long_caption(200, 'k');
  display_->set_board_layout(board_layout());
  for (const Case& size : cases) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    set_size(size.columns, size.rows);
    ASSERT_TRUE(display_->enter_graphics());
    display_->set_caption(long_caption);
    Framebuffer frame;
    frame.put_char(2, 60, 'A', 15, 0);
    display_->present(frame);
    const std::string out = take_output();
    display_->leave_graphics();
    forget_output();
    // Cut to the width, so that it cannot wrap.
    const auto ks = std::count(out.begin(), out.end(), 'k');
    EXPECT_EQ(ks, size.shown ? size.columns : 0);
    if (!size.shown) continue;
    testing::TerminalModel model(size.columns, size.rows);
    model.apply(out);
    EXPECT_EQ(model.at(30 + size.extra_rows, 0), (testing::ModelCell{U'k', -1, -1, true}));
    EXPECT_EQ(model.at(1, 59 + size.extra_columns).character, U'A');
  }
}

// Players, a comment and a variation after the first move, then `moves` moves in all, each
// pair on a line of its own: step n marks the nth half-move.
std::shared_ptr<GamePane> annotated_game(int moves = 60) {
  auto pane = std::make_shared<GamePane>();
  auto& runs = pane->runs;
  runs.push_back(pane_run("Morphy - Duke Karl", PaneStyle::players, true));
  runs.push_back(pane_run("Paris 1858", PaneStyle::header, true));
  pane->marked.push_back(-1);
  for (int half = 1; half <= moves; ++half) {
    if (half % 2 == 1) {
      runs.push_back(pane_run(std::to_string(half / 2 + 1) + ".", PaneStyle::number, true));
    }
    runs.push_back(pane_run(half % 2 ? "e4" : "e5", PaneStyle::move, false, half));
    pane->marked.push_back(static_cast<int>(runs.size()) - 1);
    if (half == 1) {
      runs.push_back(pane_run("The most usual first move.", PaneStyle::comment, true));
      runs.push_back(pane_run("(1... c5 2. Nf3)", PaneStyle::variation, true, -1, 1));
    }
  }
  pane->steps = moves;
  pane->fen.assign(pane->marked.size(), "");
  return pane;
}

// The row and column of the first reversed cell from column `left` on; -1, -1 for none.
std::pair<int, int> marked_cell(const testing::TerminalModel& model, int left, int columns,
                                int rows) {
  for (int row = 0; row < rows; ++row) {
    for (int column = left; column < columns; ++column) {
      if (model.at(row, column).reverse) return {row, column};
    }
  }
  return {-1, -1};
}

// What a renderer of its own shows of `frame` at `columns` x `rows`, with the board laid out;
// the columns it took go to `drawn`.
testing::TerminalModel screen_alone(const Framebuffer& frame, int columns, int rows,
                                    int model_columns, int* drawn = nullptr) {
  SymbolRenderer renderer(ColourMode::ansi16);
  renderer.set_board_layout(board_layout());
  std::string out;
  renderer.render(frame, columns, rows, 0, 0, out);
  if (drawn) *drawn = renderer.columns_drawn();
  testing::TerminalModel model(model_columns, rows);
  model.apply(out);
  return model;
}

TEST_F(TerminalDisplayTest, FromOneHundredAndTwentyColumnsThePaneTakesTheRightAndTheScreenTheRest) {
  const std::vector<Framebuffer> frames = testing::replay_frames();
  ASSERT_GE(frames.size(), 4u);
  struct Case {
    int columns, rows, screen;
    int pane;  // where it begins: the screen's layout leaves the columns up to it unused
  };
  const Case cases[] = {
      {119, 40, 119, 119}, {120, 40, 80, 80}, {160, 50, 107, 96}, {200, 60, 134, 128}};
  display_->set_board_layout(board_layout());
  display_->set_game_pane(annotated_game());
  const testing::ModelCell blank;
  for (const Case& size : cases) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    set_size(size.columns, size.rows);
    ASSERT_TRUE(display_->enter_graphics());
    display_->show_pane_step(3);
    display_->present(frames[3]);
    testing::TerminalModel model(size.columns, size.rows);
    model.apply(take_output());
    display_->leave_graphics();
    forget_output();
    EXPECT_EQ(model.unknown_sequences(), 0);
    EXPECT_EQ(model.written_outside(), 0);
    // The screen as the renderer lays it out in the columns it is given.
    int drawn = 0;
    const testing::TerminalModel alone =
        screen_alone(frames[3], size.screen, size.rows, size.columns, &drawn);
    if (size.screen < size.columns) {
      EXPECT_EQ(drawn, size.pane);
    }
    for (int row = 0; row < size.rows; ++row) {
      for (int column = 0; column < size.screen; ++column) {
        const testing::ModelCell& cell = column < size.pane ? model.at(row, column) : blank;
        ASSERT_EQ(cell, alone.at(row, column)) << row << "," << column;
      }
    }
    if (size.screen == size.columns) {
      EXPECT_TRUE(model == alone) << model.first_difference(alone);
      continue;
    }
    const int text = size.pane + 2;
    for (int row = 0; row < size.rows; ++row) {
      EXPECT_EQ(model.at(row, size.pane).character, U'\u2502') << row;
    }
    EXPECT_EQ(model.text(0, text, 19), "Morphy - Duke Karl ");
    EXPECT_TRUE(model.at(0, text).bold);
    EXPECT_EQ(model.text(2, text, 8), "1. e4   ");
    EXPECT_EQ(model.text(3, text, 26), "The most usual first move.");
    EXPECT_EQ(model.text(4, text, 18), "  (1... c5 2. Nf3)");
    EXPECT_EQ(model.at(4, text + 2).fg, 6);
    // Step 3: White's second move.
    EXPECT_EQ(model.text(5, text, 8), "2. e4 e5");
    EXPECT_EQ(marked_cell(model, size.pane, size.columns, size.rows), std::make_pair(5, text + 3));
    EXPECT_TRUE(model.at(5, text + 4).reverse);
    EXPECT_FALSE(model.at(5, text + 5).reverse);
  }
}

TEST_F(TerminalDisplayTest, ThePaneKeepsAMoveFarDownInViewAndIsSentOnlyWhenItChanges) {
  const std::vector<Framebuffer> frames = testing::replay_frames();
  ASSERT_GE(frames.size(), 3u);
  set_size(160, 50);
  display_->set_board_layout(board_layout());
  ASSERT_TRUE(display_->enter_graphics());
  display_->set_game_pane(annotated_game(200));
  display_->present(frames[0]);
  testing::TerminalModel model(160, 50);
  model.apply(take_output());
  EXPECT_EQ(model.text(0, 98, 18), "Morphy - Duke Karl");
  EXPECT_EQ(marked_cell(model, 96, 160, 50).first, -1);

  // The same frame and step: nothing at all.
  display_->present(frames[0]);
  EXPECT_EQ(take_output(), "");
  display_->show_pane_step(0);
  display_->present(frames[0]);
  EXPECT_EQ(take_output(), "");

  // A new step over the same frame: only the pane's rows, from its first column, the
  // renderer's cursor and colours given back after them.
  display_->show_pane_step(1);
  display_->present(frames[0]);
  const std::string step = take_output();
  ASSERT_EQ(step.rfind("7", 0), 0u) << step;
  EXPECT_EQ(step.substr(step.size() - 2), "8");
  EXPECT_EQ(step.find("[2J"), std::string::npos);
  for (std::size_t at = step.find("["); at != std::string::npos; at = step.find("[", at + 1)) {
    const std::size_t end = step.find_first_not_of("0123456789;?", at + 2);
    if (step[end] == 'H') {
      EXPECT_EQ(step.substr(end - 3, 4), ";97H") << step;
    }
  }
  model.apply(step);
  EXPECT_EQ(marked_cell(model, 96, 160, 50), std::make_pair(2, 101));

  // A new frame at the same step: nothing of the pane.
  display_->present(frames[1]);
  const std::string frame = take_output();
  EXPECT_NE(frame, "");
  EXPECT_EQ(frame.find(";97H"), std::string::npos) << frame;
  model.apply(frame);

  // Far down: the view follows the mark; the screen is left alone.
  display_->show_pane_step(181);
  display_->present(frames[1]);
  model.apply(take_output());
  const auto [row, column] = marked_cell(model, 96, 160, 50);
  ASSERT_GE(row, 0);
  EXPECT_EQ(model.text(row, 98, 8), "91. e4 e");
  EXPECT_EQ(column, 102);
  EXPECT_EQ(model.text(0, 98, 6).find("Morphy"), std::string::npos);
  const testing::TerminalModel alone = screen_alone(frames[1], 107, 50, 160);
  for (int r = 0; r < 50; ++r) {
    for (int c = 0; c < 96; ++c) ASSERT_EQ(model.at(r, c), alone.at(r, c)) << r << "," << c;
  }

  // A new pane is drawn, whole where it differs.
  display_->set_game_pane(annotated_game(4));
  display_->show_pane_step(4);
  display_->present(frames[1]);
  model.apply(take_output());
  EXPECT_EQ(model.text(0, 98, 18), "Morphy - Duke Karl");
  EXPECT_EQ(model.text(6, 98, 8), "        ");
  EXPECT_EQ(marked_cell(model, 96, 160, 50), std::make_pair(5, 104));

  // No pane: the screen takes the whole width again.
  display_->set_game_pane(nullptr);
  display_->present(frames[1]);
  testing::TerminalModel wide(160, 50);
  wide.apply(take_output());
  const testing::TerminalModel whole = screen_alone(frames[1], 160, 50, 160);
  EXPECT_TRUE(wide == whole) << wide.first_difference(whole);
}

TEST_F(TerminalDisplayTest, BesideThePaneTheCaptionKeepsToTheScreensColumns) {
  set_size(120, 40);
  display_->set_board_layout(board_layout());
  ASSERT_TRUE(display_->enter_graphics());
  display_->set_game_pane(annotated_game());
  // Wide characters that would reach past the screen's 80 columns.
  std::string caption = "game.chx ";
  for (int i = 0; i < 50; ++i) caption += "棋";
  display_->set_caption(caption);
  Framebuffer frame;
  frame.put_char(2, 60, 'M', 2, 0);
  display_->present(frame);
  testing::TerminalModel model(120, 40);
  model.apply(take_output());
  EXPECT_EQ(model.text(30, 0, 9), "game.chx ");
  EXPECT_TRUE(model.at(30, 0).dim);
  EXPECT_EQ(model.at(30, 77).character, U'棋');
  EXPECT_EQ(model.at(30, 79).character, U' ') << "no half of a character at the edge";
  for (int row = 0; row < 40; ++row) EXPECT_EQ(model.at(row, 80).character, U'\u2502') << row;
  EXPECT_EQ(model.at(1, 59), (testing::ModelCell{U'M', 2, 0}));
  EXPECT_EQ(model.written_outside(), 0);
}

TEST_F(TerminalDisplayTest, TextModeShowsNoPane) {
  set_size(160, 50);
  display_->set_game_pane(annotated_game());
  display_->show_pane_step(2);
  display_->write_text("Error\n");
  EXPECT_EQ(output(), "Error\r\n");
}

// Images are scaled to the screen's columns: at 10x20 pixels a cell, 160 columns take the
// screen twice its size, the 107 left of the pane once, in 64 columns; the pane takes the rest.
TEST_F(TerminalDisplayTest, AnImageIsScaledToTheColumnsLeftOfThePane) {
  display_ =
      std::make_unique<TerminalDisplay>(std::make_unique<ImageRenderer>(GraphicsMode::sixel));
  const char* error = nullptr;
  ASSERT_TRUE(open_terminal(slave_, slave_, &error)) << error;
  set_size(160, 50, 10, 20);
  Framebuffer frame;
  ASSERT_TRUE(display_->enter_graphics());
  display_->present(frame);
  EXPECT_NE(take_output().find("\"1;1;1280;960"), std::string::npos);
  display_->set_game_pane(annotated_game());
  display_->present(frame);
  const std::string out = take_output();
  EXPECT_NE(out.find("\"1;1;640;480"), std::string::npos);
  testing::TerminalModel model(160, 50);
  model.apply(out.substr(out.find("\x1b\\")));
  EXPECT_EQ(model.at(0, 64).character, U'\u2502');
  EXPECT_EQ(model.text(0, 66, 18), "Morphy - Duke Karl");
}

}  // namespace
}  // namespace boardvue::platform::terminal
