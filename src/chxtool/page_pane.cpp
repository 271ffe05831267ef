/*
 * Turns a game pane into the parts a web page needs: markup for the moves and tools, and JSON for
 * the script. pane_html() walks the runs in order, opening paragraphs and spans, and tags runs
 * with the step they belong to; pane_json() gives the FEN texts and the marked list. Text is
 * escaped for where it lands, by html_text() in markup, percent_encoded() in the link's address
 * and script_safe() in the JSON.
 */
#include "chxtool/page_pane.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "chxtool/escape.h"
#include "chxtool/html_page.h"

namespace boardvue::chxtool {

namespace {

using platform::PaneStyle;

const char* style_class(PaneStyle style) {
  switch (style) {
    case PaneStyle::players:
      return "players";
    case PaneStyle::header:
      return "header";
    case PaneStyle::number:
      return "number";
    case PaneStyle::move:
      return "move";
    case PaneStyle::nag:
      return "nag";
    case PaneStyle::clock:
      return "clock";
    case PaneStyle::eval:
      return "eval";
    case PaneStyle::comment:
      return "comment";
    case PaneStyle::variation:
      return "variation";
    case PaneStyle::result:
      return "result";
  }
  // Reached by a value outside the enumerators, which then shows as a comment.
  return "comment";
}

// Deeper variations keep this indent: a pane as narrow as a phone's still has room for words.
constexpr int deepest_indent = 8;

}  // namespace

void append_numbers(std::string& out, const std::vector<int>& numbers) {
  out += '[';
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(numbers[i]);
  }
  out += ']';
}

std::string pane_html(const PagePane& p) {
  if (p.pane.empty() && p.pgn.empty()) return "";
  std::string out = "<aside id=\"pane\">\n<div id=\"moves\">";
  bool open = false;
  for (const platform::PaneRun& run : p.pane.runs) {
    // The first run opens a paragraph even when it does not ask for one, so no span stands outside
    // a paragraph.
    if (!open || run.new_block) {
      if (open) out += "</p>";
      // An indent of 10 is held at 8, giving a margin of 128px; a negative one becomes 0.
      const int indent = run.new_block ? std::clamp(run.indent, 0, deepest_indent) : 0;
      const bool head = run.style == PaneStyle::players || run.style == PaneStyle::header;
      if (indent > 0) {
        out += "\n<p class=\"in\" style=\"margin-left:" + std::to_string(indent * 16) + "px\">";
      } else {
        out += head ? "\n<p class=\"head\">" : "\n<p>";
      }
      open = true;
    } else if (!run.glued) {
      out += ' ';
    }
    out += std::string("<span class=\"") + style_class(run.style) + '"';
    // A negative step marks a run that belongs to no step, and it gets no attribute.
    if (run.step >= 0) out += " data-step=\"" + std::to_string(run.step) + '"';
    out += '>' + html_text(run.text) + "</span>";
  }
  if (open) out += "</p>";
  out += "\n</div>\n<div id=\"tools\">\n";
  if (!p.pane.empty()) {
    out +=
        "<code id=\"fen\"></code>\n<button id=\"copy\" type=\"button\">Copy FEN</button>"
        "<span id=\"copied\"></span>\n";
  }
  if (!p.pgn.empty()) {
    out += "<a id=\"pgn\" download=\"" + html_text(p.pgn_name) +
           "\" href=\"data:application/x-chess-pgn;charset=utf-8," + percent_encoded(p.pgn) +
           "\">Download PGN</a>\n";
  }
  out += "</div>\n</aside>\n";
  return out;
}

std::string pane_json(const platform::GamePane& pane) {
  std::string out = "{\"steps\":" + std::to_string(pane.steps) + ",\"marked\":";
  append_numbers(out, pane.marked);
  out += ",\n\"fen\":[";
  for (std::size_t i = 0; i < pane.fen.size(); ++i) {
    if (i > 0) out += ',';
    out += json_string(pane.fen[i]);
  }
  out += "]}";
  return script_safe(out);
}

std::string percent_encoded(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Unsigned, so that isalnum is defined and the shift yields an index from 0 to 15: byte 0xE9
    // becomes %E9.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) != 0 || std::strchr("-._~", c) != nullptr) {
      out += c;
    } else {
      out += '%';
      out += hex[u >> 4];
      out += hex[u & 15];
    }
  }
  return out;
}

std::string script_safe(const std::string& json) {
  std::string out;
  out.reserve(json.size());
  for (const char c : json) {
    out += c == '<' ? "\\u003c" : c == '>' ? "\\u003e" : c == '&' ? "\\u0026" : std::string(1, c);
  }
  return out;
}

}  // namespace boardvue::chxtool
