// Preloaded into the program by the window tests: a library whose exit handler never
// returns, as one waiting at exit on a peer or a thread that does not answer would.
#include <unistd.h>

#include <cstdlib>

namespace {

[[noreturn]] void wait_for_ever() {
  for (;;) ::pause();
}

// Loaded before the program, so its handler would run after the program's own.
[[gnu::constructor]] void hold_the_exit() {
  std::atexit(wait_for_ever);
}

}  // namespace
