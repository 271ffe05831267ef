// A thread for work beside the program's own: it takes none of the signals sent to the
// process, so that one held off (a ReplacingFile holds the termination signals) waits for the
// thread that holds it; it still takes the SIGPIPE of its own writes, which ends the run.
#pragma once

#include <sched.h>
#include <signal.h>

#include <system_error>
#include <thread>
#include <utility>

namespace boardvue::platform {

// Whether the process may run on more than one core: on one, a thread beside it would only
// take turns with it, and each hand-over between the two costs a pair of system calls.
inline bool has_spare_core() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return true;
  return CPU_COUNT(&allowed) > 1;
}

// Starts `body` on `thread`; false, leaving it unstarted, when no thread can be made or no
// core is spare for it.
template <class Body>
bool start_side_thread(std::thread& thread, Body body) {
  if (!has_spare_core()) return false;
  sigset_t all, before;
  sigfillset(&all);
  sigdelset(&all, SIGPIPE);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    thread = std::thread(std::move(body));
  } catch (const std::system_error&) {
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread.joinable();
}

}  // namespace boardvue::platform
