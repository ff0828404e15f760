// Opening a content file without ever blocking: a FIFO, a device or a folder
// where the game expects a file is refused at once instead of waiting in open().
#pragma once

#include <string>

namespace platform {

// open(2) with O_NONBLOCK, then fstat: returns the descriptor (blocking mode
// restored) when `path` is a regular file, else closes it and returns -1.
int OpenRegularFile(const std::string& path, int flags, int mode = 0644);

}  // namespace platform
