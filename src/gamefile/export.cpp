#include "gamefile/export.h"

#include <cstdio>
#include <cstring>

#include "gamefile/loader.h"
#include "platform/files.h"
#include "position/bounded_copy.h"
#include "position/decoder.h"

namespace boardvue {

namespace {

constexpr int dot_search_length = 12;
constexpr int first_refused_dot = 8;  // a base of eight characters is refused too
constexpr int entry_length = sizeof(PlayedMove::text) - 1;

// The position of the first '.', or -1 when the first 12 characters hold none.
int find_extension_dot() {
  for (int i = 0; i < dot_search_length && game_file_name[i] != '\0'; ++i) {
    if (game_file_name[i] == '.') return i;
  }
  return -1;
}

// Returns false when the name has no usable extension; the name is rewritten all the same.
// Kept: a name of eight or more characters before its dot exports nothing, and says nothing.
bool make_export_name() {
  const int dot = find_extension_dot();
  if (dot < 0) return false;
  game_file_name[dot + 1] = 'c';
  game_file_name[dot + 2] = 'h';
  game_file_name[dot + 3] = 'z';
  game_file_name[dot + 4] = '\0';
  return dot < first_refused_dot;
}

void write_entries(platform::TextWriter& file) {
  char side = 'B';
  int number = 0;
  const int count = played_count < played_moves_size ? played_count : played_moves_size;
  for (int k = 0; k < count; ++k) {
    char text[entry_length + 1];
    copy_cut(text, played_moves[k].text, entry_length);
    if (text[0] == '*') {
      std::snprintf(message_buffer, sizeof message_buffer, "%s", text);
    } else {
      side = side == 'W' ? 'B' : 'W';
      if (side == 'W') ++number;
      std::snprintf(message_buffer, sizeof message_buffer, "%3d%c %s", number, side, text);
    }
    file.write(message_buffer);
    file.put('\n');
  }
}

bool name_is_blank() {
  for (const char* c = game_file_name; *c != '\0'; ++c) {
    if (*c != ' ') return false;
  }
  return true;
}

// Why a name make_export_name refused gives no file: the dot is searched for in its first
// characters only, so a dot further on also comes after eight letters or more.
const char* refused_name_reason() {
  if (name_is_blank()) return "a game named on the command line";
  if (std::strchr(game_file_name, '.') == nullptr) return "the name has no dot";
  return "a name of 8 letters or more before the dot";
}

void say_failed(const char* what, const platform::TextWriter& file) {
  const char* name = file.path().empty() ? game_file_name : file.path().c_str();
  std::snprintf(export_note, sizeof export_note, "nothing written: cannot %s %s (%s)", what, name,
                std::strerror(file.error()));
}

}  // namespace

void export_game() {
  if (!make_export_name()) {
    std::snprintf(export_note, sizeof export_note, "nothing written: %s", refused_name_reason());
    return;
  }
  platform::TextWriter file;
  if (!file.create(game_file_name)) {
    say_failed("create", file);
    return;
  }
  write_entries(file);
  if (!file.close()) {
    say_failed("write", file);
    return;
  }
  std::snprintf(export_note, sizeof export_note, "wrote %s", file.path().c_str());
}

}  // namespace boardvue
