// Counts the leaf nodes of the legal move tree: the standard test of a move generator.
#pragma once

#include <cstdint>

#include "chess/position.h"

namespace boardvue::chess {

std::uint64_t perft(const Position& p, int depth);

}  // namespace boardvue::chess
