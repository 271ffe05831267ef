// The replay's program-wide state, kept to come back to.
#pragma once

#include <vector>

namespace boardvue {

// Everything a step reads or changes: the board, the decoder and its played moves, the
// stepping and the move panel, the loaded game lines and the loader's records, the keys,
// the drawing settings and the framebuffer. Saved, a step back taken and restored, the
// replay goes on forward as if the step back had never been taken.
class SavedReplay {
 public:
  void save();
  void restore() const;

 private:
  std::vector<unsigned char> bytes_;
  bool drawing_ = true;
};

}  // namespace boardvue
