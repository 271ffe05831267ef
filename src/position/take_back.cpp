#include "position/take_back.h"

namespace boardvue {

// NOT BUILT YET
void take_back_move() {}

}  // namespace boardvue
