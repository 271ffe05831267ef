// The whole program from its main menu, over typed lines and keys, in a scratch directory
// that holds the support files and sample games.
#include <string>

#include "control/program.h"
#include "fuzz_support.h"
#include "platform/console.h"

using namespace boardvue;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::enter_scratch_directory();
  fuzz::install_keys(std::string(reinterpret_cast<const char*>(data), size));
  char name[] = "boardvue";
  char* argv[] = {name, nullptr};
  try {
    run_program(1, argv);
  } catch (const fuzz::Exit&) {
  }
  platform::leave_graphics();
  return 0;
}
