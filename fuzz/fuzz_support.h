// What the fuzz targets share: a scratch working directory, a display fed by the fuzzer's
// bytes, and an exit that returns to the target instead of ending the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace boardvue::fuzz {

struct Exit {};

// Makes a fresh scratch directory the working directory, once per process, and copies the
// support files into it.
void enter_scratch_directory();
void write_file(const char* name, std::string_view bytes);
// Installs a headless display with these key bytes; console text is dropped.
void install_keys(std::string keys);

}  // namespace boardvue::fuzz
