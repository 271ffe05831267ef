// What the file parts share at the level of descriptors; not for the layers above.
#pragma once

#include <cstddef>

namespace boardvue::platform {

// Non-blocking, so that a FIFO or a device never holds the program up.
int open_for_reading(const char* path);
// Any kind of file by a DOS name, as written first; -1 when none opens.
int open_by_dos_name(const char* name);
// The whole of `data`, again after an interrupted write; false with errno on a failure.
bool write_all(int fd, const char* data, std::size_t size);

}  // namespace boardvue::platform
