// The loader and setup records over arbitrary file bytes.
#include "control/game_state.h"
#include "control/program.h"
#include "fuzz_support.h"
#include "gamefile/loader.h"

using namespace boardvue;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::enter_scratch_directory();
  fuzz::write_file("fuzz.chx", {reinterpret_cast<const char*>(data), size});
  fuzz::install_keys(std::string(4, '\n'));
  // Game state is global and outlives one input, so it is reset before each load.
  reset_game_state();
  load_name = "fuzz.chx";
  // An exit requested while loading arrives as Exit and ends this input only.
  try {
    load_game_file();
  } catch (const fuzz::Exit&) {
  }
  return 0;
}
