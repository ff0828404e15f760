/*
 * Opens a path only when it leads to a regular file, and reads such a file whole into a string
 * through that same opening step.
 */
#include "regular_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int OpenRegularFile(const std::string& path, int flags, int mode) {
  // O_NONBLOCK lets a FIFO open for reading without waiting for a writer; fstat then checks the
  // descriptor itself, so the type belongs to the very file that was opened.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool ReadRegularFile(const std::string& path, std::string* bytes, size_t limit) {
  bytes->clear();
  const int fd = OpenRegularFile(path, O_RDONLY);
  if (fd < 0) return false;
  char block[65536];
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    // The test comes before the append, so bytes never grows past limit.
    if (bytes->size() + static_cast<size_t>(got) > limit) {
      ok = false;
      break;
    }
    bytes->append(block, static_cast<size_t>(got));
  }
  ::close(fd);
  return ok;
}

}  // namespace platform
