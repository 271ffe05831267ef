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

char lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

// FNV-1a of the name in lower case, its high bits mixed into the low ones that pick a slot.
std::size_t name_hash(std::string_view name) {
  std::uint64_t h = 14695981039346656037u;
  for (char c : name) h = (h ^ static_cast<unsigned char>(lower(c))) * 1099511628211u;
  h = (h ^ (h >> 33)) * 0xff51afd7ed558ccdu;
  return static_cast<std::size_t>(h ^ (h >> 33));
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
    : Tally(thing, good, nullptr, bad) {}

Tally::Tally(const char* thing, const char* good, const char* skipped, const char* bad)
    : thing_(thing),
      good_(good),
      skipped_(skipped),
      bad_(bad),
      terminal_(::isatty(STDERR_FILENO) != 0),
      start_(seconds_now()) {}

void Tally::count(bool good) {
  ++(good ? good_count_ : bad_count_);
  counted();
}

void Tally::count_skipped() {
  ++skipped_count_;
  counted();
}

void Tally::counted() {
  const long long total = good_count_ + skipped_count_ + bad_count_;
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
  const long long total = good_count_ + skipped_count_ + bad_count_;
  const std::string skipped =
      skipped_ ? grouped(skipped_count_) + " " + skipped_ + ", " : std::string();
  std::fprintf(stderr, "%s %s%s: %s %s, %s%s %s\n", grouped(total).c_str(), thing_,
               total == 1 ? "" : "s", grouped(good_count_).c_str(), good_, skipped.c_str(),
               grouped(bad_count_).c_str(), bad_);
}

OutputFolder::OutputFolder(const std::string& dir) : dir_(dir), slots_(64) {
  std::error_code failed;
  if (!dir.empty()) std::filesystem::create_directories(dir, failed);
  DIR* folder = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!folder) {
    error_ = dir + ": " + std::strerror(errno);
    return;
  }
  while (const dirent* entry = ::readdir(folder)) {
    if (!exists(entry->d_name)) add(entry->d_name);
  }
  ::closedir(folder);
}

bool OutputFolder::exists(const std::string& name) const {
  return slots_[slot_of(name)].at != 0;
}

std::string OutputFolder::path_for(const std::string& name) const {
  const Slot& slot = slots_[slot_of(name)];
  const std::string file(slot.at != 0 ? name_at(slot) : std::string_view(name));
  return dir_.empty() ? file : (std::filesystem::path(dir_) / file).string();
}

std::string OutputFolder::written_by(const std::string& name) const {
  const Slot& slot = slots_[slot_of(name)];
  return slot.input > 0 ? inputs_[slot.input - 1] : "";
}

void OutputFolder::wrote(const std::string& name, const std::string& input) {
  Slot& slot = exists(name) ? slots_[slot_of(name)] : add(name);
  // One input writes its names one after another: it is kept once.
  if (inputs_.empty() || inputs_.back() != input) inputs_.push_back(input);
  slot.input = static_cast<std::uint32_t>(inputs_.size());
}

void OutputFolder::taken(const std::string& name) {
  if (!exists(name)) add(name);
}

std::string_view OutputFolder::name_at(const Slot& slot) const {
  return std::string_view(names_.c_str() + slot.at - 1);
}

std::size_t OutputFolder::slot_of(std::string_view name) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = name_hash(name) & mask;
  while (slots_[i].at != 0 && !same_name(name_at(slots_[i]), name)) i = (i + 1) & mask;
  return i;
}

OutputFolder::Slot& OutputFolder::add(std::string_view name) {
  if (4 * (used_ + 1) > 3 * slots_.size()) {
    std::vector<Slot> taken(slots_.size() * 2);
    taken.swap(slots_);
    for (const Slot& slot : taken) {
      if (slot.at != 0) slots_[slot_of(name_at(slot))] = slot;
    }
  }
  Slot& slot = slots_[slot_of(name)];
  slot.at = names_.size() + 1;
  names_.append(name).push_back('\0');
  ++used_;
  return slot;
}

}  // namespace boardvue::chxtool
