// chxtool's output: files written whole or not at all, the names in an output folder, and a
// run's progress and totals.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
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

// 4032 as "4,032".
std::string grouped(long long n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

double seconds_now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

constexpr long long progress_after = 300;  // shorter runs show no progress line

}  // namespace

Tally::Tally(const char* thing, const char* good, const char* bad)
    : thing_(thing),
      good_(good),
      bad_(bad),
      terminal_(::isatty(STDERR_FILENO) != 0),
      start_(seconds_now()) {}

void Tally::count(bool good) {
  ++(good ? good_count_ : bad_count_);
  const long long total = good_count_ + bad_count_;
  if (!terminal_ || total < progress_after) return;
  const double now = seconds_now();
  if (now - shown_ < 0.2) return;
  shown_ = now;
  const double rate = total / std::max(now - start_, 1e-6);
  std::fprintf(stderr, "\r%s %ss, %s a second\x1b[K", grouped(total).c_str(), thing_,
               grouped(static_cast<long long>(rate)).c_str());
}

void Tally::finish() {
  if (terminal_ && shown_ > 0) std::fputs("\r\x1b[K", stderr);
  const long long total = good_count_ + bad_count_;
  std::fprintf(stderr, "%s %s%s: %s %s, %s %s\n", grouped(total).c_str(), thing_,
               total == 1 ? "" : "s", grouped(good_count_).c_str(), good_,
               grouped(bad_count_).c_str(), bad_);
}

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
