// Turns a PSF console font into the code page 437 glyph table BoardVue draws text with.
//   fontgen INPUT.psf.gz OUTPUT.cpp   writes the table as C++ source
//   fontgen --report INPUT.psf.gz     lists the characters the font lacks and their stand-ins
#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/cp437.h"

namespace {

constexpr int kHeight = 16;
constexpr int kWidth = 8;
using Glyph = std::array<unsigned char, kHeight>;
using Bytes = std::vector<unsigned char>;

struct Font {
  std::vector<Glyph> glyphs;
  std::unordered_map<char32_t, std::size_t> glyph_of;  // code point -> index into glyphs
};

struct FontError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---- Reading the font -------------------------------------------------------------------------

Bytes read_file(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");  // also reads files that are not compressed
  if (!file) throw FontError("cannot open file");
  Bytes data;
  unsigned char buffer[1 << 14];
  int count;
  while ((count = gzread(file, buffer, sizeof buffer)) > 0) {
    data.insert(data.end(), buffer, buffer + count);
  }
  // Closing reports a gzip stream that ends early.
  if (gzclose(file) != Z_OK || count < 0) throw FontError("corrupt or truncated gzip data");
  return data;
}

class Reader {
 public:
  Reader(const Bytes& data, std::size_t pos) : data_(data), pos_(pos) {}

  void need(std::size_t count) const {
    if (pos_ > data_.size() || data_.size() - pos_ < count) throw FontError("file is truncated");
  }
  unsigned char u8() {
    need(1);
    return data_[pos_++];
  }
  std::uint16_t u16() {
    const unsigned low = u8();  // separate statements fix the read order
    return static_cast<std::uint16_t>(low | u8() << 8);
  }
  std::uint32_t u32() {
    const std::uint32_t low = u16();
    return low | static_cast<std::uint32_t>(u16()) << 16;
  }

 private:
  const Bytes& data_;
  std::size_t pos_;
};

// Markers in a glyph's list of code points; both lie outside Unicode.
constexpr char32_t kEndOfList = 0x110000;
constexpr char32_t kSequence = 0x110001;

void check_size(std::uint32_t width, std::uint32_t height) {
  if (width != kWidth || height != kHeight) {
    throw FontError("glyphs are " + std::to_string(width) + "x" + std::to_string(height) +
                    ", need 8x16");
  }
}

std::vector<Glyph> read_glyphs(Reader& in, std::size_t count) {
  in.need(count * kHeight);
  std::vector<Glyph> glyphs(count);
  for (Glyph& glyph : glyphs) {
    for (unsigned char& row : glyph) row = in.u8();
  }
  return glyphs;
}

// Reads the Unicode table, one list per glyph; `next` yields code points and markers.
template <typename Next>
void read_table(Font& font, Next next) {
  for (std::size_t glyph = 0; glyph < font.glyphs.size(); ++glyph) {
    for (char32_t code = next(); code != kEndOfList; code = next()) {
      if (code == kSequence) {  // combining sequences run to the end of the list; none are needed
        while (next() != kEndOfList) {
        }
        break;
      }
      font.glyph_of.emplace(code, glyph);  // the first glyph listed for a code wins
    }
  }
}

Font parse_psf1(const Bytes& data) {
  constexpr unsigned kHas512 = 0x01, kHasTable = 0x02, kHasSequences = 0x04;
  Reader in(data, 2);
  const unsigned mode = in.u8();
  check_size(kWidth, in.u8());
  if (!(mode & (kHasTable | kHasSequences))) throw FontError("font has no Unicode table");
  Font font;
  font.glyphs = read_glyphs(in, mode & kHas512 ? 512 : 256);
  read_table(font, [&in]() -> char32_t {
    const std::uint16_t code = in.u16();
    return code == 0xFFFF ? kEndOfList : code == 0xFFFE ? kSequence : code;
  });
  return font;
}

char32_t read_utf8(Reader& in) {
  const unsigned char lead = in.u8();
  if (lead == 0xFF) return kEndOfList;
  if (lead == 0xFE) return kSequence;
  const int extra = lead < 0x80 ? 0 : lead < 0xC0 ? -1 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  if (extra < 0 || lead >= 0xF8) throw FontError("bad UTF-8 in the Unicode table");
  char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    const unsigned char byte = in.u8();
    if ((byte & 0xC0) != 0x80) throw FontError("bad UTF-8 in the Unicode table");
    code = code << 6 | (byte & 0x3F);
  }
  return code;
}

Font parse_psf2(const Bytes& data) {
  constexpr std::uint32_t kHasTable = 0x01;
  Reader header(data, 8);  // after magic and version
  const std::uint32_t header_size = header.u32();
  const std::uint32_t flags = header.u32();
  const std::uint32_t count = header.u32();
  const std::uint32_t glyph_size = header.u32();
  const std::uint32_t height = header.u32();
  check_size(header.u32(), height);
  if (header_size < 32) throw FontError("bad header size");
  if (glyph_size != kHeight) throw FontError("unexpected glyph size");
  if (!(flags & kHasTable)) throw FontError("font has no Unicode table");
  Reader in(data, header_size);
  Font font;
  font.glyphs = read_glyphs(in, count);
  read_table(font, [&in] { return read_utf8(in); });
  return font;
}

Font parse_font(const Bytes& data) {
  Font font;
  if (data.size() >= 4 && data[0] == 0x72 && data[1] == 0xB5 && data[2] == 0x4A &&
      data[3] == 0x86) {
    font = parse_psf2(data);
  } else if (data.size() >= 2 && data[0] == 0x36 && data[1] == 0x04) {
    font = parse_psf1(data);
  } else {
    throw FontError("not a PSF font (bad magic)");
  }
  if (font.glyph_of.empty()) throw FontError("font has an empty Unicode table");
  return font;
}

Font load_font(const std::string& path) {
  try {
    return parse_font(read_file(path));
  } catch (const FontError& error) {
    throw FontError(path + ": " + error.what());
  }
}

// ---- Stand-ins for characters the font lacks --------------------------------------------------

enum class Derive { kAsIs, kInverted, kMirrored };

struct Alternative {
  char32_t wanted;
  char32_t source;
  Derive derive;
};

// Characters that look the same as, or are simple transforms of, one the font may have.
constexpr Alternative kAlternatives[] = {
    {0x25BA, 0x25B6, Derive::kAsIs},      // ► as ▶
    {0x25C4, 0x25C0, Derive::kAsIs},      // ◄ as ◀
    {0x25D8, 0x2022, Derive::kInverted},  // ◘ is • in reverse video
    {0x25D9, 0x25CB, Derive::kInverted},  // ◙ is ○ in reverse video
    {0x2310, 0x00AC, Derive::kMirrored},  // ⌐ is a mirrored ¬
    {0x03A6, 0x233D, Derive::kAsIs},      // Φ as APL ⌽
    {0x03B5, 0x220A, Derive::kAsIs},      // ε as ∊
    {0x03A9, 0x2126, Derive::kAsIs},      // Ω as the ohm sign
    {0x00B5, 0x03BC, Derive::kAsIs},      // micro sign as μ
    {0x00A0, 0x0020, Derive::kAsIs},      // no-break space as space
};

struct Drawing {
  char32_t code;
  std::string_view rows;  // two hex digits per row, top row first
};

// Hand-drawn in the font's style: capitals on rows 4-13, lower case from row 7.
constexpr Drawing kDrawings[] = {
    {0x263B, "000000003C7EFFDBFFDBE77E3C000000"},  // ☻
    {0x2665, "0000000000367F7F7F3E1C0800000000"},  // ♥
    {0x2663, "000000001C3E1C6B7F6B081C00000000"},  // ♣
    {0x2660, "00000000081C3E7F7F6B081C00000000"},  // ♠
    {0x2642, "0000000F030509384444443800000000"},  // ♂
    {0x2640, "000000384444443810107C1010000000"},  // ♀
    {0x266A, "000000080C0A09080838783000000000"},  // ♪
    {0x266B, "0000001F1F1111171F76F06000000000"},  // ♫
    {0x263C, "00000008493E2263223E490800000000"},  // ☼
    {0x203C, "00000000242424242424240024240000"},  // ‼
    {0x25AC, "000000000000000000007F7F7F7F0000"},  // ▬
    {0x21A8, "000000081C2A0808082A1C08003E0000"},  // ↨
    {0x221F, "0000000000000000404040407E000000"},  // ∟
    {0x2302, "000000000000081422414141417F0000"},  // ⌂
    {0x20A7, "00000000E0909494EF84848484830000"},  // ₧
    {0x0192, "000000060908083E0808080808109060"},  // ƒ
    {0x0393, "000000007E4040404040404040400000"},  // Γ
    {0x03A3, "000000007E40201008081020407E0000"},  // Σ
    {0x03C3, "000000000000003F42424242423C0000"},  // σ
    {0x03C4, "000000000000007E0808080808060000"},  // τ
    {0x0398, "000000003C4242427E424242423C0000"},  // Θ
    {0x03A9, "000000003C4242424242242424E70000"},  // Ω
    {0x03B4, "000000003C40201824424242423C0000"},  // δ
    {0x03C6, "000000000008083E494949493E080800"},  // φ
    {0x2320, "00000609080808080808080808080808"},  // ⌠
    {0x2321, "08080808080808080808080848300000"},  // ⌡
};

struct Box {
  char32_t code;
  std::string_view arms;  // up, down, left, right: 0 none, 1 single line, 2 double line
};

constexpr Box kBoxes[] = {
    {0x2500, "0011"}, {0x2502, "1100"}, {0x250C, "0101"}, {0x2510, "0110"}, {0x2514, "1001"},
    {0x2518, "1010"}, {0x251C, "1101"}, {0x2524, "1110"}, {0x252C, "0111"}, {0x2534, "1011"},
    {0x253C, "1111"}, {0x2550, "0022"}, {0x2551, "2200"}, {0x2552, "0102"}, {0x2553, "0201"},
    {0x2554, "0202"}, {0x2555, "0120"}, {0x2556, "0210"}, {0x2557, "0220"}, {0x2558, "1002"},
    {0x2559, "2001"}, {0x255A, "2002"}, {0x255B, "1020"}, {0x255C, "2010"}, {0x255D, "2020"},
    {0x255E, "1102"}, {0x255F, "2201"}, {0x2560, "2202"}, {0x2561, "1120"}, {0x2562, "2210"},
    {0x2563, "2220"}, {0x2564, "0122"}, {0x2565, "0211"}, {0x2566, "0222"}, {0x2567, "1022"},
    {0x2568, "2011"}, {0x2569, "2022"}, {0x256A, "1122"}, {0x256B, "2211"}, {0x256C, "2222"},
};

struct Block {
  char32_t code;
  int top, bottom, left, right;
};

constexpr Block kBlocks[] = {
    {0x2588, 0, 15, 0, 7}, {0x2584, 8, 15, 0, 7}, {0x258C, 0, 15, 0, 3},
    {0x2590, 0, 15, 4, 7}, {0x2580, 0, 7, 0, 7},
};

struct Shade {
  char32_t code;
  unsigned char even_rows, odd_rows;
};

constexpr Shade kShades[] = {{0x2591, 0x88, 0x22}, {0x2592, 0xAA, 0x55}, {0x2593, 0xEE, 0xBB}};

// Sets or clears rows r0..r1 by columns c0..c1, each range given in either order.
void fill(Glyph& glyph, int r0, int r1, int c0, int c1, bool on) {
  for (int row = std::min(r0, r1); row <= std::max(r0, r1); ++row) {
    for (int col = std::min(c0, c1); col <= std::max(c0, c1); ++col) {
      const unsigned char bit = 0x80 >> col;
      glyph[row] = on ? glyph[row] | bit : glyph[row] & ~bit;
    }
  }
}

// Where the console font's own box drawing crosses, so the drawn pieces match its look.
constexpr int kMidRow = 7;
constexpr int kMidCol = 4;

// A double line is drawn as a 3-pixel bar with its middle cleared, which gets every junction's
// inner and outer corners right; single lines go on top.
Glyph draw_box(std::string_view arms) {
  enum { kUp, kDown, kLeft, kRight };
  const auto weight = [arms](int dir) { return arms[dir] - '0'; };
  const auto mid = [](int dir) { return dir <= kDown ? kMidRow : kMidCol; };
  // An arm stops at the centre, or at the near or far line of a double line across it.
  const auto reach = [&](int dir) {
    const bool vertical = dir <= kDown;
    const int side1 = weight(vertical ? kLeft : kUp);
    const int side2 = weight(vertical ? kRight : kDown);
    if (std::max(side1, side2) < 2) return mid(dir);
    const int outward = dir == kUp || dir == kLeft ? -1 : 1;
    const bool stop_short = weight(dir) == 1 && side1 && side2 && !weight(dir ^ 1);
    return stop_short ? mid(dir) + outward : mid(dir) - outward;
  };
  Glyph glyph{};
  const auto stroke = [&](int dir, int end, int half, bool on) {
    if (dir <= kDown) {
      fill(glyph, dir == kUp ? 0 : kHeight - 1, end, kMidCol - half, kMidCol + half, on);
    } else {
      fill(glyph, kMidRow - half, kMidRow + half, dir == kLeft ? 0 : kWidth - 1, end, on);
    }
  };
  for (int dir = kUp; dir <= kRight; ++dir) {
    if (weight(dir) == 2) stroke(dir, reach(dir), 1, true);
  }
  for (int dir = kUp; dir <= kRight; ++dir) {
    if (weight(dir) == 2) stroke(dir, mid(dir), 0, false);
  }
  for (int dir = kUp; dir <= kRight; ++dir) {
    if (weight(dir) == 1) stroke(dir, reach(dir), 0, true);
  }
  return glyph;
}

Glyph parse_hex(std::string_view rows) {
  if (rows.size() != 2 * kHeight) throw std::logic_error("drawing needs 16 rows");
  Glyph glyph{};
  for (int row = 0; row < kHeight; ++row) {
    const char* digits = rows.data() + 2 * row;
    const auto [end, error] = std::from_chars(digits, digits + 2, glyph[row], 16);
    if (error != std::errc() || end != digits + 2) throw std::logic_error("bad hex in drawing");
  }
  return glyph;
}

std::optional<Glyph> draw_by_hand(char32_t code) {
  for (const Drawing& drawing : kDrawings) {
    if (drawing.code == code) return parse_hex(drawing.rows);
  }
  return std::nullopt;
}

std::optional<Glyph> draw_geometric(char32_t code) {
  for (const Box& box : kBoxes) {
    if (box.code == code) return draw_box(box.arms);
  }
  Glyph glyph{};
  for (const Block& block : kBlocks) {
    if (block.code != code) continue;
    fill(glyph, block.top, block.bottom, block.left, block.right, true);
    return glyph;
  }
  for (const Shade& shade : kShades) {
    if (shade.code != code) continue;
    for (int row = 0; row < kHeight; ++row) glyph[row] = row % 2 ? shade.odd_rows : shade.even_rows;
    return glyph;
  }
  return std::nullopt;
}

Glyph placeholder() {
  Glyph glyph{};
  fill(glyph, 2, 13, 1, 6, true);
  fill(glyph, 3, 12, 2, 5, false);
  return glyph;
}

unsigned char mirror(unsigned char row) {
  unsigned char mirrored = 0;
  for (int bit = 0; bit < kWidth; ++bit) {
    if (row & (1 << bit)) mirrored |= 0x80 >> bit;
  }
  return mirrored;
}

Glyph derive(Glyph glyph, Derive how) {
  for (unsigned char& row : glyph) {
    if (how == Derive::kInverted) row = ~row;
    if (how == Derive::kMirrored) row = mirror(row);
  }
  return glyph;
}

std::string code_name(char32_t code) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
  return name;
}

struct Choice {
  Glyph glyph;
  std::string fallback;  // how the glyph was made; empty when the font has the character
};

std::optional<Glyph> find(const Font& font, char32_t code) {
  const auto found = font.glyph_of.find(code);
  if (found == font.glyph_of.end()) return std::nullopt;
  return font.glyphs[found->second];
}

Choice choose(const Font& font, char32_t code) {
  if (code == 0) return {Glyph{}, ""};  // NUL shows as blank whatever the font says
  const std::optional<Glyph> own = find(font, code);
  // These must tile exactly, and console fonts approximate some (this one shows ■ for █).
  if (auto exact = draw_geometric(code)) {
    return {*exact, own == exact ? "" : own ? "drawn, the font's differs" : "drawn"};
  }
  if (own) return {*own, ""};
  for (const Alternative& alt : kAlternatives) {
    if (alt.wanted != code) continue;
    if (auto glyph = find(font, alt.source)) {
      const char* how = alt.derive == Derive::kInverted   ? " inverted"
                        : alt.derive == Derive::kMirrored ? " mirrored"
                                                          : "";
      return {derive(*glyph, alt.derive), code_name(alt.source) + how};
    }
  }
  if (auto glyph = draw_by_hand(code)) return {*glyph, "drawn"};
  return {placeholder(), "placeholder"};
}

// ---- Output -----------------------------------------------------------------------------------

std::string render(const std::vector<Choice>& choices) {
  std::string out =
      "// Generated by fontgen from the console font; do not edit.\n"
      "#include \"platform/font.h\"\n\n"
      "namespace boardvue::platform {\n\n"
      "const unsigned char font_glyphs[256][glyph_height] = {\n";
  for (int byte = 0; byte < 256; ++byte) {
    out += "    {";
    for (int row = 0; row < kHeight; ++row) {
      char hex[8];
      std::snprintf(hex, sizeof hex, row ? ", 0x%02X" : "0x%02X", choices[byte].glyph[row]);
      out += hex;
    }
    char comment[64];
    std::snprintf(comment, sizeof comment, "},  // 0x%02X %s", byte,
                  code_name(boardvue::platform::cp437_unicode[byte]).c_str());
    out += comment;
    if (!choices[byte].fallback.empty()) out += ", " + choices[byte].fallback;
    out += '\n';
  }
  out += "};\n\n}  // namespace boardvue::platform\n";
  return out;
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  file.close();
  if (!file) throw std::runtime_error(path + ": cannot write file");
}

void print_report(const std::vector<Choice>& choices) {
  int replaced = 0;
  for (int byte = 0; byte < 256; ++byte) {
    if (choices[byte].fallback.empty()) continue;
    std::printf("0x%02X %s -> %s\n", byte,
                code_name(boardvue::platform::cp437_unicode[byte]).c_str(),
                choices[byte].fallback.c_str());
    ++replaced;
  }
  std::printf("%d of 256 characters not taken from the font\n", replaced);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool report = args.size() == 2 && args[0] == "--report";
  if (args.size() != 2) {
    std::cerr << "usage: fontgen INPUT.psf.gz OUTPUT.cpp\n"
                 "       fontgen --report INPUT.psf.gz\n";
    return 1;
  }
  try {
    const Font font = load_font(args[report ? 1 : 0]);
    std::vector<Choice> choices;
    for (char32_t code : boardvue::platform::cp437_unicode) choices.push_back(choose(font, code));
    if (report) {
      print_report(choices);
    } else {
      write_file(args[1], render(choices));
    }
  } catch (const std::exception& error) {
    std::cerr << "fontgen: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
