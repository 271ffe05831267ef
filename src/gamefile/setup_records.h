// Setup blocks: records that place pieces for a position other than the normal start.
#pragma once

namespace boardvue {

extern char setup_error;  // 'y' once a setup record was refused: the game is not loaded

void apply_setup_record();

}  // namespace boardvue
