// The PC keyboard's scan codes: what a key that types no character sends after a 0 byte, the
// same from every display, and what the replay acts on.
#pragma once

#include <array>

namespace boardvue::platform::scan {

// One key's codes alone and with Shift, Ctrl or Alt.
struct KeyCodes {
  unsigned char plain, shift, ctrl, alt;
};

inline constexpr KeyCodes up{72, 72, 141, 152}, down{80, 80, 145, 160}, right{77, 77, 116, 157},
    left{75, 75, 115, 155}, home{71, 71, 119, 151}, end{79, 79, 117, 159}, insert{82, 82, 146, 162},
    del{83, 83, 147, 163}, page_up{73, 73, 132, 153}, page_down{81, 81, 118, 161},
    f11{133, 135, 137, 139}, f12{134, 136, 138, 140};

constexpr KeyCodes function_key(int n) {  // F1 .. F10
  const auto code = [n](int first) { return static_cast<unsigned char>(first + n); };
  return {code(58), code(83), code(93), code(103)};
}

// Alt+A .. Alt+Z: the code of the letter's key.
inline constexpr std::array<unsigned char, 26> alt_letters = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                              36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                              31, 20, 22, 47, 17, 45, 21, 44};

// Alt+1 .. Alt+9 are 120 .. 128, Alt+0 is 129.
constexpr unsigned char alt_digit(int digit) {
  return static_cast<unsigned char>(digit == 0 ? 129 : 119 + digit);
}
inline constexpr unsigned char alt_minus = 130, alt_equals = 131;
inline constexpr unsigned char shift_tab = 15;
inline constexpr unsigned char ctrl_at = 3;  // Ctrl+@ (Ctrl+2), the PC's NUL key

}  // namespace boardvue::platform::scan
