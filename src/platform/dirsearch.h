// Directory search: the entries of a directory that match a DOS wildcard, in byte order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace boardvue::platform {

// '*' matches any run of characters, '?' any one; letters match either case.
bool wildcard_match(std::string_view pattern, std::string_view name);

class DirSearch {
 public:
  // Every kind of entry matches (hidden files and directories too), "." and ".." excepted.
  bool first(const char* pattern);
  bool next();
  const std::string& name() const { return names_[index_]; }

 private:
  std::vector<std::string> names_;
  std::size_t index_ = 0;
};

}  // namespace boardvue::platform
