// PGN archives compressed as sites publish them: read streaming, told by their first bytes,
// and refused with a reason when damaged. The fixtures are made by the formats' own tools.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pgn/compose.h"
#include "pgn/compressed.h"
#include "pgn/pgn.h"
#include "tool.h"

namespace boardvue::chxtool::testing {
namespace {

namespace fs = std::filesystem;

// One row of the table below, over which most tests loop. `name` goes word for word into the
// expected reasons, as in "the gzip data ends early", and also serves as an output directory;
// `extension` is appended to a name that already ends in .pgn or .txt.
struct Format {
  const char* name;       // as the reasons name it
  const char* extension;  // after .pgn
  // Program and arguments, run as they stand. With -c each tool writes to standard output, which
  // is where compressed() takes the bytes from.
  std::vector<std::string> tool;
};

// The order matters: tests that need one format pick it by index, formats[2] for xz and formats[3]
// for zstd. A row inserted before these would make them test the wrong format.
const Format formats[] = {
    {"gzip", ".gz", {"/usr/bin/gzip", "-c"}},
    {"bzip2", ".bz2", {"/usr/bin/bzip2", "-c"}},
    {"xz", ".xz", {"/usr/bin/xz", "-c", "-T1"}},
    {"zstd", ".zst", {"/usr/bin/zstd", "-q", "-c"}},
};

// Feeds `text` to the tool's standard input and gives back its standard output, with a scratch
// directory to run in. A failing tool is reported with EXPECT, since ASSERT can't be used in a
// function that returns a value; the caller then goes on with whatever came out.
std::string compressed(const Format& f, const std::string& text) {
  ScratchDir dir;
  const RunResult r = boardvue::testing::run_command(f.tool, text, dir.path());
  EXPECT_EQ(r.status, 0) << f.name << ": " << r.err;
  return r.out;
}

// Games that all import, of a few openings, each with a comment of its own.
std::string games(int count) {
  // Chosen by i % 4, so game 1 gets the second opening and game 4 the first.
  const char* openings[] = {"1. e4 e5 2. Nf3 Nc6 3. Bb5 a6", "1. d4 d5 2. c4 e6 3. Nc3 Nf6",
                            "1. c4 e5 2. Nc3 Nf6 3. g3 d5", "1. e4 c5 2. Nf3 d6 3. d4 cxd4"};
  std::string text;
  // The text depends on `count` alone, so two calls with the same count give equal text. Game 1 is
  // "Club 1", Black 1, dated 1951.01.01, with the comment {game 919}; for game 2, 2 * 7919 = 15838
  // leaves 838.
  for (int i = 1; i <= count; ++i) {
    text += "[Event \"Club " + std::to_string(i) + "\"]\n[White \"White " + std::to_string(i) +
            "\"]\n[Black \"Black " + std::to_string(i % 7) + "\"]\n[Date \"19" +
            std::to_string(50 + i % 50) + ".01.01\"]\n\n" + openings[i % 4] + " {game " +
            std::to_string(i * 7919 % 1000) + "} *\n\n";
  }
  return text;
}

// All a source gives, read `size` bytes at a time; `failure` says why it stopped short.
std::string read_all(pgn::ByteSource& source, std::size_t size, std::string* failure = nullptr) {
  std::string out;
  std::vector<char> buffer(size);
  // A read gives a positive count of bytes, 0 at the end, or a negative number on failure. What
  // came before a failure is still returned, and `failure` is written on that path only: after a
  // clean end it keeps the value it had.
  for (long got; (got = source.read(buffer.data(), size)) != 0;) {
    if (got < 0) {
      if (failure) *failure = source.failure();
      break;
    }
    out.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return out;
}

// `step` is how many compressed bytes the inner source hands over at a time, `size` how many bytes
// of text are asked of the decompressor.
std::string decompressed(const std::string& bytes, std::size_t step, std::size_t size,
                         std::string* failure = nullptr) {
  pgn::TextSource raw(bytes, step);
  pgn::DecompressingSource source(raw);
  return read_all(source, size, failure);
}

// The same bytes are decoded with four pairs of sizes, and each result must equal the text. The
// comparisons use EXPECT_TRUE with ==, so a mismatch prints the format and sizes instead of two
// copies of 600 games.
TEST(Decompressing, EachFormatGivesTheTextWhateverTheSizesOfTheReads) {
  const std::string text = games(600);
  for (const Format& f : formats) {
    const std::string bytes = compressed(f, text);
    // Shows that the tool did compress: had it copied its input, the decoder would have had
    // nothing to do.
    ASSERT_LT(bytes.size(), text.size() / 4) << f.name;
    {
      pgn::TextSource raw(bytes);
      pgn::DecompressingSource source(raw);
      // Asked before anything is read through `source`, so the format has to be known without the
      // caller having read any text.
      EXPECT_NE(source.format(), pgn::Compression::none) << f.name;
    }
    // Compressed bytes one at a time, and text asked for one byte at a time, cross every
    // boundary of the decoders' buffers.
    for (const auto& [step, size] : {std::pair<std::size_t, std::size_t>{1 << 16, 1 << 16},
                                     {1, 1 << 16},
                                     {1 << 16, 1},
                                     {7, 3}}) {
      std::string failure;
      EXPECT_TRUE(decompressed(bytes, step, size, &failure) == text)
          << f.name << " read " << step << " in, " << size << " out: " << failure;
    }
  }
}

// Bytes looked at to tell the format must come out again when it proves to be none. The cases
// include inputs that end before a signature could be complete, and one that shares only the first
// bytes of a bzip2 stream.
TEST(Decompressing, PlainTextPassesThroughUntouched) {
  const std::string cases[] = {
      games(3),
      "",
      "[",
      "BZh9 is how a bzip2 stream begins, but this is text",
      std::string("\x1f\x8b", 2),  // a gzip file's first two bytes, then nothing
  };
  for (const std::string& text : cases) {
    // One byte per read, so that a signature can't be seen whole in the first read and has to be
    // gathered over several.
    pgn::TextSource raw(text, 1);
    pgn::DecompressingSource source(raw);
    EXPECT_EQ(read_all(source, 5), text);
    // Input too short to judge is text, not a stream cut short, so no reason may be set, not even
    // for the empty string.
    EXPECT_EQ(source.failure(), "");
  }
}

// gzip members, bzip2 and xz streams, zstd frames, and what may stand between them.
TEST(Decompressing, StreamsOneAfterAnotherReadAsOne) {
  // The short text stands between two longer ones, so the decoder has to start afresh twice, and
  // the end of a stream must not be taken for the end of the input.
  const std::string first = games(40), second = "[Event \"Second\"]\n\n1. d4 *\n";
  for (const Format& f : formats) {
    const std::string a = compressed(f, first), b = compressed(f, second);
    std::string failure;
    EXPECT_TRUE(decompressed(a + b + a, 5, 100, &failure) == first + second + first)
        << f.name << ": " << failure;
  }
  // xz pads between streams with zero bytes in fours; zstd may skip frames of any bytes,
  // also before the first.
  const std::string xz = compressed(formats[2], first);
  // Eight zero bytes are two groups of four, a valid padding between xz streams.
  EXPECT_TRUE(decompressed(xz + std::string(8, '\0') + xz, 64, 64) == first + first);
  const std::string zstd = compressed(formats[3], first);
  // A skippable frame: four bytes of signature, four of length (3, low byte first), then "abc", 11
  // in all. The length is passed because the literal holds zero bytes; without it the string would
  // end after five.
  const std::string skippable = std::string("\x53\x2a\x4d\x18\x03\0\0\0abc", 11);
  // With the skippable frame in front, zstd has to be recognised by that frame's signature and not
  // only by an ordinary frame's.
  EXPECT_TRUE(decompressed(skippable + zstd + skippable + zstd, 64, 64) == first + first);
}

// A stream cut short, and one with bytes overwritten in its middle.
TEST(Decompressing, ACutOrDamagedStreamFailsWithItsReason) {
  const std::string text = games(600);
  for (const Format& f : formats) {
    const std::string bytes = compressed(f, text);
    std::string cut_failure;
    const std::string cut =
        decompressed(bytes.substr(0, bytes.size() / 2), 1 << 16, 1 << 16, &cut_failure);
    // Text that ends too soon must not pass for a complete archive, so the cut has to give a
    // reason and not a plain end.
    EXPECT_EQ(cut_failure, std::string("the ") + f.name + " data ends early");
    // Holds when `cut` is a beginning of `text`. An empty `cut` passes too, since a decoder may
    // need more of the stream before it can give anything.
    EXPECT_EQ(text.compare(0, cut.size(), cut), 0) << f.name << ": what came before is whole";
    // A second stream cut short too.
    const std::string second = decompressed(bytes + bytes.substr(0, 40), 64, 64, &cut_failure);
    EXPECT_EQ(second.compare(0, text.size(), text), 0) << f.name;
    EXPECT_EQ(cut_failure, std::string("the ") + f.name + " data ends early");

    std::string damaged = bytes;
    // XOR with a value other than zero changes each of the 16 bytes for certain, whatever they
    // were. In a stream of 1000 bytes these are bytes 500 to 515; the length stays the same, so
    // the reason must be damage and not an early end.
    for (std::size_t i = damaged.size() / 2; i < damaged.size() / 2 + 16; ++i) damaged[i] ^= 0x5a;
    std::string damage;
    decompressed(damaged, 1 << 16, 1 << 16, &damage);
    EXPECT_EQ(damage, std::string("the ") + f.name + " data is damaged");
    // The reader gives the reason as the one a message shows.
    pgn::TextSource raw(damaged);
    pgn::DecompressingSource source(raw);
    pgn::PgnReader reader(source);
    // Goes through the games until skip() gives false; only then does end() tell whether the text
    // ran out or could not be read.
    while (reader.skip()) {
    }
    EXPECT_EQ(reader.end(), pgn::PgnReader::End::unreadable) << f.name;
    EXPECT_EQ(reader.error_text(), std::string("the ") + f.name + " data is damaged");
  }
}

// A source that fails as a disk does: errno says why, the source nothing more.
class FailingSource : public pgn::ByteSource {
 public:
  // Leaves failure() as the base class has it, so errno is the only trace of what went wrong.
  long read(char*, std::size_t) override {
    errno = EIO;
    return -1;
  }
};

// The error passes through two layers, the decompressor and the reader, and neither may lose errno
// or put a reason about the data in its place: the message must be the system's own text for EIO.
TEST(Decompressing, AFailedReadOfTheSourceKeepsItsErrno) {
  FailingSource failing;
  pgn::DecompressingSource source(failing);
  pgn::PgnReader reader(source);
  pgn::PgnGame game;
  EXPECT_FALSE(reader.next(game));
  EXPECT_EQ(reader.end(), pgn::PgnReader::End::unreadable);
  EXPECT_EQ(reader.error_text(), std::strerror(EIO));
}

TEST(Spooled, WhatWasReadCanBeReadAgainAtItsOffsets) {
  const std::string text = games(100);
  const std::string bytes = compressed(formats[3], text);
  pgn::TextSource raw(bytes, 999);
  pgn::DecompressingSource source(raw);
  pgn::SpooledSource spool(source);
  ASSERT_EQ(spool.open(), "");
  // Reads to the end first, since the check below looks up text that has already passed through
  // the spool.
  EXPECT_TRUE(read_all(spool, 4096) == text);
  std::string again(50, '\0');
  // pread takes its own offset and leaves the file position alone. Offset 1000 counts decompressed
  // bytes, as the comparison with text.substr(1000, 50) shows, not bytes of the zstd input.
  ASSERT_EQ(::pread(spool.fd(), again.data(), again.size(), 1000), 50);
  EXPECT_EQ(again, text.substr(1000, 50));
}

TEST(Names, ACompressedPgnNameIsAPgnNameAndItsStemLosesBothExtensions) {
  // The name counts as PGN when .pgn comes last or right before a known compression extension, in
  // upper or lower case; directories don't count. The stem is in lower case and loses its dots:
  // "games.pgn.zip" drops only .zip, as that is no known compression, and "gamespgn" is left.
  const struct {
    const char* name;
    bool pgn;
    const char* stem;
  } cases[] = {
      {"games.pgn", true, "games"},
      {"games.pgn.zst", true, "games"},
      {"Games.PGN.GZ", true, "games"},
      {"dir/Open-99.pgn.bz2", true, "open-99"},
      {"w.Pgn.Xz", true, "w"},
      {"games.zst", false, "games"},
      {"games.pgn.zip", false, "gamespgn"},
      {"games.gz.pgn", true, "gamesgz"},
      {"dir.pgn/games.txt", false, "games"},
      {".pgn.zst", false, "pgn"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pgn::is_pgn_name(c.name), c.pgn) << c.name;
    EXPECT_EQ(pgn::pgn_stem(c.name), c.stem) << c.name;
  }
}

// --- chxtool on compressed archives ---------------------------------------------------------

// The file of a game file folder, by name, with its bytes; hidden files included.
std::vector<std::pair<std::string, std::string>> folder(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> out;
  // A directory that was never made reads as an empty one, so a test for "nothing written" needs
  // no case of its own.
  if (!fs::exists(dir)) return out;
  for (const fs::path& p : files_in(dir)) {
    out.emplace_back(p.filename().string(), boardvue::testing::read_file(p));
  }
  return out;
}

class Archive : public ::testing::Test {
 protected:
  // Runs before each test, in a directory of its own. The plain file and the compressed ones hold
  // the same text, so the plain file's results serve as the expected ones.
  void SetUp() override {
    text = games(120);
    dir.write("club.pgn", text);
    for (const Format& f : formats)
      dir.write(std::string("club.pgn") + f.extension, compressed(f, text));
  }
  ScratchDir dir;
  std::string text;
};

TEST_F(Archive, EachFormatImportsAndListsAsThePlainFileDoes) {
  const RunResult plain = chxtool({"import", "club.pgn", "-o", "plain"}, dir.path());
  ASSERT_EQ(plain.status, 0) << plain.err;
  const auto want = folder(dir.path() / "plain");
  // An ASSERT, because front() below must not be called on an empty vector.
  ASSERT_EQ(want.size(), 120u);
  EXPECT_EQ(want.front().first, "club001.chx");
  const RunResult listed = chxtool({"list", "club.pgn"}, dir.path());
  ASSERT_EQ(listed.status, 0) << listed.err;
  for (const Format& f : formats) {
    const std::string name = std::string("club.pgn") + f.extension;
    const RunResult r = chxtool({"import", name, "-o", f.name}, dir.path());
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    // Compares names, order and bytes. The imported files are still called club001.chx and so on,
    // so neither extension may get into the stem.
    EXPECT_TRUE(folder(dir.path() / f.name) == want) << name;
    const RunResult list = chxtool({"list", name}, dir.path());
    EXPECT_EQ(list.status, 0) << name << ": " << list.err;
    EXPECT_EQ(list.out, listed.out) << name;
  }
}

// Standard input is copied decompressed for the second reading; the name gives no hint.
TEST_F(Archive, APipeOfAnyFormatImportsAsThePlainOne) {
  const RunResult plain = boardvue::testing::run_command(
      {"/bin/sh", "-c", std::string("exec '") + CHXTOOL_EXE + "' import - -o plain <club.pgn"}, "",
      dir.path());
  ASSERT_EQ(plain.status, 0) << plain.err;
  const auto want = folder(dir.path() / "plain");
  // With "-" there is no file name to take a stem from, and the files are named game001.chx
  // onwards.
  EXPECT_EQ(want.front().first, "game001.chx");
  for (const Format& f : formats) {
    const RunResult r =
        boardvue::testing::run_command({"/bin/sh", "-c",
                                        std::string("cat club.pgn") + f.extension + " | '" +
                                            CHXTOOL_EXE + "' import - -o " + f.name},
                                       "", dir.path());
    EXPECT_EQ(r.status, 0) << f.name << ": " << r.err;
    EXPECT_TRUE(folder(dir.path() / f.name) == want) << f.name;
  }
}

// Cut short or damaged, an archive is refused with the reason and the game reached; import
// writes nothing of it, and list shows the games before.
TEST_F(Archive, ACutOrDamagedArchiveIsRefusedWithTheGameReached) {
  for (const Format& f : formats) {
    const std::string bytes = dir.read(std::string("club.pgn") + f.extension);
    std::string damaged = bytes;
    for (std::size_t i = damaged.size() / 2; i < damaged.size() / 2 + 16; ++i) damaged[i] ^= 0x5a;
    const struct {
      std::string name, content, reason;
    } cases[] = {
        {std::string("cut.pgn") + f.extension, bytes.substr(0, bytes.size() / 2),
         std::string("the ") + f.name + " data ends early"},
        {std::string("bad.pgn") + f.extension, damaged,
         std::string("the ") + f.name + " data is damaged"},
    };
    for (const auto& c : cases) {
      dir.write(c.name, c.content);
      const RunResult list = chxtool({"list", c.name}, dir.path());
      EXPECT_EQ(list.status, 1) << c.name;
      // list prints a line per game, so the lines before the failure give the number of the game
      // reached: after 57 lines it is game 58, and with none it is game 1. Where the failure falls
      // depends on the format, so the number is taken from list, and import and html must then
      // name the same game.
      const long rows = std::count(list.out.begin(), list.out.end(), '\n');
      EXPECT_LT(rows, 120) << c.name;
      const std::string game = " (in game " + std::to_string(rows + 1) + ")\n";
      EXPECT_EQ(list.err, "chxtool list: cannot read " + c.name + ": " + c.reason + game);

      const RunResult import = chxtool({"import", c.name, "-o", "out"}, dir.path());
      EXPECT_EQ(import.status, 1) << c.name;
      EXPECT_EQ(import.err, "chxtool import: cannot read " + c.name + ": " + c.reason + game);
      // import has to find the failure before its first write, though the games ahead of it may be
      // readable.
      EXPECT_TRUE(folder(dir.path() / "out").empty()) << c.name << ": nothing written";

      // Asks for the last game, which lies beyond the failure, so html can't finish before it
      // meets the bad data.
      const RunResult html = chxtool({"html", c.name, "--game", "120", "-o", "p.html"}, dir.path());
      EXPECT_EQ(html.status, 1) << c.name;
      EXPECT_EQ(html.err, "chxtool html: " + c.name + ": " + c.reason + game);
      EXPECT_FALSE(fs::exists(dir.path() / "p.html")) << c.name;
    }
  }
}

TEST_F(Archive, HtmlAndAnimateShowAGameOfACompressedArchive) {
  for (const char* command : {"html", "animate"}) {
    const std::string out = std::string("plain.") + (command[0] == 'h' ? "html" : "gif");
    const RunResult plain = chxtool({command, "club.pgn", "--game", "7", "-o", out}, dir.path());
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string want = dir.read(out);
    for (const Format& f : formats) {
      const std::string name = std::string("club.pgn") + f.extension;
      // Gives names such as gzip.plain.html, so no format overwrites the expected output or
      // another's.
      const std::string got = std::string(f.name) + "." + out;
      const RunResult r = chxtool({command, name, "--game", "7", "-o", got}, dir.path());
      EXPECT_EQ(r.status, 0) << name << ": " << r.err;
      // The page is titled by the file's name.
      std::string page = dir.read(got);
      // Puts the plain name where the compressed one stands, after which the two outputs must be
      // equal byte for byte. Each replacement shortens the page, so the loop ends; output without
      // the name is compared as it is.
      for (std::size_t at; (at = page.find(name)) != std::string::npos;) {
        page.replace(at, name.size(), "club.pgn");
      }
      EXPECT_TRUE(page == want) << command << " " << name;
    }
  }
}

// check and export take the list of names compressed too.
TEST_F(Archive, AListOfNamesMayBeCompressed) {
  ASSERT_EQ(chxtool({"import", "club.pgn", "-o", "."}, dir.path()).status, 0);
  std::string names;
  // Takes 1, 18, 35, 52, 69, 86, 103 and 120: eight names, the count checked below, with one, two
  // and three digits. The zeros in front make them match the imported files, as in club018.chx.
  for (int i = 1; i <= 120; i += 17)
    names += "club" +
             std::string(i < 10    ? "00"
                         : i < 100 ? "0"
                                   : "") +
             std::to_string(i) + ".chx\n";
  dir.write("names.txt", names);
  const RunResult plain = chxtool({"check", "--from", "names.txt"}, dir.path());
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(std::count(plain.out.begin(), plain.out.end(), '\n'), 8);
  for (const Format& f : formats) {
    const std::string list = std::string("names.txt") + f.extension;
    const std::string bytes = compressed(f, names);
    dir.write(list, bytes);
    const RunResult r = chxtool({"check", "--from", list}, dir.path());
    EXPECT_EQ(r.status, 0) << list << ": " << r.err;
    EXPECT_EQ(r.out, plain.out) << list;
    // Six bytes less cuts into the closing part of the stream: gzip's trailer alone is eight bytes
    // long. All the names may thus be decoded already, and the list must still be refused.
    dir.write(list, bytes.substr(0, bytes.size() - 6));
    const RunResult cut = chxtool({"export", "--from", list}, dir.path());
    EXPECT_EQ(cut.status, 1) << list;
    EXPECT_EQ(cut.err, "chxtool export: cannot read the list " + list + ": the " + f.name +
                           " data ends early\n");
    // Nothing may be exported before the list has been read to its end, so standard output stays
    // empty even when the first names were readable.
    EXPECT_EQ(cut.out, "") << list;
  }
}

}  // namespace
}  // namespace boardvue::chxtool::testing
