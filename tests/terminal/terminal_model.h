// A small model of a terminal: applies what the renderer sends (cursor moves and their save and
// restore, colours, dim, bold, reverse, clears, UTF-8 characters, the wide ones taking two cells
// and combining marks none) to a grid of cells, so tests can look at what the user would see.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace boardvue::platform::terminal::testing {

// Tests build cells with braces, so the order of the fields matters. A colour doesn't record which
// kind it is: index 12 and RGB 0x00000C compare equal, so compare only screens drawn in the same
// colour mode. The default, -1, differs from black, 0.
struct ModelCell {
  char32_t character = U' ';
  // As the SGR sequence gave them: an ANSI or 256-colour index, or 0xRRGGBB; -1 for default.
  std::int64_t fg = -1, bg = -1;
  bool dim = false;
  bool bold = false, reverse = false;
  bool operator==(const ModelCell&) const = default;
};

// Cursor, colours and attributes carry over from one apply to the next, as on a terminal, so
// output can be given frame by frame. Each piece must end with a whole sequence or character,
// because a cut one is not taken up again.
class TerminalModel {
 public:
  TerminalModel(int columns, int rows) : columns_(columns), rows_(rows) { clear(); }

  // Each branch moves i past what it used. The helpers may return a position beyond the end after
  // a cut sequence, which ends the loop as well.
  void apply(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        i = control_sequence(bytes, i + 2);
      } else if (byte == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '7') {
        saved_ = Cursor{row_, column_, fg_, bg_, dim_, bold_, reverse_};
        i += 2;
      } else if (byte == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '8') {
        // With nothing saved before, this goes to the top left corner with default colours, the
        // initial values of Cursor.
        row_ = saved_.row, column_ = saved_.column, fg_ = saved_.fg, bg_ = saved_.bg;
        dim_ = saved_.dim, bold_ = saved_.bold, reverse_ = saved_.reverse;
        i += 2;
      } else if (byte == '\r') {
        column_ = 0;
        ++i;
      } else if (byte == '\n') {
        // Moves down only: the column stays, and nothing scrolls. Characters written below the
        // last row are counted as outside.
        ++row_;
        ++i;
      } else {
        i = character(bytes, i);
      }
    }
  }

  // Both count from 0 and are not checked, so the caller must stay within the model's size.
  const ModelCell& at(int row, int column) const { return cells_[row * columns_ + column]; }
  std::string text(int row, int column, int length) const {
    std::string out;
    for (int c = column; c < column + length; ++c) {
      const char32_t ch = at(row, c).character;
      // One byte a cell keeps positions in the text equal to columns: other characters become '#',
      // and the second half of a wide one a zero byte.
      out += ch < 0x80 ? static_cast<char>(ch) : '#';
    }
    return out;
  }
  // Compares the cells alone; cursor, current colours and counters may differ. The sizes are not
  // compared either, so give it models of equal width.
  bool operator==(const TerminalModel& other) const { return cells_ == other.cells_; }
  // Where two models first differ, for failure messages.
  std::string first_difference(const TerminalModel& other) const {
    for (std::size_t i = 0; i < cells_.size() && i < other.cells_.size(); ++i) {
      const ModelCell &a = cells_[i], &b = other.cells_[i];
      if (a == b) continue;
      char text[160];
      // Index 139 at 80 columns is row 1, column 59, both from 0. Dim, bold and reverse are not
      // printed, so a difference in those alone shows equal values on both sides.
      std::snprintf(text, sizeof text, "row %zu column %zu: U+%04X %llx/%llx vs U+%04X %llx/%llx",
                    i / columns_, i % columns_, unsigned(a.character), (long long)a.fg,
                    (long long)a.bg, unsigned(b.character), (long long)b.fg, (long long)b.bg);
      return text;
    }
    return "none";
  }
  int unknown_sequences() const { return unknown_; }
  // Characters written where no cell is: past the right edge or the bottom.
  int written_outside() const { return outside_; }

 private:
  void clear() { cells_.assign(static_cast<std::size_t>(columns_) * rows_, ModelCell{}); }

  // Takes the position after "ESC [" and returns the one after the final byte. A parameter left
  // out is stored as 0, and the last is stored even if absent, so params[0] exists: "2;60H" gives
  // 2 and 60, "H" gives 0.
  std::size_t control_sequence(std::string_view bytes, std::size_t i) {
    std::vector<int> params;
    int value = -1;
    bool private_mode = false;
    for (; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '?') {
        private_mode = true;
      } else if (c >= '0' && c <= '9') {
        value = (value < 0 ? 0 : value * 10) + (c - '0');
      } else if (c == ';') {
        params.push_back(value < 0 ? 0 : value);
        value = -1;
      } else {
        break;
      }
    }
    params.push_back(value < 0 ? 0 : value);
    const char final_byte = i < bytes.size() ? bytes[i] : '\0';
    // Private modes, such as showing the cursor, change no cell; they are skipped and not counted
    // as unknown.
    if (private_mode) return i + 1;
    switch (final_byte) {
      case 'H':
        // The sequence counts from 1 and the model from 0; 0 or nothing means 1. "2;60H" leads to
        // row 1, column 59. The position isn't limited here, since character checks it before
        // writing.
        row_ = (params.size() > 0 && params[0] > 0 ? params[0] : 1) - 1;
        column_ = (params.size() > 1 && params[1] > 0 ? params[1] : 1) - 1;
        break;
      case 'C':
        column_ += params[0] > 0 ? params[0] : 1;
        break;
      case 'J':
        if (params[0] == 2) clear();
        break;
      case 'K':
        // Clears from the cursor to the right edge in the current background, without moving the
        // cursor. The cells equal those left by written blanks unless reverse is on, so either way
        // of clearing compares the same.
        for (int c = column_; params[0] == 0 && row_ < rows_ && c < columns_; ++c) {
          cells_[row_ * columns_ + c] = ModelCell{U' ', -1, bg_};
        }
        break;
      case 'm':
        colours(params);
        break;
      default:
        ++unknown_;
    }
    return i + 1;
  }

  void colours(const std::vector<int>& p) {
    for (std::size_t k = 0; k < p.size(); ++k) {
      const int v = p[k];
      if (v == 0) {
        fg_ = bg_ = -1;
        dim_ = bold_ = reverse_ = false;
      } else if (v == 1) {
        bold_ = true;
      } else if (v == 2) {
        dim_ = true;
      } else if (v == 22) {
        dim_ = bold_ = false;
      } else if (v == 7 || v == 27) {
        reverse_ = v == 7;
      } else if (v >= 30 && v <= 37) {
        fg_ = v - 30;
      } else if (v >= 90 && v <= 97) {
        // The bright colours follow the eight plain ones: 91 becomes 9.
        fg_ = v - 90 + 8;
      } else if (v >= 40 && v <= 47) {
        bg_ = v - 40;
      } else if (v >= 100 && v <= 107) {
        bg_ = v - 100 + 8;
      } else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
        (v == 38 ? fg_ : bg_) = p[k + 2];
        // Skips the parameters just used, or the index would be read as an attribute: in 48;5;7
        // the 7 would turn on reverse.
        k += 2;
      } else if ((v == 38 || v == 48) && k + 4 < p.size() && p[k + 1] == 2) {
        (v == 38 ? fg_ : bg_) = (p[k + 2] << 16) | (p[k + 3] << 8) | p[k + 4];
        k += 4;
      } else {
        ++unknown_;
      }
    }
  }

  std::size_t character(std::string_view bytes, std::size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Drops the length bits of the first byte; the following bytes add six bits each. E2 94 82
    // gives 2, then 0x94, then 0x2502.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length && i + k < bytes.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    }
    // Enough of the two-column and no-column characters for the tests' texts.
    const bool wide = (code >= 0x2E80 && code <= 0xA4CF) || (code >= 0xAC00 && code <= 0xD7A3);
    const bool combining = code >= 0x0300 && code <= 0x036F;
    // Returns before the cursor moves, so the next character lands where it would without the
    // mark, which is not recorded.
    if (combining) return i + length;
    for (int part = 0; part < (wide ? 2 : 1); ++part) {
      if (row_ >= 0 && row_ < rows_ && column_ >= 0 && column_ < columns_) {
        // A blank shows no foreground, whatever it was; the second half of a wide character
        // shows as 0.
        const char32_t shown = part == 0 ? code : 0;
        // Reverse is kept even for a blank, because a reversed blank can still be seen; dim and
        // bold are dropped with the foreground.
        cells_[row_ * columns_ + column_] = code == U' '
                                                ? ModelCell{code, -1, bg_, false, false, reverse_}
                                                : ModelCell{shown, fg_, bg_, dim_, bold_, reverse_};
      } else {
        // Nothing wraps to the next row: the cursor runs on past the edge, and each half of a wide
        // character counts by itself.
        ++outside_;
      }
      ++column_;
    }
    return i + length;
  }

  struct Cursor {
    int row = 0, column = 0;
    std::int64_t fg = -1, bg = -1;
    bool dim = false, bold = false, reverse = false;
  };

  int columns_, rows_;
  int row_ = 0, column_ = 0;
  std::int64_t fg_ = -1, bg_ = -1;
  bool dim_ = false, bold_ = false, reverse_ = false;
  Cursor saved_;
  std::vector<ModelCell> cells_;
  int unknown_ = 0, outside_ = 0;
};

}  // namespace boardvue::platform::terminal::testing
