#include "platform/snapshot.h"

#include "platform/files.h"
#include "platform/png_writer.h"
#include "platform/utf8.h"

namespace boardvue::platform {
namespace {

// A snapshot file written whole or not at all: a run stopped halfway leaves no cut file.
bool write_whole(const std::string& path, const std::string& bytes) {
  ReplacingFile file;
  return file.open(path) && file.write(bytes.data(), bytes.size()) && file.commit();
}

}  // namespace

std::string png_bytes(const Framebuffer& screen, std::string* why) {
  // The screen's rows lie one after another. Speed matters more than a few bytes here: one
  // frame per key in a scripted run.
  std::string problem;
  std::string bytes = indexed_png({screen.row(0), screen_width, screen_height},
                                  {.bit_depth = 4, .compression = 1, .colours = 16}, problem);
  if (bytes.empty() && why != nullptr) *why = problem;
  return bytes;
}

bool write_png(const Framebuffer& screen, const std::string& path) {
  const std::string bytes = png_bytes(screen);
  return !bytes.empty() && write_whole(path, bytes);
}

std::string text_dump(const Framebuffer& screen) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  // Two grids, their line ends and the empty line. A character outside ASCII takes more than one
  // byte in UTF-8, so the string may still grow past this.
  out.reserve(text_rows * text_columns * 2 + 2 * text_rows + 1);
  for (int row = 1; row <= text_rows; ++row) {
    for (int column = 1; column <= text_columns; ++column) {
      const TextCell& cell = screen.cell(row, column);
      if (cell.written) {
        append_cp437(out, cell.character);
      } else {
        out += ' ';
      }
    }
    out += '\n';
  }
  out += '\n';
  for (int row = 1; row <= text_rows; ++row) {
    for (int column = 1; column <= text_columns; ++column) {
      const TextCell& cell = screen.cell(row, column);
      // A dot marks a cell that was not written, which keeps it apart from 0, a cell written in
      // colour 0.
      out += cell.written ? hex[cell.colour & 0x0F] : '.';
    }
    out += '\n';
  }
  return out;
}

bool write_text_dump(const Framebuffer& screen, const std::string& path) {
  return write_whole(path, text_dump(screen));
}

}  // namespace boardvue::platform
