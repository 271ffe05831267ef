/*
 * Packs what a PGN game holds besides its moves into title lines that begin with ">;", and unpacks
 * them again. On the way out, a builder makes one string whose first character tells its kind
 * ('[', '@', '=' or '^'), and carried_lines cuts it into lines. On the way back, read_carried
 * joins the pieces, and each parser refuses a record that is not its kind, leaving its outputs
 * untouched, so parsers can be tried in turn. Control characters are replaced by the builders, not
 * by carried_lines, so a record must be built first.
 */
#include "pgn/carried.h"

#include "platform/files.h"
#include "position/move_line.h"

namespace boardvue::pgn {

namespace {

constexpr std::size_t line_bytes = 78;
constexpr std::string_view continued_mark = ">;+";
// What a file may carry in all: a PGN game is at most 1 MiB, and its records' marks add to
// that; the rest of a longer file's carried lines is not read.
constexpr std::size_t carried_limit = std::size_t{2} << 20;

std::string without_controls(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Without the cast, the bytes of UTF-8 letters could be negative chars and would be blanked as
    // controls.
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  }
  return out;
}

// Which stored game line the reads before `read` end on.
class GameLineCursor {
 public:
  explicit GameLineCursor(const std::vector<std::int64_t>& reads) : reads_(reads) {}
  // The cursor only moves forward, so `read` must not fall from call to call. Entries of 0 are
  // passed over: with reads {0, 2, 3}, before(3) gives 1.
  int before(std::int64_t read) {
    while (next_ < reads_.size() && (reads_[next_] == 0 || reads_[next_] < read)) {
      if (reads_[next_] != 0) last_ = static_cast<int>(next_);
      ++next_;
    }
    return last_;
  }

 private:
  const std::vector<std::int64_t>& reads_;
  std::size_t next_ = 0;
  int last_ = 0;
};

}  // namespace

std::string carried_lines(std::string_view record) {
  std::string out;
  std::string_view mark = carried_mark;
  // The body runs once even for an empty record, which still gets its line. A record of 100 bytes
  // gives 76 after ">;" and 24 after ">;+".
  do {
    const std::size_t room = line_bytes - mark.size();
    out.append(mark).append(record.substr(0, room)).append("\n");
    record.remove_prefix(std::min(room, record.size()));
    mark = continued_mark;
  } while (!record.empty());
  return out;
}

std::string carried_tag(std::string_view name, std::string_view value) {
  std::string quoted;
  for (char c : without_controls(value)) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return "[" + without_controls(name) + " \"" + quoted + "\"]";
}

std::vector<CarriedRecord> read_carried(const std::string& path, const std::string& content,
                                        const std::vector<std::int64_t>& reads, bool* cut) {
  platform::TextReader reader;
  // Empty content means the path is read instead. If that cannot be opened, `cut` is not written.
  if (!content.empty()) {
    reader.open_text(content);
  } else if (!reader.open_exact(path.c_str())) {
    return {};
  }
  return read_carried(reader, reads, cut, nullptr);
}

std::vector<CarriedRecord> read_carried(platform::TextReader& reader,
                                        const std::vector<std::int64_t>& reads, bool* cut,
                                        const EachRead& each_read) {
  std::vector<CarriedRecord> records;
  GameLineCursor cursor(reads);
  // The same size as the loader's buffer, so that long lines split alike and read numbers agree
  // with `reads`.
  char text[sizeof work_line];
  // Where the loader stands in the setup block, inside which a '>' line is a record.
  enum class Setup { before, inside, after } setup = Setup::before;
  bool continues = false;
  std::size_t carried_bytes = 0;
  for (std::int64_t n = 1; carried_bytes < carried_limit && reader.read_line(text, sizeof text);
       ++n) {
    std::string_view line(text);
    if (each_read) each_read(n, line);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    // The first '$' line opens the setup block and the second closes it; later ones change
    // nothing.
    if (line.substr(0, 1) == "$" && setup != Setup::after) {
      setup = setup == Setup::before ? Setup::inside : Setup::after;
    }
    const bool carried =
        setup != Setup::inside && line.substr(0, carried_mark.size()) == carried_mark;
    if (carried) carried_bytes += line.size();
    // `continues` also guarantees that records is not empty, so back() is valid.
    if (carried && continues && line.substr(0, continued_mark.size()) == continued_mark) {
      records.back().text.append(line.substr(continued_mark.size()));
    } else if (carried) {
      records.push_back({cursor.before(n), std::string(line.substr(carried_mark.size()))});
    }
    continues = carried;
  }
  // Reaching the limit is not enough: one more read must succeed, whatever line it finds.
  if (cut) *cut = carried_bytes >= carried_limit && reader.read_line(text, sizeof text);
  return records;
}

std::string carried_notes(int move, std::string_view movetext) {
  // The text follows the number directly, so it must not begin with a digit.
  return "@" + std::to_string(move) + without_controls(movetext);
}

std::string carried_result(std::string_view token) {
  return "=" + without_controls(token);
}

std::string carried_prelude(std::string_view movetext) {
  return "^" + without_controls(movetext);
}

bool carried_prelude_text(const std::string& record, std::string& movetext) {
  if (record.empty() || record.front() != '^') return false;
  movetext = record.substr(1);
  return true;
}

bool carried_notes_parts(const std::string& record, int& move, std::string& movetext) {
  // Counts the '@' too: "@12! $1" gives 3, so move 12 and text "! $1". At most seven digits are
  // taken, which keeps stoi within int.
  std::size_t digits = 1;
  while (digits < record.size() && digits < 8 && record[digits] >= '0' && record[digits] <= '9') {
    ++digits;
  }
  if (record.empty() || record.front() != '@' || digits == 1) return false;
  move = std::stoi(record.substr(1, digits - 1));
  movetext = record.substr(digits);
  return true;
}

bool carried_result_token(const std::string& record, std::string& token) {
  // A bare "=" succeeds with an empty token, which differs from having no result record.
  if (record.empty() || record.front() != '=') return false;
  token = record.substr(1);
  return true;
}

bool carried_tag_parts(const std::string& record, std::string& name, std::string& value) {
  const std::size_t quote = record.find(" \"");
  // The last test keeps one quote from serving as both opening and closing: `[A "]` fails, while
  // `[A ""]` gives an empty value.
  if (record.size() < 5 || record.front() != '[' || record.compare(record.size() - 2, 2, "\"]") ||
      quote == std::string::npos || quote < 2 || quote + 2 > record.size() - 2) {
    return false;
  }
  name = record.substr(1, quote - 1);
  value.clear();
  for (std::size_t i = quote + 2; i < record.size() - 2; ++i) {
    // Skips the escaping backslash and keeps the character after it, undoing carried_tag.
    if (record[i] == '\\' && i + 1 < record.size() - 2) ++i;
    value += record[i];
  }
  return true;
}

bool carried_comment_text(const std::string& record, std::string& text) {
  if (record.size() < 2 || record.front() != '{' || record.back() != '}') return false;
  text = record.substr(1, record.size() - 2);
  return true;
}

}  // namespace boardvue::pgn
