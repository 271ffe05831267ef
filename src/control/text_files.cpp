#include "control/text_files.h"

namespace boardvue {

// NOT BUILT YET
const SupportFile support_files[7] = {};
void show_text_file(const SupportFile&) {}

}  // namespace boardvue
