// chxtool's output files: written whole or not at all, never through a symlink.
#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "chxtool/commands.h"
#include "platform/files.h"

namespace boardvue::chxtool {

std::string write_whole_file(const std::string& path, const std::string& text) {
  platform::ReplacingFile file;
  if (file.open(path) && file.write(text.data(), text.size()) && file.commit()) return "";
  return std::strerror(file.error());
}

namespace {

std::string lower_case(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

}  // namespace

OutputFolder::OutputFolder(const std::string& dir) : dir_(dir) {
  std::error_code failed;
  if (!dir.empty()) std::filesystem::create_directories(dir, failed);
  DIR* folder = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!folder) {
    error_ = dir + ": " + std::strerror(errno);
    return;
  }
  while (const dirent* entry = ::readdir(folder)) {
    names_.try_emplace(lower_case(entry->d_name), Entry{entry->d_name, ""});
  }
  ::closedir(folder);
}

bool OutputFolder::exists(const std::string& name) const {
  return names_.count(lower_case(name)) != 0;
}

std::string OutputFolder::path_for(const std::string& name) const {
  const auto found = names_.find(lower_case(name));
  const std::string& file = found == names_.end() ? name : found->second.on_disk;
  return dir_.empty() ? file : (std::filesystem::path(dir_) / file).string();
}

std::string OutputFolder::written_by(const std::string& name) const {
  const auto found = names_.find(lower_case(name));
  return found == names_.end() ? "" : found->second.input;
}

void OutputFolder::wrote(const std::string& name, const std::string& input) {
  auto& entry = names_[lower_case(name)];
  if (entry.on_disk.empty()) entry.on_disk = name;
  entry.input = input;
}

}  // namespace boardvue::chxtool
