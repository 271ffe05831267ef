/*
 * Reads the matching names of a directory into a sorted list in first() and then only steps
 * through it, so later changes on disk are not seen. name() needs a first() that returned true.
 */
#include "platform/dirsearch.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>

namespace boardvue::platform {
namespace {

bool same_letter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || same_letter(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      // Only the last '*' is widened, one character at a time: "*ab" on "aab" fails at the second
      // 'a', restarts there and matches.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool DirSearch::first(const char* pattern) {
  names_.clear();
  index_ = 0;
  std::string_view wanted(pattern);
  std::string directory(".");
  if (const auto slash = wanted.find_last_of("/\\"); slash != std::string_view::npos) {
    // "games\*.pgn" searches games for *.pgn; a slash in first place is kept, so "/x*" searches
    // the root.
    directory.assign(wanted.data(), slash == 0 ? 1 : slash);
    std::replace(directory.begin(), directory.end(), '\\', '/');
    wanted = wanted.substr(slash + 1);
  }
  if (DIR* dir = ::opendir(directory.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view entry_name(entry->d_name);
      if (entry_name == "." || entry_name == "..") continue;
      if (wildcard_match(wanted, entry_name)) names_.emplace_back(entry_name);
    }
    ::closedir(dir);
  }
  std::sort(names_.begin(), names_.end());
  return !names_.empty();
}

bool DirSearch::next() {
  // Adding 1 rather than subtracting it keeps an empty list from wrapping; at the end the last
  // name stays current.
  if (index_ + 1 >= names_.size()) return false;
  ++index_;
  return true;
}

}  // namespace boardvue::platform
