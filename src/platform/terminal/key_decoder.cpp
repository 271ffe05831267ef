/*
 * Turns the bytes a terminal sends into the bytes a PC keyboard would give, an extended key being
 * a 0 and then its scan code. feed takes one byte at a time and hands it to the handler of the
 * current state, since a sequence may come in pieces; finished keys queue in keys_ until take
 * removes them. Replies to terminal queries arrive in the same stream and are noted in replies_
 * instead. An Escape key cannot be told from the start of a sequence by itself, so timeout settles
 * what is left half read and returns to the ground state.
 */
#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/cp437.h"
#include "platform/scan_codes.h"
#include "platform/utf8.h"

namespace boardvue::platform::terminal {
namespace {

constexpr unsigned char ctrl_c = 3;
constexpr unsigned char escape = 27;
// Room for the longest device attributes reply seen in the wild.
constexpr std::size_t max_params = 64;
constexpr std::size_t max_command = 64;

using scan::alt_letters;
using scan::function_key;
using ScanCodes = scan::KeyCodes;

int alt_punctuation(unsigned char byte) {
  switch (byte) {
    case '-':
      return scan::alt_minus;
    case '=':
      return scan::alt_equals;
    case '[':
      return 26;
    case ']':
      return 27;
    case ';':
      return 39;
    case '\'':
      return 40;
    case '`':
      return 41;
    case '\\':
      return 43;
    case ',':
      return 51;
    case '.':
      return 52;
    case '/':
      return 53;
    case 8:
    case 127:
      return 14;  // Alt+Backspace
    case 13:
      return 28;  // Alt+Enter
    default:
      return -1;
  }
}

using scan::del;
using scan::down;
using scan::end;
using scan::f11;
using scan::f12;
using scan::home;
using scan::insert;
using scan::left;
using scan::page_down;
using scan::page_up;
using scan::right;
using scan::up;

// xterm's modifier parameter is 1 + (1 Shift, 2 Alt, 4 Ctrl).
int with_modifier(const ScanCodes& key, int modifier) {
  // Parameter 6 is bits 5, Shift and Ctrl; Ctrl is tested first, so it wins, then Alt. A missing
  // modifier, 1, or a 0 gives the plain key.
  const int bits = modifier > 1 ? modifier - 1 : 0;
  if (bits & 4) return key.ctrl;
  if (bits & 2) return key.alt;
  if (bits & 1) return key.shift;
  return key.plain;
}

const ScanCodes* tilde_key(int number) {
  static constexpr std::array<ScanCodes, 10> f = {
      function_key(1), function_key(2), function_key(3), function_key(4), function_key(5),
      function_key(6), function_key(7), function_key(8), function_key(9), function_key(10)};
  switch (number) {
    case 1:
    case 7:
      return &home;
    case 2:
      return &insert;
    case 3:
      return &del;
    case 4:
    case 8:
      return &end;
    case 5:
      return &page_up;
    case 6:
      return &page_down;
    case 23:
      return &f11;
    case 24:
      return &f12;
    default:
      break;
  }
  if (number >= 11 && number <= 15) return &f[number - 11];
  // The numbers skip 16, so F6 to F10 are one further off: 17 - 12 = 5 is F6, the sixth entry.
  if (number >= 17 && number <= 21) return &f[number - 12];
  return nullptr;
}

// The key of a final letter shared by "ESC [" and "ESC O" sequences.
const ScanCodes* letter_key(unsigned char final_byte) {
  static constexpr std::array<ScanCodes, 4> f = {function_key(1), function_key(2), function_key(3),
                                                 function_key(4)};
  switch (final_byte) {
    case 'A':
      return &up;
    case 'B':
      return &down;
    case 'C':
      return &right;
    case 'D':
      return &left;
    case 'H':
      return &home;
    case 'F':
      return &end;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return &f[final_byte - 'P'];
    default:
      return nullptr;
  }
}

// The numbers of "1;5" as {1, 5}; missing ones are 1.
std::array<int, 2> parse_params(const std::string& params) {
  std::array<int, 2> numbers = {1, 1};
  std::size_t index = 0;
  int value = -1;
  for (char c : params) {
    if (c == ';') {
      if (value >= 0 && index < numbers.size()) numbers[index] = value;
      ++index;
      value = -1;
    } else if (value < 1000) {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
    }
  }
  if (value >= 0 && index < numbers.size()) numbers[index] = value;
  return numbers;
}

// Every number of "62;4;6", up to a few.
std::vector<int> all_numbers(const std::string& params) {
  // Unlike in parse_params, a missing number is 0 here. The list starts with one entry, so it is
  // never empty, and device_attributes can step past the first.
  std::vector<int> numbers(1, 0);
  for (char c : params) {
    if (c == ';') {
      if (numbers.size() >= 16) break;
      numbers.push_back(0);
    } else if (numbers.back() < 100000) {
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

// What a character typed in the terminal is to the program: its byte of the upper half, or a
// question mark. A control byte's graphic character typed is not taken for that control key.
unsigned char typed_byte(char32_t code) {
  const std::optional<unsigned char> byte = cp437_byte(code);
  return byte && *byte >= 0x80 ? *byte : '?';
}

}  // namespace

// Call it only when a key is queued. An extended key takes two calls, the first giving 0.
unsigned char KeyDecoder::take() {
  const unsigned char key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::feed(unsigned char byte) {
  switch (state_) {
    case State::ground:
      ground(byte);
      break;
    case State::escape:
      after_escape(byte);
      break;
    case State::csi:
    case State::csi_bracket:
    case State::ss3:
      in_sequence(byte);
      break;
    case State::utf8:
      in_utf8(byte);
      break;
    case State::apc:
    case State::apc_escape:
      in_apc(byte);
      break;
  }
}

void KeyDecoder::timeout() {
  switch (state_) {
    case State::escape:
      keys_.push_back(escape);
      break;
    case State::csi:
      // Alt+[ sends the same two bytes that start a sequence, so only the silence after them shows
      // it was a key. Once parameters have come, the rest is dropped.
      if (params_.empty() && !not_a_key_) extended(26);  // Alt+[
      break;
    case State::ss3:
      if (params_.empty() && !not_a_key_) extended(alt_letters['o' - 'a']);
      break;
    case State::apc:
      if (command_.empty()) {  // Escape and then '_', typed
        keys_.push_back(escape);
        keys_.push_back('_');
      }
      break;
    default:
      break;
  }
  state_ = State::ground;
}

void KeyDecoder::ground(unsigned char byte) {
  if (byte == ctrl_c) {
    interrupted_ = true;
  } else if (byte == escape) {
    state_ = State::escape;
  } else if (byte == 127) {
    keys_.push_back(8);
  } else if (byte == 0) {
    extended(scan::ctrl_at);  // as the PC gives it
  } else if (byte < 0x80) {
    keys_.push_back(byte);
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    // C0 and C1 could only start overlong forms, and F5 and above codes past U+10FFFF, so those
    // bytes are dropped.
    state_ = State::utf8;
    utf8_length_ = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    utf8_bytes_[0] = static_cast<char>(byte);
    utf8_read_ = 1;
  } else if (meta_digits_ && byte >= 0xB0 && byte <= 0xB9) {
    alt_digit(byte - 0xB0);  // an 8-bit meta digit from a terminal without UTF-8
  }
}

void KeyDecoder::after_escape(unsigned char byte) {
  state_ = State::ground;
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::csi : State::ss3;
    params_.clear();
    not_a_key_ = false;
    private_marker_ = false;
  } else if (byte == '_') {
    state_ = State::apc;
    command_.clear();
  } else if (byte == escape) {
    // The first Escape was a key; the second may still start a sequence, so ESC ESC [ A gives
    // Escape and then Up.
    keys_.push_back(escape);
    state_ = State::escape;
  } else if ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z') {
    extended(alt_letters[(byte | 0x20) - 'a']);
  } else if (byte >= '0' && byte <= '9') {
    alt_digit(byte - '0');
  } else if (const int scan = alt_punctuation(byte); scan >= 0) {
    extended(scan);
  } else {
    // No Alt key has this byte, so it counts as Escape and then the byte typed by itself.
    keys_.push_back(escape);
    ground(byte);
  }
}

void KeyDecoder::in_sequence(unsigned char byte) {
  if (byte < 0x20) {  // a control byte cuts the sequence short
    state_ = State::ground;
    ground(byte);
    return;
  }
  if (state_ == State::csi && byte == '[' && params_.empty()) {
    state_ = State::csi_bracket;  // the Linux console's F1..F5
    return;
  }
  if (state_ == State::csi_bracket) {
    state_ = State::ground;
    if (byte >= 'A' && byte <= 'E') extended(function_key(byte - 'A' + 1).plain);
    return;
  }
  if ((byte >= '0' && byte <= '9') || byte == ';') {
    if (params_.size() < max_params) {
      params_ += static_cast<char>(byte);
    } else {
      // Too long for a key, but the sequence is read on to its final byte so that its digits are
      // not taken for typed ones.
      not_a_key_ = true;
    }
    return;
  }
  // rxvt ends its Shift forms with '$'; other intermediates and private markers belong to
  // sequences that are not keys.
  if (byte < 0x40 && byte != '$') {
    if (byte == '?' && params_.empty() && state_ == State::csi) private_marker_ = true;
    not_a_key_ = true;
    return;
  }
  state_ = State::ground;
  finish_control_sequence(byte);
}

void KeyDecoder::finish_control_sequence(unsigned char final_byte) {
  // Tested before not_a_key_, which the '?' has set too. A reply with too many parameters still
  // counts, with those that were kept.
  if (private_marker_ && final_byte == 'c') {
    device_attributes();
  } else if (!not_a_key_ && final_byte == 't') {
    window_report();
  } else if (!not_a_key_) {
    finish_sequence(final_byte);
  }
}

// "ESC [ ? 62 ; 4 ; 22 c": attribute 4 is sixel graphics.
void KeyDecoder::device_attributes() {
  const auto numbers = all_numbers(params_);
  replies_.device_attributes = true;
  // The first number is passed over, as it names the kind of terminal and not an attribute:
  // "62;4;22" has sixel, "4;22" has not.
  replies_.sixel = std::find(numbers.begin() + 1, numbers.end(), 4) != numbers.end();
}

// "ESC [ 6 ; height ; width t": the size of a cell in pixels.
void KeyDecoder::window_report() {
  const auto numbers = all_numbers(params_);
  // A missing number reads as 0 and is refused, so a half-given size changes nothing. "6;20;10"
  // sets height 20 and width 10.
  if (numbers.size() == 3 && numbers[0] == 6 && numbers[1] > 0 && numbers[2] > 0) {
    replies_.cell_pixel_height = numbers[1];
    replies_.cell_pixel_width = numbers[2];
  }
}

// Everything up to the string terminator, ESC and a backslash, belongs to the command.
void KeyDecoder::in_apc(unsigned char byte) {
  if (state_ == State::apc_escape && byte == '\\') {
    state_ = State::ground;
    application_command();
    return;
  }
  // An ESC that no backslash follows does not end the command; it is left out and reading goes on.
  // What passes max_command is dropped, but still read, so that it does not turn into keys.
  state_ = byte == escape ? State::apc_escape : State::apc;
  if (byte != escape && command_.size() < max_command) command_ += static_cast<char>(byte);
}

// A kitty graphics reply, "ESC _ G i=31;OK" and the terminator, says it shows its images.
void KeyDecoder::application_command() {
  if (command_.rfind('G', 0) == 0 && command_.find(";OK") != std::string::npos) {
    replies_.kitty = true;
  }
}

void KeyDecoder::finish_sequence(unsigned char final_byte) {
  const auto numbers = parse_params(params_);
  const ScanCodes* key = letter_key(final_byte);
  int modifier = numbers[1];
  // A letter key needs no number to name it, so a single one is the modifier: "5" gives numbers
  // {5, 1}, and 5 means Ctrl. With "1;5" the second is already right.
  if (key && !params_.empty() && params_.find(';') == std::string::npos) {
    modifier = numbers[0];  // "ESC O 5 H", "ESC [ 5 H"
  }
  if (!key) {
    switch (final_byte) {
      case '~':
      case '$':
        key = tilde_key(numbers[0]);
        break;
      case '^':
      case '@':
        key = tilde_key(numbers[0]);
        // rxvt ends Ctrl forms with '^' and Ctrl+Shift forms with '@'; both take the Ctrl code, as
        // 5 is 1 + 4.
        modifier = 5;
        break;
      case 'Z':
        extended(scan::shift_tab);
        return;
      default:
        return;
    }
    if (final_byte == '$') modifier = 2;
  }
  if (key) extended(with_modifier(*key, modifier));
}

void KeyDecoder::in_utf8(unsigned char byte) {
  if ((byte & 0xC0) != 0x80) {
    // The character was cut short: its bytes are dropped, but this one is read afresh, so a key
    // typed after it is not lost.
    state_ = State::ground;
    ground(byte);
    return;
  }
  utf8_bytes_[utf8_read_++] = static_cast<char>(byte);
  if (utf8_read_ < utf8_length_) return;
  state_ = State::ground;
  const Utf8Sequence sequence = first_utf8_sequence({utf8_bytes_.data(), utf8_length_});
  if (sequence.length == 0) {
    keys_.push_back('?');  // an overlong form, a surrogate, a code past U+10FFFF
  } else {
    character(sequence.code);
  }
}

void KeyDecoder::character(char32_t code) {
  // A terminal with UTF-8 sends Alt and a digit as the digit plus 0x80: '7' is 0x37, so U+00B7 is
  // 7. Without meta_digits_ the same codes are ordinary characters.
  if (meta_digits_ && code >= 0xB0 && code <= 0xB9) {
    alt_digit(static_cast<int>(code - 0xB0));
  } else {
    keys_.push_back(typed_byte(code));
  }
}

void KeyDecoder::extended(int scan_code) {
  keys_.push_back(0);
  keys_.push_back(static_cast<unsigned char>(scan_code));
}

void KeyDecoder::alt_digit(int digit) {
  extended(scan::alt_digit(digit));
}

}  // namespace boardvue::platform::terminal
