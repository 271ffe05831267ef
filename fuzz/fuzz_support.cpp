/*
 * Sets up the process state that the fuzz targets share and supplies each input's file and keys. A
 * target enters the scratch directory first, since files are then written by relative name and the
 * exit handler is in place.
 */
#include "fuzz_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/console.h"
#include "platform/headless.h"
#include "shipped_files.h"

namespace boardvue::fuzz {

void enter_scratch_directory() {
  static bool done = false;
  if (done) return;
  done = true;
  std::string pattern = (std::filesystem::temp_directory_path() / "boardvue-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  std::filesystem::current_path(pattern);
  const std::filesystem::path games = BOARDVUE_GAMES_DIR;
  // A failed copy is passed over without throwing.
  std::error_code ignored;
  for (const char* name : shipped_support_files) std::filesystem::copy(games / name, name, ignored);
  for (const char* name : shipped_sample_games) std::filesystem::copy(games / name, name, ignored);
  // Targets must catch Exit around the code they run.
  platform::set_exit_handler([](int) { throw Exit{}; });
}

void write_file(const char* name, std::string_view bytes) {
  // The temporary stream closes at the end of the statement, so the file is complete on return.
  std::ofstream(name, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

void install_keys(std::string keys) {
  platform::install_display(std::make_unique<platform::HeadlessDisplay>(
      platform::ByteInput(std::move(keys)), platform::HeadlessDisplay::Options{},
      [](std::string_view) {}));
}

}  // namespace boardvue::fuzz
