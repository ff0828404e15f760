// Windows finds "Bmp/Battle/x.bmp" in a folder named "bmp/battle/X.BMP"; so
// do we. Inside the platform only.
#pragma once

#include <string>

namespace platform {

// The path as it exists on disk: every component missing as written is looked
// up again in its folder without regard to (ASCII) case. Components from the
// first that cannot be found on are kept as written, so the result names a
// file to create in an existing folder, or a path that fails to open.
// Both '/' and '\\' separate components; the result uses '/'.
std::string ResolvePathNoCase(const std::string& path);

}  // namespace platform
