// The terminal's colours: which kind it has, and the VGA palette said in its terms.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace boardvue::platform::terminal {

enum class ColourMode { ansi16, indexed256, truecolour };

// From COLORTERM and TERM, as given (either may be null).
ColourMode colour_mode_for(const char* colorterm, const char* term);

// The ANSI colour each VGA colour is shown as on a 16-colour terminal, so that the user's own
// palette does the rest.
inline constexpr std::array<std::uint8_t, 16> ansi_for_vga = {0, 4,  2,  6,  1, 5,  3,  7,
                                                              8, 12, 10, 14, 9, 13, 11, 15};

// A colour as the terminal is told it: packed 0xRRGGBB, a 256-colour index or an ANSI index,
// by the mode.
using Ink = std::uint32_t;
inline constexpr Ink no_ink = 0xFFFFFFFF;

std::uint32_t packed_rgb(int vga_index);
int nearest_vga(std::uint32_t rgb);
// The nearest colour of the 6x6x6 cube and the grey ramp (16..255); the first 16 are left
// out because the user may have changed them.
int nearest_xterm256(std::uint32_t rgb);

Ink ink_for_vga(ColourMode mode, int vga_index);
Ink ink_for_rgb(ColourMode mode, std::uint32_t rgb);

// The parameters of an SGR sequence for the foreground or background, without ESC [ and m.
void append_sgr_colour(std::string& out, ColourMode mode, Ink ink, bool background);

}  // namespace boardvue::platform::terminal
