/*
 * Converts between the bytes of a BMP file and an in-memory RGB image. Decoding checks every
 * header field and the extent of the pixel data before it allocates the image, then copies row by
 * row, turning BGR into RGB and bottom-up rows into top-down ones. Encoding does the reverse and
 * leaves the compression field zero, so its output can be decoded again here. The file functions
 * wrap the memory functions with reading, writing and the path in error messages. Nothing is
 * shared between calls.
 */
#include "bmp_file.h"

#include <fstream>

#include "regular_file.h"


namespace platform {
namespace bmp {
namespace {

// 64-bit, so that sums with sizes taken from the file cannot wrap in the range checks.
constexpr uint64_t kFileHeaderSize = 14;
constexpr uint64_t kInfoHeaderSize = 40;
constexpr uint32_t kUncompressed = 0;

// Built byte by byte, so neither the alignment of p nor the byte order of the host matters.
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
  // Each byte is widened before its shift; a top byte of 0x80 or more shifted as an int would
  // reach the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>& v, size_t at, uint32_t value) {
  v[at] = static_cast<uint8_t>(value);
  v[at + 1] = static_cast<uint8_t>(value >> 8);
}
// Low half first, giving little-endian order: 0x11223344 is stored as 44 33 22 11.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t value) {
  Put16(v, at, value);
  Put16(v, at + 2, value >> 16);
}

// Returns false so that a check can report and leave in one statement; a null error just drops the
// message.
bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

// Bytes of one stored row: padded to a multiple of 4.
uint64_t RowStride(uint64_t width, uint64_t bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

}  // namespace

bool Decode(const uint8_t* data, size_t size, Image& out, std::string* error) {
  if (data == nullptr || size < kFileHeaderSize + kInfoHeaderSize)
    return Fail(error, "BMP: file too short for its headers (" + std::to_string(size) + " bytes)");
  if (data[0] != 'B' || data[1] != 'M') return Fail(error, "BMP: not a bitmap (no 'BM' signature)");

  const uint64_t pixelOffset = Read32(data + 10);
  const uint8_t* info = data + kFileHeaderSize;
  const uint64_t infoSize = Read32(info);
  // Later header versions (V4, V5) only add fields after the first 40 bytes.
  if (infoSize < kInfoHeaderSize) return Fail(error, "BMP: unsupported header size " + std::to_string(infoSize));
  // Has to come before the palette and pixel checks, which build on infoSize.
  if (kFileHeaderSize + infoSize > size) return Fail(error, "BMP: header runs past the end of the file");

  // Read as signed 32-bit, then widened, so that negating the lowest possible height below cannot
  // overflow.
  const int64_t width = static_cast<int32_t>(Read32(info + 4));
  const int64_t storedHeight = static_cast<int32_t>(Read32(info + 8));
  const uint16_t planes = Read16(info + 12);
  const uint16_t bitsPerPixel = Read16(info + 14);
  const uint32_t compression = Read32(info + 16);
  const uint32_t colorsUsed = Read32(info + 32);

  const bool topDown = storedHeight < 0;
  const int64_t height = topDown ? -storedHeight : storedHeight;
  if (width <= 0 || height <= 0)
    return Fail(error, "BMP: bad dimensions " + std::to_string(width) + "x" + std::to_string(storedHeight));
  // This limit also keeps the later size products small: at most 16384 * 16384 * 3 bytes of
  // output.
  if (width > kMaxDimension || height > kMaxDimension)
    return Fail(error, "BMP: dimensions " + std::to_string(width) + "x" + std::to_string(height) + " too large");
  if (planes != 1) return Fail(error, "BMP: bad plane count " + std::to_string(planes));
  if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
    return Fail(error, "BMP: unsupported depth of " + std::to_string(bitsPerPixel) + " bits");
  if (compression != kUncompressed) return Fail(error, "BMP: compressed bitmaps are not supported");

  // Palette: BGRx entries right after the info header.
  uint8_t palette[256][3] = {};
  uint64_t paletteCount = 0;
  const uint64_t paletteStart = kFileHeaderSize + infoSize;
  if (bitsPerPixel == 8) {
    // Zero means a full palette of 256 entries.
    paletteCount = colorsUsed == 0 ? 256 : colorsUsed;
    if (paletteCount > 256) return Fail(error, "BMP: palette of " + std::to_string(colorsUsed) + " colours");
    if (paletteStart + paletteCount * 4 > size) return Fail(error, "BMP: palette runs past the end of the file");
    for (uint64_t i = 0; i < paletteCount; ++i) {
      const uint8_t* entry = data + paletteStart + i * 4;
      palette[i][0] = entry[2];
      palette[i][1] = entry[1];
      palette[i][2] = entry[0];
    }
  }
  // Only an overlap is refused; a gap between the palette and the pixels is allowed.
  if (pixelOffset < paletteStart + paletteCount * 4) return Fail(error, "BMP: pixel data overlaps the headers");

  // The last row may lack its padding; every byte actually read must be there.
  const uint64_t stride = RowStride(static_cast<uint64_t>(width), bitsPerPixel);
  // For a 24-bit image 3 pixels wide the stride is 12 but the last row needs only 9 bytes, so two
  // rows need 12 + 9 = 21.
  const uint64_t lastRowBytes = static_cast<uint64_t>(width) * (bitsPerPixel / 8);
  // The offset is compared first because size - pixelOffset is unsigned and would wrap if the
  // offset were larger.
  if (pixelOffset > size || (size - pixelOffset) < stride * static_cast<uint64_t>(height - 1) + lastRowBytes)
    return Fail(error, "BMP: pixel data runs past the end of the file");

  // Filled as a local, since a bad palette index can still fail halfway through and the caller's
  // image must stay as it was.
  Image image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.rgb.resize(static_cast<size_t>(width * height * 3));
  const size_t bytesPerPixel = bitsPerPixel / 8;
  for (int64_t row = 0; row < height; ++row) {
    // In a bottom-up file of 4 rows, output row 0 comes from stored row 3.
    const int64_t storedRow = topDown ? row : height - 1 - row;
    const uint8_t* src = data + pixelOffset + static_cast<uint64_t>(storedRow) * stride;
    uint8_t* dst = image.rgb.data() + static_cast<size_t>(row * width * 3);
    for (int64_t x = 0; x < width; ++x, src += bytesPerPixel, dst += 3) {
      if (bitsPerPixel == 8) {
        // A shortened palette leaves the remaining table entries black, so an index past its end
        // is reported instead of drawn.
        if (*src >= paletteCount)
          return Fail(error, "BMP: pixel (" + std::to_string(x) + ", " + std::to_string(row) + ") uses colour " +
                                 std::to_string(*src) + " of a " + std::to_string(paletteCount) + "-colour palette");
        dst[0] = palette[*src][0];
        dst[1] = palette[*src][1];
        dst[2] = palette[*src][2];
      } else {
        // Stored order is blue, green, red; the fourth byte of a 32-bit pixel is skipped.
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
      }
    }
  }
  out = std::move(image);
  return true;
}

bool DecodeFile(const std::string& path, Image& out, std::string* error) {
  std::string bytes;
  if (!ReadRegularFile(path, &bytes)) return Fail(error, "BMP: cannot read " + path);
  // Collected separately so that the path can be added to the message.
  std::string why;
  if (!Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, &why)) return Fail(error, why + " (" + path + ")");
  return true;
}

std::vector<uint8_t> Encode24(const Image& image) {
  // The sign tests come first, so the casts to size_t only see positive values.
  if (image.width <= 0 || image.height <= 0 || image.width > kMaxDimension || image.height > kMaxDimension ||
      image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3)
    return {};
  const size_t width = static_cast<size_t>(image.width), height = static_cast<size_t>(image.height);
  const size_t stride = static_cast<size_t>(RowStride(width, 24));
  const size_t headers = kFileHeaderSize + kInfoHeaderSize;
  // Zero-filled, which supplies the row padding and the header fields not set below, compression
  // among them.
  std::vector<uint8_t> file(headers + stride * height, 0);
  file[0] = 'B';
  file[1] = 'M';
  // Fits 32 bits: the largest image takes 16384 * 49152 + 54 bytes, about 805 million.
  Put32(file, 2, static_cast<uint32_t>(file.size()));
  Put32(file, 10, static_cast<uint32_t>(headers));
  Put32(file, 14, static_cast<uint32_t>(kInfoHeaderSize));
  Put32(file, 18, static_cast<uint32_t>(width));
  // A positive height marks the rows as bottom-up, matching the reversed row order in the copy
  // loop.
  Put32(file, 22, static_cast<uint32_t>(height));
  Put16(file, 26, 1);   // planes
  Put16(file, 28, 24);  // bits per pixel
  Put32(file, 34, static_cast<uint32_t>(stride * height));
  Put32(file, 38, 2835);  // 72 dpi
  Put32(file, 42, 2835);
  for (size_t row = 0; row < height; ++row) {
    const uint8_t* src = image.rgb.data() + row * width * 3;
    uint8_t* dst = file.data() + headers + (height - 1 - row) * stride;
    for (size_t x = 0; x < width; ++x, src += 3, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
  }
  return file;
}

bool WriteFile(const std::string& path, const Image& image) {
  const std::vector<uint8_t> bytes = Encode24(image);
  // Tested before the file is opened, so an unusable image does not truncate an existing file.
  if (bytes.empty()) return false;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closed before the state is tested, because buffered data may only reach the disk here and a
  // failed flush must count as failure.
  file.close();
  return static_cast<bool>(file);
}

}  // namespace bmp
}  // namespace platform
