// chxtool's output files: written whole or not at all, never through a symlink.
#include <cstring>
#include <string>

#include "chxtool/commands.h"
#include "platform/files.h"

namespace boardvue::chxtool {

std::string write_whole_file(const std::string& path, const std::string& text) {
  platform::ReplacingFile file;
  if (file.open(path) && file.write(text.data(), text.size()) && file.commit()) return "";
  return std::strerror(file.error());
}

}  // namespace boardvue::chxtool
