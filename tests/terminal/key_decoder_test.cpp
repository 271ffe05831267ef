/*
 * Checks how KeyDecoder turns the bytes a terminal sends into PC key bytes, and how it takes the
 * terminal's own replies out of that stream. Bytes go in one at a time through feed(), timeout()
 * stands for a silence that closes an open sequence, and empty() and take() drain what came out.
 * Tables of input and expected output carry most cases, while the split and Ctrl+C tests look at
 * the decoder's state midway. A decoder remembers unfinished input, so each case starts with a new
 * one.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace boardvue::platform::terminal {
namespace {

using Bytes = std::vector<int>;

// Feeds `input` (a '|' marks the silence that times out an open sequence) and returns the PC
// bytes that came out.
Bytes decode(const std::string& input, bool meta_digits = true) {
  // The decoder ends with the call, so tests that need its replies or its pending state drive
  // their own.
  KeyDecoder decoder;
  decoder.set_meta_digits(meta_digits);
  Bytes out;
  for (const char c : input) {
    // The marker is never fed, so a '|' typed as a key cannot be tested through this helper.
    if (c == '|') {
      decoder.timeout();
    } else {
      decoder.feed(static_cast<unsigned char>(c));
    }
    while (!decoder.empty()) out.push_back(decoder.take());
  }
  return out;
}

struct Case {
  const char* name;
  // A std::string, since the Ctrl+@ case feeds a zero byte, which would end a C string.
  std::string input;
  // A key without a character is two entries, 0 and then its code: Up is {0, 72}, while the letter
  // d is the one entry 'd'.
  Bytes expected;
};

TEST(KeyDecoder, TurnsTerminalSequencesIntoPcKeys) {
  // Some literals are split after \x1b because a hex escape takes in every hex digit that follows:
  // "\x1b" "1" is two characters, while "\x1b1" would be a single escape. Before q or m no split
  // is needed.
  const std::vector<Case> cases = {
      {"letter", "d", {'d'}},
      {"Enter", "\r", {13}},
      {"Backspace as DEL", "\x7f", {8}},
      {"Backspace as BS", "\b", {8}},
      {"Tab", "\t", {9}},
      {"Ctrl+@", std::string(1, '\0'), {0, 3}},
      {"Up", "\x1b[A", {0, 72}},
      {"Down", "\x1b[B", {0, 80}},
      {"Right", "\x1b[C", {0, 77}},
      {"Left", "\x1b[D", {0, 75}},
      {"Up, application mode", "\x1bOA", {0, 72}},
      {"Down, application mode", "\x1bOB", {0, 80}},
      {"Right, application mode", "\x1bOC", {0, 77}},
      {"Left, application mode", "\x1bOD", {0, 75}},
      {"Home CSI H", "\x1b[H", {0, 71}},
      {"Home 1~", "\x1b[1~", {0, 71}},
      {"Home 7~", "\x1b[7~", {0, 71}},
      {"Home SS3", "\x1bOH", {0, 71}},
      {"End CSI F", "\x1b[F", {0, 79}},
      {"End 4~", "\x1b[4~", {0, 79}},
      {"End 8~", "\x1b[8~", {0, 79}},
      {"End SS3", "\x1bOF", {0, 79}},
      {"Ctrl+Home", "\x1b[1;5H", {0, 119}},
      {"Ctrl+End", "\x1b[1;5F", {0, 117}},
      {"Ctrl+Home, rxvt", "\x1b[7^", {0, 119}},
      {"Ctrl+End, rxvt", "\x1b[8^", {0, 117}},
      {"Shift+Up is Up", "\x1b[1;2A", {0, 72}},
      {"PgUp", "\x1b[5~", {0, 73}},
      {"PgDn", "\x1b[6~", {0, 81}},
      {"Ins", "\x1b[2~", {0, 82}},
      {"Del", "\x1b[3~", {0, 83}},
      {"F1 SS3", "\x1bOP", {0, 59}},
      {"F4 SS3", "\x1bOS", {0, 62}},
      {"F1 Linux console", "\x1b[[A", {0, 59}},
      {"F5", "\x1b[15~", {0, 63}},
      {"F6", "\x1b[17~", {0, 64}},
      {"F10", "\x1b[21~", {0, 68}},
      {"Alt+1",
       "\x1b"
       "1",
       {0, 120}},
      {"Alt+8",
       "\x1b"
       "8",
       {0, 127}},
      {"Alt+9",
       "\x1b"
       "9",
       {0, 128}},
      {"Alt+0",
       "\x1b"
       "0",
       {0, 129}},
      {"Alt+q", "\x1bq", {0, 16}},
      {"Alt+Q", "\x1bQ", {0, 16}},
      {"Alt+a",
       "\x1b"
       "a",
       {0, 30}},
      {"Alt+m", "\x1bm", {0, 50}},
      {"Alt+z", "\x1bz", {0, 44}},
      {"meta Alt+1 as UTF-8", "\xc2\xb1", {0, 120}},
      {"meta Alt+0 as UTF-8", "\xc2\xb0", {0, 129}},
      {"meta Alt+9 as UTF-8", "\xc2\xb9", {0, 128}},
      {"meta Alt+1 as one byte", "\xb1", {0, 120}},
      {"other UTF-8 as its code page byte", "\xc3\xa9", {0x82}},
      {"UTF-8 without a code page byte", "\xe2\x82\xac", {'?'}},
      {"a control byte's graphic character", "\xe2\x98\xba", {'?'}},
      {"a four-byte character", "\xf0\x9f\x98\x80", {'?'}},
      {"a surrogate", "\xed\xa0\x80x", {'?', 'x'}},
      {"past U+10FFFF", "\xf4\x90\x80\x80", {'?'}},
      {"an overlong form, not its character", "\xe0\x83\xa9", {'?'}},
      {"a sequence cut short, what cuts it kept", "\xc3x\xe2\x82\x1b[A", {'x', 0, 72}},
      {"lone Escape after the timeout", "\x1b|", {27}},
      {"Escape waits for the timeout", "\x1b", {}},
      {"Escape twice", "\x1b\x1b|", {27, 27}},
      {"Escape then an arrow", "\x1b\x1b[A", {27, 0, 72}},
      {"Escape then Enter is Alt+Enter", "\x1b\r", {0, 28}},
      {"Escape then a character without an Alt code", "\x1b!", {27, '!'}},
      {"ESC [ alone is Alt+[", "\x1b[|", {0, 26}},
      {"ESC O alone is Alt+O", "\x1bO|", {0, 24}},
      {"a cut-off sequence is dropped", "\x1b[1;|d", {'d'}},
      {"unknown sequences are dropped", "\x1b[99~\x1b[?1;2c\x1b[200~x", {'x'}},
      {"keys in a row", "u\x1b[Bd\x1b[A", {'u', 0, 80, 'd', 0, 72}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.input), c.expected) << c.name;
}

// A terminal that sets the high bit for Alt turns '1', 0x31, into 0xB1, which is also the code
// point of ±. With meta digits on, that is Alt+1, {0, 120}; with them off, the character's code
// page byte comes out instead. Alt sent as an escape before the digit is not ambiguous and works
// either way.
TEST(KeyDecoder, MetaDigitsAreCharactersInTypedLines) {
  EXPECT_EQ(decode("\xc2\xb1", false), Bytes{0xF1});  // ±
  EXPECT_EQ(decode("\xc2\xb0", false), Bytes{0xF8});  // °
  EXPECT_EQ(decode("\xb1", false), Bytes{});          // not UTF-8: nothing to show
  EXPECT_EQ(decode("\x1b"
                   "1",
                   false),
            (Bytes{0, 120}));
}

TEST(KeyDecoder, SequencesSplitAcrossReadsAreWhole) {
  // Every split point of every multi-byte form gives the same key as the whole.
  for (const std::string whole :
       {"\x1b[1;5H", "\x1b[1;5F", "\x1b[15~", "\x1bOA", "\x1b[[B", "\xc2\xb1",
        "\x1b"
        "1"}) {
    const Bytes expected = decode(whole);
    // Without this, a form that decodes to nothing would match an equally empty result at every
    // cut.
    ASSERT_FALSE(expected.empty()) << whole;
    // The whole sequence is always fed; cut only picks where to look at the decoder. "\x1bOA" is
    // inspected after one byte and after two.
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
      KeyDecoder decoder;
      Bytes out;
      for (std::size_t i = 0; i < whole.size(); ++i) {
        decoder.feed(static_cast<unsigned char>(whole[i]));
        if (i + 1 == cut) {
          // At the cut no key may have come out yet, and the decoder must report that it is
          // waiting. The message leaves out the first byte, so that no raw escape is printed.
          EXPECT_TRUE(decoder.empty()) << "cut " << cut << " of " << whole.substr(1);
          EXPECT_TRUE(decoder.pending()) << "cut " << cut << " of " << whole.substr(1);
        }
        while (!decoder.empty()) out.push_back(decoder.take());
      }
      EXPECT_EQ(out, expected) << "cut " << cut << " of " << whole.substr(1);
      // The last byte completes the sequence by itself, with no timeout needed.
      EXPECT_FALSE(decoder.pending());
    }
  }
}

TEST(KeyDecoder, TakesTheTerminalsRepliesOutOfTheKeysAndKeepsThem) {
  struct ReplyCase {
    const char* name;
    std::string input;
    Bytes keys;
    // Fields left out of an initializer keep their defaults, so {true} expects device attributes
    // and nothing else, and {} expects no reply at all. The last two are width and then height,
    // the reverse of the order in the reply: "\x1b[6;20;10t" gives 10, 20.
    KeyDecoder::Replies replies;
  };
  // In a device attributes reply, 4 means sixel only after the first parameter, which is the
  // terminal's class: "?62;4;6;22c" has it, "?4;6c" does not. A refused or foreign reply changes
  // no field, yet its bytes must still not turn into keys.
  const std::vector<ReplyCase> cases = {
      {"device attributes with sixel", "a\x1b[?62;4;6;22c", {'a'}, {true, true, false, 0, 0}},
      {"device attributes without sixel", "\x1b[?64;1;2;6;9;15;18;21;22;28c", {}, {true}},
      {"4 as the terminal's class is not sixel", "\x1b[?4;6c", {}, {true}},
      {"a long reply is still read",
       "\x1b[?65;1;2;3;4;6;7;8;9;15;16;17;18;21;22;28;29;1000c",
       {},
       {true, true}},
      {"kitty graphics accepted", "\x1b_Gi=31;OK\x1b\\b", {'b'}, {false, false, true}},
      {"kitty graphics refused", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\", {}, {}},
      {"another command", "\x1b_other;OK\x1b\\", {}, {}},
      {"cell size", "\x1b[6;20;10tc", {'c'}, {false, false, false, 10, 20}},
      {"window size in pixels is no cell size", "\x1b[4;600;800t", {}, {}},
      {"all three, keys between",
       "x\x1b_Gi=31;OK\x1b\\y\x1b[6;17;8t\x1b[?1;4cz",
       {'x', 'y', 'z'},
       {true, true, true, 8, 17}},
      {"Escape and _ typed are keys", "\x1b_|", {27, '_'}, {}},
  };
  for (const auto& c : cases) {
    // One decoder takes the whole input, since replies add up: the case with all three expects
    // every field set at the end, with x, y and z passed through in order.
    KeyDecoder decoder;
    Bytes keys;
    for (const char byte : c.input) {
      // The same silence marker as in decode(), which the typed Escape and _ need in order to come
      // out as keys.
      if (byte == '|') {
        decoder.timeout();
      } else {
        decoder.feed(static_cast<unsigned char>(byte));
      }
      while (!decoder.empty()) keys.push_back(decoder.take());
    }
    EXPECT_EQ(keys, c.keys) << c.name;
    const KeyDecoder::Replies& got = decoder.replies();
    EXPECT_EQ(got.device_attributes, c.replies.device_attributes) << c.name;
    EXPECT_EQ(got.sixel, c.replies.sixel) << c.name;
    EXPECT_EQ(got.kitty, c.replies.kitty) << c.name;
    EXPECT_EQ(got.cell_pixel_width, c.replies.cell_pixel_width) << c.name;
    EXPECT_EQ(got.cell_pixel_height, c.replies.cell_pixel_height) << c.name;
  }
}

TEST(KeyDecoder, CtrlCInterruptsAndIsNoKey) {
  KeyDecoder decoder;
  // Nothing is drained while feeding, so this also shows that a key typed before Ctrl+C stays in
  // the queue and that 0x03 adds none.
  for (const char c : std::string("d\x03")) decoder.feed(static_cast<unsigned char>(c));
  EXPECT_TRUE(decoder.interrupted());
  EXPECT_EQ(decoder.take(), 'd');
  EXPECT_TRUE(decoder.empty());

  KeyDecoder in_sequence;
  // Ctrl+C counts even inside an unfinished sequence, and the bytes before it do not come out as
  // keys.
  for (const char c : std::string("\x1b[1\x03")) in_sequence.feed(static_cast<unsigned char>(c));
  EXPECT_TRUE(in_sequence.interrupted());
  EXPECT_TRUE(in_sequence.empty());
}

}  // namespace
}  // namespace boardvue::platform::terminal
