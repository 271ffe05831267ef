/*
 * Reads a game file, or the text load_text points to, into game_lines as a framed table: a start
 * entry, the lines, a finish entry and a return entry. load_game_file reads into the shared buffer
 * work_line; take_line has that normalized into normalized_line, then sends it to the setup
 * records, the title or the table. Normalizing must come first, since it also edits work_line in
 * place and the setup parser reads the edited text. game_loaded tells the caller whether a replay
 * may start.
 */
#include "gamefile/loader.h"

#include <cstring>

#include "display/gfx.h"
#include "gamefile/setup_records.h"
#include "platform/console.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "position/board.h"
#include "position/bounded_copy.h"
#include "position/decoder.h"
#include "position/move_line.h"

namespace boardvue {

namespace {

constexpr int normalized_width = 38;
constexpr int title_width = 37;
constexpr int comment_record_width = 37;
constexpr int short_line_limit = 18;
constexpr int column_form_width = 21;
constexpr int column_starts[3] = {0, 5, 12};
constexpr std::int16_t line_count_cap = 150;

constexpr char start_entry[] = ".......START.......";
constexpr char begin_entry[] = "* Begin the Game.  ";
constexpr char finish_entry[] = "*.....FINISH......*";
constexpr char return_entry[] = ".> RETURN TO MENU. ";

bool printable(unsigned char c) {
  return c >= 32 && c <= 127;
}
bool ends_move_text(unsigned char c) {
  return c <= 16 || c >= 128;
}

void store_entry(std::int16_t index, const char* text, std::int64_t read = 0) {
  copy_cut(game_lines[index], text, game_line_length);
  game_line_read[index] = read;
}

void blank_captured(std::int16_t index) {
  played_moves[index].captured = ' ';
}

// The '>' is skipped but still counted in length. A length of 10 starts the text at column (38 -
// 10) / 2 = 14; a length of 37 or 38 gives 0, which becomes column 1.
void normalize_title(int length) {
  int column = (normalized_width - length) / 2;
  if (column == 0) column = 1;
  for (int k = 1; column < normalized_width; ++k, ++column) {
    const auto c = static_cast<unsigned char>(work_line[k]);
    if (!printable(c)) break;
    normalized_line[column] = static_cast<char>(c);
  }
}

void normalize_comment() {
  work_line[comment_record_width] = '\0';
  copy_cut(normalized_line, work_line, normalized_width);
}

// Returns the character that stopped the scan: NUL when the text simply ran out.
char drop_dots() {
  int length = 0;
  char stopper = '\0';
  for (int k = 0; k < normalized_width; ++k) {
    const auto c = static_cast<unsigned char>(work_line[k]);
    if (ends_move_text(c)) {
      stopper = static_cast<char>(c);
      break;
    }
    // Compacts in place: length never passes k, so no character is overwritten before it is read.
    if (c != '.') work_line[length++] = static_cast<char>(c);
  }
  work_line[length] = '\0';
  return stopper;
}

// Number, white's move and black's move at fixed columns; a long token runs into the next slot.
void form_columns(char stopper) {
  // "12 e2-e4 e7-e5" puts "12" at column 0, "e2-e4" at 5 and "e7-e5" at 12.
  std::memset(normalized_line, ' ', column_form_width);
  normalized_line[column_form_width] = '\0';
  const char* p = work_line;
  int end = 0;
  for (int token = 0; token < 3; ++token) {
    while (*p == ' ') ++p;
    if (*p == '\0') {
      normalized_line[end] = '\0';
      return;
    }
    int column = column_starts[token];
    for (; *p != '\0' && *p != ' '; ++p) {
      if (column < normalized_width) normalized_line[column++] = *p;
    }
    end = column;
  }
  // A line end right after black's move pads like a blank would.
  if (*p == ' ' || stopper == '\n') {
    normalized_line[game_line_length] = '\0';
  } else {
    normalized_line[end] = '\0';
  }
}

void normalize_move(int length) {
  const char stopper = drop_dots();
  // length was measured before the dots were dropped, so a dotted line can take the column form
  // although 18 characters or fewer remain.
  if (length <= short_line_limit) {
    copy_cut(normalized_line, work_line, normalized_width);
  } else {
    form_columns(stopper);
  }
}

void report_missing_file(const char* name) {
  platform::console_printf("\nCan't find file -> %s\n ", name);
  platform::console_write(" <- please press ENTER key for another try.\n");
  platform::read_key();
}

void store_game_line() {
  normalized_line[game_line_length] = '\0';
  // A first line that is not a comment gets the begin entry put before it, so slot 1 starts with
  // '*' either way.
  if (line_count == 1 && normalized_line[0] != '*') {
    blank_captured(1);
    store_entry(1, begin_entry);
    line_count = 2;
  }
  // A line stored in slot 150 does not last: take_line holds line_count at 150, so the next line
  // or the finish entry overwrites it. File lines survive only in slots 1 to 149.
  if (line_count == line_count_cap) ++lines_lost;
  blank_captured(line_count);
  store_entry(line_count, normalized_line, reads_done);
  ++line_count;
}

// False when a setup record was rejected and the load must end.
bool take_line() {
  normalize_game_line();
  // Tested first, so inside a setup block lines starting with '>' or '*' are taken as records too.
  if (work_line[0] == '$' || setup_state == '$') {
    apply_setup_record();
    return setup_error != 'y';
  }
  if (work_line[0] == '>') {
    normalized_line[title_width] = '\0';
    copy_cut(game_title, normalized_line, title_width);
    title_read = reads_done;
  } else {
    store_game_line();
  }
  if (line_count > line_count_cap) line_count = line_count_cap;
  return true;
}

void close_frame() {
  store_entry(line_count, finish_entry);
  ++line_count;
  store_entry(line_count, return_entry);
  // line_count is now the index of the return entry, not a count. The walk back starts at the
  // finish entry and passes trailing comments: with moves in slots 2 to 4, finish is 5, return is
  // 6 and last_move_line becomes 4. The start entry begins with '.', so the walk stops at slot 0
  // at the latest.
  last_move_line = static_cast<std::int16_t>(line_count - 1);
  while (game_lines[last_move_line][0] == '*') --last_move_line;
}

}  // namespace

void normalize_game_line() {
  int length = static_cast<int>(strnlen(work_line, sizeof work_line));
  if (length > normalized_width) length = normalized_width;
  std::memset(normalized_line, ' ', normalized_width);
  normalized_line[normalized_width] = '\0';
  if (work_line[0] == '>') {
    normalize_title(length);
  } else if (work_line[0] == '*') {
    normalize_comment();
  } else {
    normalize_move(length);
  }
}

void load_game_file() {
  game_loaded = 'n';
  reads_done = 0;
  title_read = 0;
  lines_lost = 0;
  const char* name = load_name != nullptr ? load_name : "";
  platform::TextReader file;
  if (load_text != nullptr) {
    file.open_text(*load_text);
  } else if (!(load_exact_path == 'y' ? file.open_exact(name)
                                      : platform::open_game_file(file, name))) {
    report_missing_file(name);
    return;
  }
  gfx_clear_screen();
  game_loaded = 'y';
  store_entry(0, start_entry);
  line_count = 1;
  while (file.read_line(work_line, sizeof work_line)) {
    ++reads_done;
    if (!take_line()) {
      // The table has no finish or return entry at this point, so it must not be replayed.
      game_loaded = 'n';
      file.close();
      return;
    }
  }
  close_frame();
  file.close();
}

}  // namespace boardvue
