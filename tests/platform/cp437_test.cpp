// A typed character as the byte the program reads: the window and the terminal both ask here.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <optional>

namespace boardvue::platform {
namespace {

TEST(Cp437Byte, FindsTheByteThatShowsACharacter) {
  const struct {
    const char* what;
    char32_t code;
    std::optional<unsigned char> byte;
  } cases[] = {
      {"a letter", U'A', 'A'},
      {"space", U' ', ' '},
      {"tilde, the last of ASCII", U'~', '~'},
      {"a control byte's graphic character", U'\u263A', 1},
      {"the house of byte 127", U'\u2302', 127},
      {"an accented letter", U'\u00E9', 0x82},
      {"the last byte, a no-break space", U'\u00A0', 255},
      {"a character the code page lacks", U'\u20AC', std::nullopt},
      {"NUL, which byte 0 does not show", U'\0', std::nullopt},
      {"DEL, which byte 127 does not show", U'\x7F', std::nullopt},
      {"a C1 control", U'\u0085', std::nullopt},
      {"past Unicode", char32_t{0x110000}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437_byte(c.code), c.byte) << c.what;
}

TEST(Cp437Byte, GivesBackEveryByteButZeroFromTheCharacterItShows) {
  for (int byte = 1; byte < 256; ++byte) {
    EXPECT_EQ(cp437_byte(cp437_unicode[byte]), static_cast<unsigned char>(byte)) << byte;
  }
}

// The table gives byte 0 no character; a text shows it as a blank.
TEST(Cp437Shown, ShowsByteZeroAsABlank) {
  EXPECT_EQ(cp437_shown(0), U' ');
  EXPECT_EQ(cp437_shown(0x82), U'\u00E9');
}

}  // namespace
}  // namespace boardvue::platform
