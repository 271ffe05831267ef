#include "platform/game_pane.h"

#include <algorithm>

namespace boardvue::platform {

namespace {

// A word of a run: bytes [begin, end) of its text.
struct Word {
  int run;
  std::size_t begin, end;
  bool glued;  // no space and no break before it
};

std::vector<Word> words_of(const GamePane& pane) {
  std::vector<Word> words;
  for (std::size_t r = 0; r < pane.runs.size(); ++r) {
    const std::string& text = pane.runs[r].text;
    bool first = true;
    for (std::size_t at = text.find_first_not_of(' '); at != std::string::npos;
         at = text.find_first_not_of(' ', at)) {
      const std::size_t end = std::min(text.find(' ', at), text.size());
      words.push_back({static_cast<int>(r), at, end, first && pane.runs[r].glued});
      first = false;
      at = end;
    }
  }
  return words;
}

bool starts_character(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// Where the `count`th character of `text` ends (the text's end when it has fewer).
std::size_t after_characters(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (; count > 0 && at < text.size(); --count) {
    ++at;
    while (at < text.size() && !starts_character(text[at])) ++at;
  }
  return at;
}

// How many bytes of `text` fit in `room`, in whole characters; 0 when not even one does. The
// characters tried double, then the last step is halved: a line costs a few measures of about
// its own length, however long the text.
std::size_t bytes_that_fit(std::string_view text, int room, const MeasureText& measure) {
  const auto fits = [&](std::size_t characters) {
    return measure(text.substr(0, after_characters(text, characters))) <= room;
  };
  if (text.empty() || !fits(1)) return 0;
  std::size_t good = 1, bad = 2;
  for (; fits(bad); good = bad, bad *= 2) {
    if (after_characters(text, bad) == text.size()) return text.size();
  }
  while (bad - good > 1) {
    const std::size_t middle = good + (bad - good) / 2;
    (fits(middle) ? good : bad) = middle;
  }
  return after_characters(text, good);
}

class Layout {
 public:
  Layout(const GamePane& pane, int width, int indent_width, const MeasureText& measure)
      : pane_(pane),
        width_(std::max(1, width)),
        indent_width_(indent_width),
        measure_(measure),
        space_(measure(" ")) {}

  std::vector<PaneLine> run() {
    const std::vector<Word> words = words_of(pane_);
    for (std::size_t i = 0; i < words.size();) {
      // A word and those glued to it go on one line where they fit.
      std::size_t end = i + 1;
      while (end < words.size() && words[end].glued && !begins_block(words[end])) ++end;
      place_unit(words, i, end);
      i = end;
    }
    return std::move(lines_);
  }

 private:
  bool begins_block(const Word& w) const {
    const PaneRun& run = pane_.runs[static_cast<std::size_t>(w.run)];
    return run.new_block && w.begin == run.text.find_first_not_of(' ');
  }

  int text_width(const Word& w, std::size_t begin, std::size_t end) const {
    return measure_(std::string_view(pane_.runs[static_cast<std::size_t>(w.run)].text)
                        .substr(begin, end - begin));
  }

  void new_line() {
    lines_.emplace_back();
    x_ = left_;
  }

  void place_unit(const std::vector<Word>& words, std::size_t first, std::size_t end) {
    if (begins_block(words[first]) || lines_.empty()) {
      const int indent = pane_.runs[static_cast<std::size_t>(words[first].run)].indent;
      left_ = std::min(std::max(0, indent) * indent_width_, width_ / 2);
      new_line();
    }
    int unit = 0;
    for (std::size_t i = first; i < end; ++i)
      unit += text_width(words[i], words[i].begin, words[i].end);
    const bool line_empty = lines_.back().pieces.empty();
    if (!line_empty && x_ + space_ + unit > width_) new_line();
    if (!lines_.back().pieces.empty()) x_ += space_;
    for (std::size_t i = first; i < end; ++i) place_word(words[i]);
  }

  // The word where the line has room, cut over as many lines as it needs where it has not.
  void place_word(const Word& w) {
    const std::string_view text = pane_.runs[static_cast<std::size_t>(w.run)].text;
    std::size_t at = w.begin;
    while (at < w.end) {
      const std::string_view rest = text.substr(at, w.end - at);
      std::size_t take = bytes_that_fit(rest, width_ - x_, measure_);
      const bool line_taken = !lines_.back().pieces.empty() && x_ > left_;
      if (take < rest.size() && line_taken) {
        new_line();  // a word is cut only where a line of its own cannot hold it
        continue;
      }
      if (take == 0) take = after_characters(rest, 1);
      add_piece(w.run, at, at + take);
      at += take;
      if (at < w.end) new_line();
    }
  }

  // Runs of words of one run on a line become one piece, the blanks between them included.
  void add_piece(int run, std::size_t begin, std::size_t end) {
    std::vector<PanePiece>& pieces = lines_.back().pieces;
    const std::string_view text = pane_.runs[static_cast<std::size_t>(run)].text;
    if (!pieces.empty() && pieces.back().run == run) {
      PanePiece& last = pieces.back();
      last.end = end;
      last.width = measure_(text.substr(last.begin, end - last.begin));
      x_ = last.x + last.width;
      return;
    }
    const int width = measure_(text.substr(begin, end - begin));
    pieces.push_back({run, begin, end, x_, width});
    x_ += width;
  }

  const GamePane& pane_;
  int width_, indent_width_;
  const MeasureText& measure_;
  int space_;
  int left_ = 0, x_ = 0;
  std::vector<PaneLine> lines_;
};

}  // namespace

std::vector<PaneLine> lay_out_pane(const GamePane& pane, int width, int indent_width,
                                   const MeasureText& measure) {
  return Layout(pane, width, indent_width, measure).run();
}

int run_at(const std::vector<PaneLine>& lines, int line, int x) {
  if (line < 0 || line >= static_cast<int>(lines.size())) return -1;
  for (const PanePiece& p : lines[static_cast<std::size_t>(line)].pieces) {
    if (x >= p.x && x < p.x + p.width) return p.run;
  }
  return -1;
}

int line_of_run(const std::vector<PaneLine>& lines, int run) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (const PanePiece& p : lines[i].pieces) {
      if (p.run == run) return static_cast<int>(i);
    }
  }
  return -1;
}

int scroll_to_show(int first, int wanted, int rows, int total) {
  if (rows <= 0) return 0;
  const int last_first = std::max(0, total - rows);
  if (wanted >= 0 && wanted < first) first = wanted - rows / 3;
  if (wanted >= first + rows) first = wanted - rows + 1 + rows / 3;
  return std::clamp(first, 0, last_first);
}

std::string keys_to_step(const GamePane& pane, int shown, int target) {
  if (target < 0 || target > pane.steps || shown < 0 || shown > pane.steps) return "";
  if (pane.stopped && shown == pane.steps) return "";
  if (target > shown) return std::string(static_cast<std::size_t>(target - shown), 'd');
  target = std::max(target, 1);
  if (target >= shown) return "";
  return std::string(static_cast<std::size_t>(shown - target), 'u');
}

}  // namespace boardvue::platform
