// The names one import gives its games in a folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace boardvue::chxtool {

// A stem's numbered names in an output folder (pgn::numbered_file_base with the count of
// the games), kept as the set of numbers taken: a bit a number, whatever the number of games
// a run writes. The folder is read once and compared without case, as the program opens game
// files; the names of its other files are not kept, since no game is given one. Made, when
// missing.
class GameNames {
 public:
  GameNames(const std::string& dir, std::string stem, int count);  // dir "": the current folder
  const std::string& error() const { return error_; }  // why the folder cannot be used, if so

  // The name of game `number` as a new file gets it ("game0001.chx"); "" past the last.
  std::string name(int number) const;
  // Whether a file of that name, in any case, is there or was written by this run.
  bool taken(int number) const;
  // Where game `number` goes: a file of its name in another case keeps its own.
  std::string path(int number) const;
  // Written by this run, or taken by another program since the folder was read.
  void take(int number);
  // The next number to look at when a game's own name is taken: it only moves up, so that a
  // run looks at each name once (0 until set).
  int& next_number() { return next_; }

  // The number whose name `entry` is, ignoring case; 0 for none.
  int number_of(std::string_view entry) const;

 private:
  std::string dir_, stem_, error_;
  int count_;
  std::vector<std::uint64_t> taken_;                 // bit n: number n's name is taken
  std::unordered_map<int, std::string> other_case_;  // as they are on disk
  int next_ = 0;
};

}  // namespace boardvue::chxtool
