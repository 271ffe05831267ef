// Where the installed program finds a support file that the current directory lacks.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace boardvue::platform {

// The variables the search reads, by name; a name not in it is unset.
using Environment = std::map<std::string, std::string>;

// BOARDVUE_DATA_DIR, HOME, XDG_DATA_HOME and XDG_DATA_DIRS as this process has them.
Environment data_environment();

// The folders searched, in order: BOARDVUE_DATA_DIR; XDG_DATA_HOME/boardvue (HOME's
// .local/share/boardvue); boardvue in each folder of XDG_DATA_DIRS (/usr/local/share and
// /usr/share); the installed data folder beside the executable's own folder.
std::vector<std::filesystem::path> data_folders(const Environment& environment,
                                                const std::filesystem::path& executable);

// True for an executable inside the folder the program was built in.
bool in_build_tree(const std::filesystem::path& executable, const std::filesystem::path& build);

// The folders for this process: none when it runs from its build tree, whose program keeps
// to the current directory.
std::vector<std::filesystem::path> installed_data_folders();

// Opens `name` as TextReader::open does, else the first copy in installed_data_folders().
bool open_support_file(TextReader& reader, const char* name);

// A name looked for beyond the current directory: a file name alone, with no folder in it.
bool is_plain_name(std::string_view name);
// The first regular file that a plain name names in `folders`, each searched as the current
// directory is (the name exactly, else in any case); nothing for any other name.
std::optional<std::filesystem::path> find_in_folders(
    std::string_view name, const std::vector<std::filesystem::path>& folders);
// A game file (or a PGN file) opened as open_dos_file does, else the first copy in
// installed_data_folders(); -1 when there is none.
int open_game_file(const char* name);
// The same, read by `reader`.
bool open_game_file(TextReader& reader, const char* name);

}  // namespace boardvue::platform
