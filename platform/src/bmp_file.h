// Reading and writing Windows BMP files inside the platform: mesh textures
// are loaded from them and screen captures are written as them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace bmp {

// Largest width or height accepted from a file.
constexpr int kMaxDimension = 16384;

// Top row first, 3 bytes per pixel: R, G, B.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// Decodes an uncompressed 8-bit (palettised), 24-bit or 32-bit BMP, bottom-up
// or top-down. Any size that does not fit the data is refused with a message
// in *error; the buffer is never read past `size`. On failure `out` is left
// unchanged.
bool Decode(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr);
bool DecodeFile(const std::string& path, Image& out, std::string* error = nullptr);

// A bottom-up 24-bit BMP, rows padded to 4 bytes. An image whose rgb does not
// hold width * height * 3 bytes gives an empty vector.
std::vector<uint8_t> Encode24(const Image& image);
bool WriteFile(const std::string& path, const Image& image);

}  // namespace bmp
}  // namespace platform
