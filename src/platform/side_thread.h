// A thread for work beside the program's own: it takes none of the signals sent to the
// process, so that one held off (a ReplacingFile holds the termination signals) waits for the
// thread that holds it; it still takes the SIGPIPE of its own writes, which ends the run.
#pragma once

#include <signal.h>

#include <system_error>
#include <thread>
#include <utility>

namespace boardvue::platform {

// Starts `body` on `thread`; false, leaving it unstarted, when no thread can be made.
template <class Body>
bool start_side_thread(std::thread& thread, Body body) {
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
