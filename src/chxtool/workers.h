// A command's inputs shared out among worker processes (the replay's state is one per
// process), their output put back in the order of the inputs: what a run writes, and its
// status, do not depend on how many workers took part.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace boardvue::chxtool {

// The cores this process may run on: the default number of workers.
int cores_available();

// Said by a worker after each input, once its lines are written to std::cout and std::cerr:
// the input's status, and what only the parent can use of it (a row for its table).
using InputDone = std::function<void(int status, std::string_view result)>;
// Takes inputs [first, last) in their order, calling `done` after each.
using ChunkWork = std::function<void(std::size_t first, std::size_t last, const InputDone& done)>;
// In the parent, input by input in their order, after the input's lines are written.
using InputTaken = std::function<void(std::size_t input, int status, std::string_view result)>;

// Inputs [first, last) of `files`: `files` itself when that is all of them, else copied to
// `some`.
inline const std::vector<std::string>& chunk_of(const std::vector<std::string>& files,
                                                std::size_t first, std::size_t last,
                                                std::vector<std::string>& some) {
  if (first == 0 && last == files.size()) return files;
  some.assign(files.begin() + static_cast<std::ptrdiff_t>(first),
              files.begin() + static_cast<std::ptrdiff_t>(last));
  return some;
}

// The status an input is taken with when the worker that had it ended before it was done.
inline constexpr int input_lost = -1;

// Runs `work` over `names` (the inputs, for the messages) in `jobs` worker processes, or in
// this one when one is enough. Each input's lines reach standard output and standard error as
// one process would write them; a worker that ends before its inputs are done is reported,
// input by input, as "chxtool COMMAND: NAME: not done: ...", and taken with input_lost.
// Memory stays bounded: the parent holds no more than a pipe's worth per worker.
void run_in_workers(const char* command, std::span<const std::string> names, int jobs,
                    const ChunkWork& work, const InputTaken& taken);

}  // namespace boardvue::chxtool
