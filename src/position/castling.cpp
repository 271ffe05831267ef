#include "position/castling.h"

namespace boardvue {

// NOT BUILT YET
void castle() {}
void undo_castle() {}

}  // namespace boardvue
