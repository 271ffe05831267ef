// The support files shown on the text screen from the main menu.
#pragma once

namespace boardvue {

enum class Paging { none, index_rule, error_list_rule };

struct SupportFile {
  const char* name;
  int piece_length;
  Paging paging;
  const char* missing_message;
};

enum SupportFileRow {
  menu_file,
  help_file,
  purpose_file,
  rules_file,
  setup_file,
  index_file,
  error_file
};

extern const SupportFile support_files[7];  // one per SupportFileRow

void show_text_file(const SupportFile& file);

}  // namespace boardvue
