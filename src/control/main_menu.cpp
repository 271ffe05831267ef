#include "control/main_menu.h"

namespace boardvue {

char input_line[90];
char game_file_name[45] = "                                           ";

// NOT BUILT YET
void main_menu() {}

}  // namespace boardvue
