/*
 * Keeps track of which numbered game file names are in use in an output folder. The constructor
 * reads the folder once, turning each entry back into its number with number_of and marking it
 * with take; after that, taken and path answer from memory. Files that appear later are known only
 * if the caller reports them through take.
 */
#include "chxtool/game_names.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "chxtool/commands.h"
#include "pgn/compose.h"

namespace boardvue::chxtool {

namespace {

// Lower case, because number_of compares it with a lowered name.
constexpr std::string_view extension = ".chx";

std::string lower_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

GameNames::GameNames(const std::string& dir, std::string stem, int count)
    : dir_(dir), stem_(std::move(stem)), count_(count) {
  DIR* folder = open_output_folder(dir, error_);
  if (!folder) return;
  while (const dirent* entry = ::readdir(folder)) {
    const int number = number_of(entry->d_name);
    // Of two files whose names differ only in case, the first one read settles the name that path
    // returns.
    if (number == 0 || taken(number)) continue;
    take(number);
    if (entry->d_name != name(number)) other_case_.emplace(number, entry->d_name);
  }
  ::closedir(folder);
}

std::string GameNames::name(int number) const {
  const std::string base = pgn::numbered_file_base(stem_, number, count_);
  return base.empty() ? base : base + std::string(extension);
}

int GameNames::number_of(std::string_view entry) const {
  if (entry.size() <= extension.size()) return 0;
  const std::string lower = lower_case(entry);
  // A view into `lower`, which must stay alive and unchanged while `base` is used.
  const std::string_view base(lower.data(), lower.size() - extension.size());
  if (std::string_view(lower).substr(base.size()) != extension) return 0;
  // The number is the digits at its end, or some of them (a stem may end in digits); a single
  // game's own name has none.
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t digits = 0;
  while (digits < base.size() && digits < 7 && is_digit(base[base.size() - 1 - digits])) ++digits;
  // Longest run first, accepting a number only if name() rebuilds the entry from it. If stem "b2"
  // names game 1 "b20001.chx", 20001 fails and 0001 matches. Seven digits at most keep stoi within
  // int.
  for (std::size_t d = digits; d > 0; --d) {
    const int number = std::stoi(std::string(base.substr(base.size() - d)));
    if (name(number) == lower) return number;
  }
  return name(1) == lower ? 1 : 0;
}

bool GameNames::taken(int number) const {
  const auto word = static_cast<std::size_t>(number) / 64;
  // Number 130 is bit 2 of word 2; a number beyond the last word was never taken.
  return word < taken_.size() && (taken_[word] >> (number % 64) & 1) != 0;
}

void GameNames::take(int number) {
  const auto word = static_cast<std::size_t>(number) / 64;
  if (word >= taken_.size()) taken_.resize(word + 1);
  // The 64-bit one is needed, as shifting a plain int by up to 63 would overflow.
  taken_[word] |= std::uint64_t{1} << (number % 64);
}

std::string GameNames::path(int number) const {
  const auto other = other_case_.find(number);
  const std::string file = other != other_case_.end() ? other->second : name(number);
  return dir_.empty() ? file : (std::filesystem::path(dir_) / file).string();
}

}  // namespace boardvue::chxtool
