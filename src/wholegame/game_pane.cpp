// The whole game as the runs of text a display lays out beside the PC screen.
#include <map>
#include <string_view>

#include "pgn/compose.h"
#include "wholegame/whole_game.h"

namespace boardvue::wholegame {

using pgn::PgnNote;
using platform::PaneRun;
using platform::PaneStyle;

namespace {

struct NagSign {
  int number;
  const char* sign;
};

// Numbers are NAG codes; one that is not listed is shown in its "$" form.
constexpr NagSign nag_signs[] = {
    {1, "!"},   {2, "?"},   {3, "!!"},  {4, "??"},  {5, "!?"},  {6, "?!"},  {7, "□"},   {10, "="},
    {13, "∞"},  {14, "⩲"},  {15, "⩱"},  {16, "±"},  {17, "∓"},  {18, "+−"}, {19, "−+"}, {22, "⨀"},
    {23, "⨀"},  {32, "⟳"},  {33, "⟳"},  {36, "↑"},  {37, "↑"},  {40, "→"},  {41, "→"},  {44, "=∞"},
    {45, "=∞"}, {132, "⇆"}, {133, "⇆"}, {138, "⊕"}, {139, "⊕"}, {140, "∆"}, {146, "N"},
};

// A NAG as the pane shows it; `mark`: one of the move marks, glued to its move.
std::string nag_sign(const std::string& nag, bool& mark) {
  mark = !nag.empty() && nag.find_first_not_of("!?") == std::string::npos;
  // At most three digits pass, which keeps std::stoi within range. Anything else, such as a
  // literal "!?", comes back unchanged with the mark already decided above.
  if (nag.size() < 2 || nag[0] != '$' || nag.find_first_not_of("0123456789", 1) != nag.npos ||
      nag.size() > 4) {
    return nag;
  }
  const int number = std::stoi(nag.substr(1));
  // "$3" becomes "!!" and is glued to its move, while "$10" becomes "=" and stands apart.
  mark = number >= 1 && number <= 6;
  for (const NagSign& n : nag_signs) {
    if (n.number == number) return n.sign;
  }
  return nag;
}

bool is_move_number(std::string_view text) {
  const std::size_t digits = text.find_first_not_of("0123456789");
  // "12." and "12..." pass. "12" fails for want of a dot, "e4" for want of a leading digit, and
  // "12.e4" for what follows the dot.
  return digits > 0 && digits != std::string_view::npos &&
         text.find_first_not_of('.', digits) == std::string_view::npos;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Blanks of any kind as one space, none at either end; control characters as blanks.
std::string collapsed(std::string_view text) {
  std::string out;
  for (char c : text) {
    // The cast keeps the bytes of UTF-8 characters, which are negative where char is signed, from
    // counting as control characters.
    const bool blank = is_blank(c) || static_cast<unsigned char>(c) < 32 || c == 127;
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// What a comment says: its human text, and the clock and evaluation its commands give.
struct CommentParts {
  std::string text;
  std::vector<std::pair<PaneStyle, std::string>> readings;
};

std::string eval_text(std::string value) {
  // A plain "0.35" gets its plus sign; a mate score such as "#3" or a signed value stays as it is.
  if (value.empty() || value[0] == '#' || value[0] == '-' || value[0] == '+') return value;
  return "+" + value;
}

CommentParts comment_parts(const std::string& comment) {
  CommentParts parts;
  std::vector<std::string> commands;
  parts.text = collapsed(pgn::without_commands(comment, &commands));
  for (const std::string& command : commands) {
    const std::string body = collapsed(command);
    // A body of "clk 0:05:00" splits into the name "clk" and the value "0:05:00". Without a blank
    // there is no value and the command is skipped.
    const std::size_t blank = body.find(' ');
    const std::string name = body.substr(0, blank);
    const std::string value = blank == std::string::npos ? "" : body.substr(blank + 1);
    if (value.empty()) continue;
    if (name == "clk" || name == "emt") parts.readings.emplace_back(PaneStyle::clock, value);
    if (name == "eval") parts.readings.emplace_back(PaneStyle::eval, eval_text(value));
  }
  return parts;
}

// Appends runs to the pane and holds back a paragraph break until the next run. Breaks asked for
// in a row therefore make one, with the last indent, and a break with no run after it leaves no
// trace.
class PaneWriter {
 public:
  int add(std::string text, PaneStyle style, int step = -1, bool glued = false) {
    // A run that opens a block is never glued, as there is nothing before it on its line. The
    // returned index is what the step marks refer to later.
    PaneRun run{std::move(text), style, step, glued && !block_next_, block_next_, 0};
    if (block_next_) run.indent = indent_next_;
    block_next_ = false;
    pane_.runs.push_back(std::move(run));
    return static_cast<int>(pane_.runs.size()) - 1;
  }
  void paragraph(int indent) {
    block_next_ = true;
    indent_next_ = indent;
  }
  platform::GamePane& pane() { return pane_; }

 private:
  platform::GamePane pane_;
  bool block_next_ = true;
  int indent_next_ = 0;
};

// A variation's movetext, its runs at `depth` and deeper.
void write_variation(PaneWriter& out, const std::string& text, int depth) {
  // Starts one below `depth` because the text's own opening parenthesis raises it. At depth 1, "(a
  // (b) c)" puts a at indent 1, b at 2 and c at 1; the last parenthesis drops to 0 and asks for no
  // paragraph.
  int level = depth - 1;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (is_blank(c)) {
      ++at;
    } else if (c == '(' || c == ')') {
      level += c == '(' ? 1 : -1;
      if (level >= depth) out.paragraph(level);
      ++at;
    } else if (c == '{') {
      // A brace that is never closed runs to the end of the text, and `at` then passes the size
      // and ends the loop. Clock and evaluation readings inside a variation are not shown.
      const std::size_t end = std::min(text.find('}', at), text.size());
      const std::string words = comment_parts(text.substr(at + 1, end - at - 1)).text;
      if (!words.empty()) out.add(words, PaneStyle::variation);
      at = end + 1;
    } else {
      std::size_t end = at;
      // The first character is none of the stoppers, so the word has at least one character and
      // the loop moves on.
      while (end < text.size() && !is_blank(text[end]) && text[end] != '(' && text[end] != ')' &&
             text[end] != '{') {
        ++end;
      }
      bool mark = false;
      const std::string word = text.substr(at, end - at);
      const std::string shown = word[0] == '$' ? nag_sign(word, mark) : word;
      out.add(shown, PaneStyle::variation, -1, mark);
      at = end;
    }
  }
}

// Lays the game out in one pass and notes which run belongs to which move and note, then uses
// those tables to give each step its run. It keeps a reference to the game, which must outlive it.
class PaneBuilder {
 public:
  explicit PaneBuilder(const WholeGame& g) : g_(g) {
    // Step 0 is the position before any step. When several steps stand on one note, try_emplace
    // keeps the first.
    for (std::size_t s = 1; s < g_.steps.size(); ++s) {
      const StepPlace& place = g_.steps[s];
      if (place.comment >= 0) first_step_.try_emplace({place.move, place.comment}, s);
    }
  }

  platform::GamePane build() {
    header();
    out_.paragraph(0);
    notes(-1, g_.leading);
    // What comes before the moves stands apart from them, as a header does.
    out_.paragraph(0);
    for (std::size_t i = 0; i < g_.moves.size(); ++i) {
      const GameMove& m = g_.moves[i];
      if (m.white) {
        out_.add(std::to_string(m.number) + ".", PaneStyle::number);
      } else if (broken_) {
        out_.add(std::to_string(m.number) + "...", PaneStyle::number);
      }
      broken_ = false;
      move_run_[static_cast<int>(i)] = out_.add(m.san, PaneStyle::move, m.step);
      notes(static_cast<int>(i), m.notes);
    }
    // The lines the replay stops short of, the failing one marked where it stops.
    int failing = -1;
    for (const std::string& line : g_.unreached) {
      out_.paragraph(0);
      const int run = out_.add(collapsed(line), PaneStyle::comment);
      // Keeps the run of the first unreached line, the one at which the replay stopped.
      if (failing < 0) failing = run;
    }
    if (!g_.unreached.empty()) out_.paragraph(0);
    if (!g_.result.empty()) out_.add(g_.result, PaneStyle::result);
    // Runs after everything is laid out, because it looks up run indices stored on the way.
    mark_steps();
    // The last step would otherwise be marked at its move or note; on a stopped replay it points
    // at the failing line.
    if (g_.stopped && failing >= 0) out_.pane().marked.back() = failing;
    return std::move(out_.pane());
  }

 private:
  static bool known(const std::string& value) {
    return !value.empty() && value != "?" && value != "????.??.??" && value != "*";
  }

  void header() {
    const std::string white = g_.tag("White"), black = g_.tag("Black");
    if (known(white) || known(black)) {
      // One known name is enough for the players' line, and the other side then shows "?".
      out_.add((known(white) ? white : "?") + " – " + (known(black) ? black : "?"),
               PaneStyle::players);
    }
    for (const char* name : {"Event", "Site", "Date", "Round", "Result", "ECO", "Opening"}) {
      const std::string value =
          name == std::string_view("Result") && !g_.result.empty() ? g_.result : g_.tag(name);
      if (!known(value)) continue;
      out_.paragraph(0);
      out_.add(std::string(name) + ": " + collapsed(value), PaneStyle::header);
    }
  }

  void notes(int move, const std::vector<PgnNote>& notes) {
    for (std::size_t k = 0; k < notes.size(); ++k) {
      const PgnNote& note = notes[k];
      // The key is the move index, -1 for notes ahead of the first move, with the note's position
      // in its list. It has to agree with the move and comment numbers in StepPlace.
      const std::pair key{move, static_cast<int>(k)};
      if (note.kind == PgnNote::Kind::nag) {
        bool mark = false;
        const std::string sign = nag_sign(collapsed(note.text), mark);
        if (!sign.empty()) out_.add(sign, PaneStyle::nag, -1, mark);
      } else if (note.kind == PgnNote::Kind::comment) {
        const CommentParts parts = comment_parts(note.text);
        for (const auto& [style, text] : parts.readings) out_.add(text, style);
        // A comment holding nothing but clock or evaluation commands gets no run of its own and
        // does not break off the moves, so Black's next move goes without a number.
        if (!parts.text.empty()) {
          const auto step = first_step_.find(key);
          note_run_[key] = out_.add(parts.text, PaneStyle::comment,
                                    step == first_step_.end() ? -1 : step->second);
          broken_ = true;
        }
      } else {
        out_.paragraph(1);
        const std::size_t first = out_.pane().runs.size();
        write_variation(out_, note.text, 1);
        // Marked by its first move, not the number before it.
        const auto& runs = out_.pane().runs;
        // For the runs "3..." and "Nf6" this moves on to "Nf6"; the bound keeps it on the last run
        // if there are nothing but numbers.
        std::size_t shown = first;
        while (shown + 1 < runs.size() && is_move_number(runs[shown].text)) ++shown;
        // A variation that produced no runs is not entered, so a step on it falls back to its
        // move.
        if (runs.size() > first) note_run_[key] = static_cast<int>(shown);
        out_.paragraph(0);
        broken_ = true;
      }
    }
  }

  // Adds one marked run and one FEN for each step, keeping both lists parallel to the steps. A
  // step takes its note's run if there is one, else its move's, else -1.
  void mark_steps() {
    platform::GamePane& pane = out_.pane();
    for (const StepPlace& place : g_.steps) {
      int run = -1;
      const auto note = note_run_.find({place.move, place.comment});
      if (place.comment >= 0 && note != note_run_.end()) {
        run = note->second;
      } else if (const auto move = move_run_.find(place.move); move != move_run_.end()) {
        run = move->second;
      }
      pane.marked.push_back(run);
      pane.fen.push_back(place.fen);
    }
    // The starting position has an entry in the lists but is not counted as a step.
    pane.steps = static_cast<int>(g_.steps.size()) - 1;
    pane.stopped = g_.stopped;
  }

  const WholeGame& g_;
  PaneWriter out_;
  bool broken_ = true;  // the moves broke off: Black's move takes its number
  std::map<std::pair<int, int>, int> first_step_;  // (move, note) -> first step on it
  std::map<std::pair<int, int>, int> note_run_;    // (move, note) -> its run
  std::map<int, int> move_run_;
};

}  // namespace

platform::GamePane game_pane(const WholeGame& game) {
  return PaneBuilder(game).build();
}

}  // namespace boardvue::wholegame
