/*
 * Looks for support and game files in the current directory first, then through an ordered list of
 * folders. The list comes from four environment variables and the executable's path, and is empty
 * when that path is unknown or lies in the build tree. Support files are tried under their exact
 * name in each folder, while game files must have a plain name, which is matched in any case.
 * Nothing is cached, so each lookup that goes past the current directory builds the list again.
 */
#include "platform/data_folders.h"

#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace boardvue::platform {
namespace fs = std::filesystem;
namespace {

// A variable set to an empty text counts as unset, which lets absolute() look at the first
// character. The pointer leads into the map and lasts only as long as its entry.
const std::string* value_of(const Environment& environment, const char* name) {
  const auto found = environment.find(name);
  return found == environment.end() || found->second.empty() ? nullptr : &found->second;
}

// Relative entries of the XDG variables are ignored, as the XDG base directory rules ask.
void add_xdg(std::vector<fs::path>& folders, std::string_view base) {
  if (!base.empty() && base.front() == '/') folders.push_back(fs::path(base) / "boardvue");
}

bool absolute(const std::string* folder) {
  return folder && folder->front() == '/';
}

void add_data_home(std::vector<fs::path>& folders, const Environment& environment) {
  // A relative XDG_DATA_HOME is treated like an unset one, so HOME still gets its turn.
  if (const auto* home = value_of(environment, "XDG_DATA_HOME"); absolute(home)) {
    return add_xdg(folders, *home);
  }
  if (const auto* home = value_of(environment, "HOME"); absolute(home)) {
    add_xdg(folders, (fs::path(*home) / ".local" / "share").string());
  }
}

void add_data_dirs(std::vector<fs::path>& folders, const Environment& environment) {
  const auto* dirs = value_of(environment, "XDG_DATA_DIRS");
  const std::string_view list = dirs ? std::string_view(*dirs) : "/usr/local/share:/usr/share";
  std::size_t start = 0;
  // The last entry has no ':' after it, so end becomes the list's size and start then passes it.
  // "/a:/b" gives 0 to 2, then 3 to 5, and stops at 6. Empty entries reach add_xdg, which drops
  // them.
  while (start <= list.size()) {
    auto end = list.find(':', start);
    if (end == std::string_view::npos) end = list.size();
    add_xdg(folders, list.substr(start, end - start));
    start = end + 1;
  }
}

// The entry of `folder` named `name` in any case, the least in byte order when several are;
// the name as written where it exists, as the current directory's lookup has it.
std::optional<fs::path> entry_of(const fs::path& folder, const std::string& name) {
  std::error_code failed;
  if (fs::is_regular_file(folder / name, failed)) return folder / name;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> least;
  while (const dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, name.c_str()) == 0 && (!least || entry->d_name < *least)) {
      least = entry->d_name;
    }
  }
  ::closedir(dir);
  // Only the least match is checked: if it is a directory, the folder yields nothing, even when
  // another spelling is a regular file.
  if (!least || !fs::is_regular_file(folder / *least, failed)) return std::nullopt;
  return folder / *least;
}

fs::path own_executable() {
  std::error_code failed;
  const auto exe = fs::read_symlink("/proc/self/exe", failed);
  return failed ? fs::path() : exe;
}

}  // namespace

Environment data_environment() {
  Environment environment;
  for (const char* name : {"BOARDVUE_DATA_DIR", "HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
    if (const char* value = std::getenv(name)) environment[name] = value;
  }
  return environment;
}

std::vector<fs::path> data_folders(const Environment& environment, const fs::path& executable) {
  std::vector<fs::path> folders;
  // Comes first and hides nothing: each file the folder lacks is still found further on.
  if (const auto* own = value_of(environment, "BOARDVUE_DATA_DIR")) folders.emplace_back(*own);
  add_data_home(folders, environment);
  add_data_dirs(folders, environment);
  if (!executable.empty()) {
    folders.push_back((executable.parent_path() / BOARDVUE_DATA_FROM_BINDIR).lexically_normal());
  }
  return folders;
}

bool in_build_tree(const fs::path& executable, const fs::path& build) {
  std::error_code failed;
  const auto tree = fs::weakly_canonical(build, failed);
  if (failed || tree.empty()) return false;
  const auto exe = fs::weakly_canonical(executable, failed);
  if (failed) return false;
  // Compares whole path components, not characters: /src/b2/app is not inside /src/b, though the
  // text begins the same. Both paths have their symlinks resolved first, so a linked build folder
  // still matches.
  auto part = exe.begin();
  for (const auto& folder : tree) {
    if (folder.empty()) continue;  // the trailing separator of a folder's path
    if (part == exe.end() || *part != folder) return false;
    ++part;
  }
  return true;
}

std::vector<fs::path> installed_data_folders() {
  const auto exe = own_executable();
  if (exe.empty() || in_build_tree(exe, BOARDVUE_BUILD_TREE)) return {};
  return data_folders(data_environment(), exe);
}

bool open_support_file(TextReader& reader, const char* name) {
  if (reader.open(name)) return true;
  for (const auto& folder : installed_data_folders()) {
    if (reader.open_exact((folder / name).c_str())) return true;
  }
  return false;
}

// A backslash is refused as well, since the DOS name lookup turns it into a folder separator, and
// a NUL would cut the name short once passed as a C string.
bool is_plain_name(std::string_view name) {
  return !name.empty() && name.find_first_of("/\\") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos && name != "." && name != "..";
}

std::optional<fs::path> find_in_folders(std::string_view name,
                                        const std::vector<fs::path>& folders) {
  if (!is_plain_name(name)) return std::nullopt;
  const std::string plain(name);
  for (const auto& folder : folders) {
    if (auto found = entry_of(folder, plain)) return found;
  }
  return std::nullopt;
}

namespace {

// Where an installed program finds a plain name that the current directory lacks.
std::optional<std::filesystem::path> installed_copy(const char* name) {
  // Checked here too, so that a name with a folder in it does not cost building the folder list.
  if (!is_plain_name(name)) return std::nullopt;
  return find_in_folders(name, installed_data_folders());
}

}  // namespace

int open_game_file(const char* name) {
  if (const int fd = open_dos_file(name); fd >= 0) return fd;
  // Only the first match is tried: if it cannot be opened, later folders are not searched.
  const auto found = installed_copy(name);
  return found ? open_dos_file(found->c_str()) : -1;
}

bool open_game_file(TextReader& reader, const char* name) {
  if (reader.open(name)) return true;
  const auto found = installed_copy(name);
  return found && reader.open_exact(found->c_str());
}

}  // namespace boardvue::platform
