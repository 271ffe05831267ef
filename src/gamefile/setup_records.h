// Setup blocks: records that place pieces for a position other than the normal start.
#pragma once

namespace boardvue {

extern char setup_state;  // 'n' none yet, '$' open, 'y' closed
extern char setup_error;

void apply_setup_record();

}  // namespace boardvue
