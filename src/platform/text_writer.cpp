/*
 * Writes text with CR LF line ends through a buffer, either by way of replacing_, which is
 * committed only if every flush succeeded, or, when that cannot be opened, straight into the
 * existing file. A failed flush does not stop later writes: failed_ remembers it until close gives
 * the verdict, and error_ keeps the first cause.
 */
#include "platform/files.h"

#include "platform/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace boardvue::platform {

bool TextWriter::create(const char* name) {
  close();
  // Reset only after close, which may itself have set these for the previous file.
  failed_ = false;
  error_ = 0;
  pending_.clear();
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  // DOS names ignore case: an export replaces the file of that name whatever its case.
  if (const auto existing = resolve_dos_name(name)) path = *existing;
  path_ = path;
  struct stat found;
  const bool present = ::lstat(path.c_str(), &found) == 0;
  const bool link = present && S_ISLNK(found.st_mode);
  if (present && !link) {
    // Only a regular file the user may write is replaced; anything else is in the way.
    if (!S_ISREG(found.st_mode)) return refuse(S_ISDIR(found.st_mode) ? EISDIR : EEXIST);
    if (::access(path.c_str(), W_OK) != 0) return refuse(errno);
  }
  if (replacing_.open(path)) {
    replacing_open_ = true;
    return true;
  }
  if (!present || link) return refuse(replacing_.error());
  // Only an existing regular file gets here, and it is emptied at once, so this way has no old
  // contents to fall back on. The type is checked again on the open descriptor, since the name may
  // have changed hands after lstat.
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return refuse(errno);
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return refuse(EEXIST);
  }
  fd_ = fd;
  return true;
}

bool TextWriter::refuse(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
  return false;
}

void TextWriter::write(std::string_view text) {
  if (fd_ < 0 && !replacing_open_) return;
  for (const char c : text) {
    // "a\n" is stored as a, CR, LF; callers pass bare line feeds, as a CR already there is kept as
    // well.
    if (c == '\n') pending_ += '\r';
    pending_ += c;
  }
  if (pending_.size() >= 4096) failed_ |= !flush();
}

bool TextWriter::flush() {
  const bool written = replacing_open_ ? replacing_.write(pending_.data(), pending_.size())
                                       : write_all(fd_, pending_.data(), pending_.size());
  if (!written) refuse(replacing_open_ ? replacing_.error() : errno);
  pending_.clear();
  return written;
}

bool TextWriter::close() {
  if (replacing_open_) {
    failed_ |= !flush();
    replacing_open_ = false;
    if (failed_) {
      replacing_.discard();
    } else {
      failed_ = !replacing_.commit();
      if (failed_) refuse(replacing_.error());
    }
    return !failed_;
  }
  if (fd_ < 0) return !failed_;
  failed_ |= !flush();
  // refuse returns false, so this both notes the error and sets failed_.
  if (::close(fd_) != 0) failed_ |= !refuse(errno);
  fd_ = -1;
  return !failed_;
}

}  // namespace boardvue::platform
