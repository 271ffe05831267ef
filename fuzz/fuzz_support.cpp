#include "fuzz_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/console.h"
#include "platform/headless.h"

namespace boardvue::fuzz {

void enter_scratch_directory() {
  static bool done = false;
  if (done) return;
  done = true;
  std::string pattern = (std::filesystem::temp_directory_path() / "boardvue-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  std::filesystem::current_path(pattern);
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(BOARDVUE_GAMES_DIR, ignored)) {
    std::filesystem::copy(entry.path(), entry.path().filename(), ignored);
  }
  platform::set_exit_handler([](int) { throw Exit{}; });
}

void write_file(const char* name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

void install_keys(std::string keys) {
  platform::install_display(std::make_unique<platform::HeadlessDisplay>(
      platform::ByteInput(std::move(keys)), platform::HeadlessDisplay::Options{},
      [](std::string_view) {}));
}

}  // namespace boardvue::fuzz
