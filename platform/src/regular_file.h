// Opening a content file without ever blocking: a FIFO, a device or a folder
// where the game expects a file is refused at once instead of waiting in open().
#pragma once

#include <string>

namespace platform {

// open(2) with O_NONBLOCK, then fstat: returns the descriptor (blocking mode
// restored) when `path` is a regular file, else closes it and returns -1.
int OpenRegularFile(const std::string& path, int flags, int mode = 0644);

// The whole of a regular file, at most `limit` bytes; false for a missing
// file, one that is not regular, one larger than the limit, or a read error.
bool ReadRegularFile(const std::string& path, std::string* bytes, size_t limit = size_t(256) << 20);

}  // namespace platform
