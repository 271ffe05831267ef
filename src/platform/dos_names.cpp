/*
 * Opens files by DOS names, where backslashes separate folders and case does not matter. A name is
 * first tried as written, with its slashes turned, and only on failure resolved part by part
 * against the directories on disk. open_dos_file() then accepts regular files only.
 */
#include "platform/files.h"

#include "platform/file_access.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace boardvue::platform {
namespace {

// lstat does not follow links, so a symlink whose target is gone still counts as existing.
bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The first entry of a directory, in byte order, equal to part ignoring case.
std::optional<std::string> match_in_directory(const std::string& directory,
                                              const std::string& part) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return std::nullopt;
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, part.c_str()) == 0) found.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  if (found.empty()) return std::nullopt;
  return *std::min_element(found.begin(), found.end());
}

}  // namespace

std::optional<std::string> resolve_dos_name(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
  std::string unix_name(name);
  std::replace(unix_name.begin(), unix_name.end(), '\\', '/');
  if (exists(unix_name)) return unix_name;

  std::string resolved = unix_name.front() == '/' ? "/" : "";
  std::size_t start = 0;
  // Each part is kept as written if it exists, else replaced by its match on disk. With
  // games/a.pgn there, "Games\A.PGN" makes resolved "games/" and then "games/a.pgn". One part
  // without a match ends the search.
  while (start <= unix_name.size()) {
    std::size_t end = unix_name.find('/', start);
    if (end == std::string::npos) end = unix_name.size();
    const std::string part = unix_name.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    std::string next = resolved + part;
    if (!exists(next)) {
      const auto match = match_in_directory(resolved, part);
      if (!match) return std::nullopt;
      next = resolved + *match;
    }
    // The slash is added only when more text follows, so the next part can be appended directly.
    resolved = end < unix_name.size() ? next + "/" : next;
  }
  return resolved;
}

// Most names open as written; only those that do not are looked up without regard to case,
// which costs a look at every directory on the way.
int open_by_dos_name(const char* name) {
  std::string with_slashes;
  const char* as_written = name;
  if (std::strchr(name, '\\') != nullptr) {
    with_slashes = name;
    std::replace(with_slashes.begin(), with_slashes.end(), '\\', '/');
    as_written = with_slashes.c_str();
  }
  const int fd = *as_written == '\0' ? -1 : open_for_reading(as_written);
  if (fd >= 0) return fd;
  const auto path = resolve_dos_name(name);
  return path ? open_for_reading(path->c_str()) : -1;
}

int open_dos_file(const char* name) {
  const int fd = open_by_dos_name(name);
  struct stat info;
  // Checked on the open descriptor rather than the path, so the answer concerns the very file that
  // was opened.
  if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace boardvue::platform
