// Every character a display writes is one the common terminal font has, at every size.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/board_layout.h"
#include "platform/framebuffer.h"
#include "platform/terminal/frame_renderer.h"
#include "platform/terminal/image_output.h"
#include "platform/terminal/pane_output.h"
#include "platform/terminal/terminal_query.h"
#include "support/harness.h"
#include "terminal/replay_frames.h"

namespace boardvue::platform::terminal {
namespace {

constexpr char font_path[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

struct CodeRange {
  // Both ends belong to the range, and a single code point is stored with first equal to last.
  char32_t first, last;
};

// fontconfig's charset: hex code points and ranges, "20-7e a0-1c3 ...".
std::vector<CodeRange> parse_charset(const std::string& text) {
  std::vector<CodeRange> ranges;
  std::istringstream words(text);
  std::string word;
  // Extraction splits on any white space, so a trailing newline adds no empty word and empty text
  // gives an empty vector. A word that does not start with a hex number makes std::stoul throw.
  while (words >> word) {
    // "20-7e" has its dash at 2 and gives 0x20 to 0x7e. "a0" has none: substr(0, npos) takes the
    // whole word, and last becomes first.
    const std::size_t dash = word.find('-');
    const auto first = char32_t(std::stoul(word.substr(0, dash), nullptr, 16));
    const auto last = dash == std::string::npos
                          ? first
                          : char32_t(std::stoul(word.substr(dash + 1), nullptr, 16));
    ranges.push_back({first, last});
  }
  return ranges;
}

// Empty with `why` set when fc-query or the font is missing.
std::vector<CodeRange> font_charset(std::string& why) {
  // The font is opened only to see that it can be read, so that the skip message can tell a
  // missing font from a failing fc-query.
  if (std::FILE* font = std::fopen(font_path, "rb")) {
    std::fclose(font);
  } else {
    why = std::string(font_path) + " is not installed";
    return {};
  }
  // The single quotes keep the shell from interpreting the format. Errors are discarded here
  // because the exit status and the empty text already tell of failure.
  const std::string command =
      std::string("fc-query --format '%{charset}' ") + font_path + " 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    why = "fc-query cannot be run";
    return {};
  }
  std::string text;
  char buffer[4096];
  // Reads up to the end of the output before pclose, so the command is not cut off by a closed
  // pipe.
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
    text.append(buffer, got);
  // A missing fc-query shows up here rather than at popen: popen starts a shell, which then exits
  // with a non-zero status.
  if (::pclose(pipe) != 0 || text.empty()) {
    why = "fc-query gave no charset for " + std::string(font_path);
    return {};
  }
  return parse_charset(text);
}

bool has(const std::vector<CodeRange>& charset, char32_t code) {
  for (const CodeRange& range : charset) {
    if (code >= range.first && code <= range.last) return true;
  }
  return false;
}

// The characters `bytes` puts into cells: control sequences, sixel and kitty images skipped,
// UTF-8 decoded. A malformed byte comes out as U+FFFD, which fails as any missing one would.
std::set<char32_t> written_characters(std::string_view bytes) {
  // A set, so a character that many cells or frames share is checked and reported once.
  std::set<char32_t> found;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // An escape as the very last byte fails this test and is skipped below as a control byte. For
    // a kind not handled here, just the escape and the byte after it are skipped.
    if (byte == 0x1b && i + 1 < bytes.size()) {
      const char kind = bytes[i + 1];
      i += 2;
      if (kind == '[') {
        while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7e)) ++i;
        // Steps over the final byte, such as the H of "\x1b[1;5H". In a sequence without one, i
        // ends up past the size, which also ends the outer loop.
        ++i;
      } else if (kind == 'P' || kind == '_') {
        // These strings run up to ESC \, so image data is never taken for text. One without its
        // end swallows the rest of the input.
        const std::size_t end = bytes.find("\x1b\\", i);
        i = end == std::string_view::npos ? bytes.size() : end + 2;
      }
      continue;
    }
    if (byte < 0x20) {
      ++i;
      continue;
    }
    // The lead byte gives the length. A continuation byte, 0x80 to 0xbf, gets 0 and so counts as
    // malformed, as does a character that the end of the input cuts short.
    const int length = byte < 0x80 ? 1 : byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 0;
    if (length == 0 || i + length > bytes.size()) {
      found.insert(U'\uFFFD');
      ++i;
      continue;
    }
    // The mask drops the length bits of the lead byte. For C3 A9, 0x7f >> 2 is 0x1f, so the lead
    // gives 3, and 3 << 6 | 0x29 is U+00E9.
    char32_t code = length == 1 ? byte : byte & (0x7f >> length);
    for (int k = 1; k < length; ++k) code = code << 6 | (bytes[i + k] & 0x3f);
    found.insert(code);
    i += length;
  }
  return found;
}

// The replay's frames, with the board's layout and the captions the program gave its display.
struct Replay {
  std::vector<Framebuffer> frames;
  std::vector<std::string> captions;
  BoardLayout layout;
};

// Writes straight into the caller's Replay, which must therefore outlive the display.
class CaptionRecorder : public testing::RecordingDisplay {
 public:
  CaptionRecorder(std::string keys, Replay& replay)
      : RecordingDisplay(std::move(keys), replay.frames), replay_(replay) {}
  void set_caption(std::string_view caption) override { replay_.captions.emplace_back(caption); }
  // A later layout replaces an earlier one, while captions accumulate.
  void set_board_layout(const BoardLayout& layout) override { replay_.layout = layout; }

 private:
  Replay& replay_;
};

const Replay& replay() {
  // The static is filled on the first call, so the game is played once per process and the tests
  // share the result.
  static const Replay recorded = [] {
    Replay out;
    testing::replay_on(
        "1. e4 e5\n2. Nf3 Nc6\n3. Bb5 a6\n4. Bxc6 dxc6\n5. O-O f6\n", 10,
        [&](const std::string& keys) { return std::make_unique<CaptionRecorder>(keys, out); });
    return out;
  }();
  return recorded;
}

std::unique_ptr<FrameRenderer> renderer_for(GraphicsMode mode) {
  if (mode == GraphicsMode::glyphs)
    return std::make_unique<SymbolRenderer>(ColourMode::truecolour, BoardStyle::glyphs);
  if (mode == GraphicsMode::symbols)
    return std::make_unique<SymbolRenderer>(ColourMode::truecolour);
  // Sixel and kitty both end here; the renderer is told which of the two to write.
  return std::make_unique<ImageRenderer>(mode);
}

std::string hex(char32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", unsigned(code));
  return text;
}

class FontCharset : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    charset_ = font_charset(why);
    // Skipping in SetUp keeps the test body from running, so a machine without the font or
    // fc-query reports a skip instead of a failure for each character.
    if (charset_.empty()) GTEST_SKIP() << why;
  }
  std::vector<CodeRange> charset_;
};

TEST_F(FontCharset, ParsesSinglesAndRanges) {
  const std::vector<CodeRange> parsed = parse_charset("20-7e a0 2580-259f\n");
  ASSERT_EQ(parsed.size(), 3u);
  // These three lie on the last code point of each entry, and the three below lie one past it, so
  // an end that is off by one fails.
  EXPECT_TRUE(has(parsed, U'~') && has(parsed, U'\u00A0') && has(parsed, U'\u259F'));
  EXPECT_FALSE(has(parsed, U'\u007F') || has(parsed, U'\u00A1') || has(parsed, U'\u25A0'));
  // What the renderers draw with and what they must not: sextants are not in the font.
  EXPECT_TRUE(has(charset_, U'\u2580') && has(charset_, U'\u259F') && has(charset_, U'\u265E'));
  EXPECT_FALSE(has(charset_, U'\U0001FB00'));
}

TEST_F(FontCharset, EveryModeWritesOnlyTheFontsCharactersAtEverySize) {
  const Replay& shown = replay();
  ASSERT_FALSE(shown.frames.empty());
  const struct {
    GraphicsMode mode;
    const char* name;
  } modes[] = {{GraphicsMode::glyphs, "glyphs"},
               {GraphicsMode::symbols, "symbols"},
               {GraphicsMode::sixel, "sixel"},
               {GraphicsMode::kitty, "kitty"}};
  const std::pair<int, int> sizes[] = {{80, 24}, {80, 30}, {120, 40}, {200, 60}};
  for (const auto& [mode, name] : modes) {
    // By the split that pane_test.cpp expects, 80 columns stay 80, 120 leave 80 and 200 leave 134.
    for (const auto& [columns, rows] : sizes) {
      // The whole width, and the width left beside the game pane.
      for (const int width : {columns, screen_columns_beside_pane(columns)}) {
        // A new renderer for each mode and width, so nothing remembered from one size can hide
        // what another would write.
        const std::unique_ptr<FrameRenderer> renderer = renderer_for(mode);
        renderer->set_board_layout(shown.layout);
        std::string out;
        for (const Framebuffer& frame : shown.frames)
          renderer->render(frame, width, rows, 8, 16, out);
        for (const char32_t code : written_characters(out)) {
          EXPECT_TRUE(has(charset_, code)) << name << " at " << width << "x" << rows << " writes "
                                           << hex(code) << ", which DejaVu Sans Mono lacks";
        }
      }
    }
  }
}

// The sextants stay for fonts that have them, asked for by name only.
TEST(Sextants, AreDrawnOnlyWhenAskedFor) {
  // Not on the FontCharset fixture, as nothing here needs the installed font.
  const Replay& shown = replay();
  ASSERT_FALSE(shown.frames.empty());
  const auto uses_sextants = [&](const char* setting) {
    if (setting) {
      ::setenv("BOARDVUE_TERMINAL_SEXTANTS", setting, 1);
    } else {
      ::unsetenv("BOARDVUE_TERMINAL_SEXTANTS");
    }
    // The variable is removed right after construction, so "1" works only if the setting has been
    // read by then, and it cannot leak into other tests.
    SymbolRenderer renderer(ColourMode::truecolour);
    ::unsetenv("BOARDVUE_TERMINAL_SEXTANTS");
    std::string out;
    renderer.render(shown.frames.front(), 80, 24, 0, 0, out);
    for (const char32_t code : written_characters(out)) {
      if (code >= 0x1FB00 && code <= 0x1FB3B) return true;
    }
    return false;
  };
  EXPECT_TRUE(uses_sextants("1"));
  EXPECT_FALSE(uses_sextants(nullptr));
  EXPECT_FALSE(uses_sextants("0"));
  EXPECT_FALSE(uses_sextants(""));
}

TEST_F(FontCharset, TheCaptionIsInTheFont) {
  const Replay& shown = replay();
  ASSERT_FALSE(shown.captions.empty());
  for (const std::string& caption : shown.captions) {
    for (const char32_t code : written_characters(caption)) {
      EXPECT_TRUE(has(charset_, code)) << "the caption \"" << caption << "\" has " << hex(code);
    }
  }
}

}  // namespace
}  // namespace boardvue::platform::terminal
