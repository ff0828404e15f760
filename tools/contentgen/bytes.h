// Little-endian fields appended to the bytes of a file being written (BMP and
// RIFF alike).
#pragma once

#include <string>

namespace contentgen {

inline void Put16(std::string* s, unsigned v) {
  s->push_back(char(v & 0xFF));
  s->push_back(char((v >> 8) & 0xFF));
}

inline void Put32(std::string* s, unsigned v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

}  // namespace contentgen
