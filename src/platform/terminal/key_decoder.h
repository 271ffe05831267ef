// What a terminal sends for a key, turned into the PC keyboard's bytes: an ordinary key is
// its byte, an extended key 0 and then its scan code. The terminal's replies to questions
// about itself are taken out of the keys, whenever they come, and kept.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace boardvue::platform::terminal {

class KeyDecoder {
 public:
  // On key waits an 8-bit meta digit (xterm sends Alt+1 as "±") is Alt+digit; in a typed line
  // it is the character it shows.
  void set_meta_digits(bool on) { meta_digits_ = on; }

  void feed(unsigned char byte);
  // The terminal has been silent for a while: an open sequence is complete as it stands, so a
  // lone Escape is the Escape key.
  void timeout();

  // A sequence is open and waits for more bytes or for the timeout.
  bool pending() const { return state_ != State::ground; }
  // Ctrl+C was typed.
  bool interrupted() const { return interrupted_; }
  bool empty() const { return keys_.empty(); }
  unsigned char take();

  // What the terminal has said of itself so far.
  struct Replies {
    bool device_attributes = false;  // it answered the primary device attributes
    bool sixel = false;
    bool kitty = false;  // it accepted a kitty graphics query
    int cell_pixel_width = 0, cell_pixel_height = 0;
  };
  const Replies& replies() const { return replies_; }

 private:
  enum class State { ground, escape, csi, csi_bracket, ss3, utf8, apc, apc_escape };

  void ground(unsigned char byte);
  void after_escape(unsigned char byte);
  void in_sequence(unsigned char byte);
  void in_utf8(unsigned char byte);
  void in_apc(unsigned char byte);
  void finish_control_sequence(unsigned char final_byte);
  void device_attributes();
  void window_report();
  void application_command();
  void finish_sequence(unsigned char final_byte);
  void character(char32_t code);
  void extended(int scan_code);
  void alt_digit(int digit);

  State state_ = State::ground;
  std::string params_;                // digits and ';' of a control sequence
  bool not_a_key_ = false;            // a sequence of another kind (a reply, a private mode)
  bool private_marker_ = false;       // the sequence began with '?'
  std::string command_;               // the start of an application program command
  std::array<char, 4> utf8_bytes_{};  // a character's UTF-8 sequence as far as it has come
  std::size_t utf8_read_ = 0, utf8_length_ = 0;
  bool meta_digits_ = true;
  bool interrupted_ = false;
  std::deque<unsigned char> keys_;
  Replies replies_;
};

}  // namespace boardvue::platform::terminal
