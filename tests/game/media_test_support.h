// Helpers of the media tests: a DirectDraw object in g_ddraw for the pixel
// routines and loaders, the two 16-bit display layouts, and builders of BMP
// and RIFF WAVE files written next to the build.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "picture_support.h"
#include "platform/ddraw.h"
#include "platform/test_hooks.h"
#include "platform/test_hooks_core.h"
#include "platform/test_hooks_ddraw.h"
#include "platform/windows.h"
#include "shared/graphics_slots.h"

namespace media_test {

// A DirectDraw object at the normal cooperative level in g_ddraw, displays in
// `layout`, with `videoMemory` bytes of video memory.
inline void StartDisplay(Layout layout, uint32_t videoMemory = platform::hooks::kDefaultVideoMemoryBytes) {
  platform::hooks::SetDisplayFormat(layout == Layout::RGB565 ? platform::hooks::DisplayFormat::RGB565
                                                             : platform::hooks::DisplayFormat::RGB555);
  platform::hooks::SetTotalVideoMemory(videoMemory);
  SetPixelFormat(layout);
  ASSERT_EQ(DirectDrawCreate(nullptr, &g_ddraw, nullptr), 0);
  ASSERT_EQ(g_ddraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL), 0);
}

inline void StopDisplay() {
  if (g_ddraw) g_ddraw->Release();
  g_ddraw = nullptr;
}

// A system-memory off-screen surface of the display's format.
inline IDirectDrawSurface* MakeSurface(int width, int height, DWORD memory = DDSCAPS_SYSTEMMEMORY) {
  HRESULT created = 0;
  IDirectDrawSurface* surface = NewOffscreenSurface(width, height, memory, &created);
  EXPECT_EQ(created, 0);
  return surface;
}

// Reads or writes the pixels of a surface row by row through a lock.
inline std::vector<uint16_t> ReadPixels(IDirectDrawSurface* surface, int* width = nullptr, int* height = nullptr) {
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof(desc));
  desc.dwSize = sizeof(desc);
  std::vector<uint16_t> out;
  if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != 0) {
    ADD_FAILURE() << "surface cannot be locked";
    return out;
  }
  for (DWORD y = 0; y < desc.dwHeight; ++y) {
    const uint16_t* row =
        reinterpret_cast<const uint16_t*>(static_cast<const unsigned char*>(desc.lpSurface) + y * desc.lPitch);
    out.insert(out.end(), row, row + desc.dwWidth);
  }
  surface->Unlock(nullptr);
  if (width) *width = static_cast<int>(desc.dwWidth);
  if (height) *height = static_cast<int>(desc.dwHeight);
  return out;
}

inline void WritePixels(IDirectDrawSurface* surface, const std::vector<uint16_t>& pixels) {
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof(desc));
  desc.dwSize = sizeof(desc);
  ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), 0);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(desc.dwWidth) * desc.dwHeight);
  for (DWORD y = 0; y < desc.dwHeight; ++y)
    std::memcpy(static_cast<unsigned char*>(desc.lpSurface) + y * desc.lPitch, pixels.data() + y * desc.dwWidth,
                desc.dwWidth * 2);
  surface->Unlock(nullptr);
}

inline void Put16(std::vector<unsigned char>& out, size_t at, uint32_t v) {
  out[at] = static_cast<unsigned char>(v);
  out[at + 1] = static_cast<unsigned char>(v >> 8);
}
inline void Put32(std::vector<unsigned char>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A BMP file: the 14-byte file header, the 40-byte info header, `palette`
// (BGRA bytes) and `pixels`, with bfOffBits and bfSize as a writer would set
// them; tests then break single fields.
struct BmpFile {
  std::vector<unsigned char> bytes;
  static constexpr size_t kOffBits = 10;
  static constexpr size_t kSize = 2;
  static constexpr size_t kWidth = 14 + 4;
  static constexpr size_t kHeight = 14 + 8;
  static constexpr size_t kBitCount = 14 + 14;

  BmpFile(int width, int height, int bitCount, const std::vector<unsigned char>& palette,
          const std::vector<unsigned char>& pixels) {
    bytes.assign(54, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, kOffBits, static_cast<uint32_t>(54 + palette.size()));
    Put32(bytes, kSize, static_cast<uint32_t>(54 + palette.size() + pixels.size()));
    Put32(bytes, 14, 40);
    Put32(bytes, kWidth, static_cast<uint32_t>(width));
    Put32(bytes, kHeight, static_cast<uint32_t>(height));
    Put16(bytes, 14 + 12, 1);
    Put16(bytes, kBitCount, static_cast<uint32_t>(bitCount));
    bytes.insert(bytes.end(), palette.begin(), palette.end());
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
  }
};

// Files of this process only, so that tests running side by side never read
// each other's files.
inline std::string OutputPath(const std::string& name) {
  return std::string(VDV_BINARY_DIR) + "/media_test_" + std::to_string(getpid()) + "_" + name;
}

inline std::vector<std::string>& WrittenFiles() {
  static std::vector<std::string> files;
  return files;
}

inline void RemoveWrittenFiles() {
  for (const std::string& path : WrittenFiles()) std::remove(path.c_str());
  WrittenFiles().clear();
}

inline std::string WriteFile(const std::string& name, const std::vector<unsigned char>& bytes) {
  const std::string path = OutputPath(name);
  WrittenFiles().push_back(path);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr) << path;
  if (f) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

// RIFF chunks of a wave file.
inline std::vector<unsigned char> Chunk(const char id[4], const std::vector<unsigned char>& data) {
  std::vector<unsigned char> out(id, id + 4);
  out.resize(8);
  Put32(out, 4, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() % 2) out.push_back(0);
  return out;
}

// A "fmt " body of `size` bytes: 8-bit mono PCM at 11025 Hz, padded with
// zeros beyond the 16 (or 18) bytes of the record.
inline std::vector<unsigned char> FormatBody(size_t size) {
  std::vector<unsigned char> body(size, 0);
  if (size >= 16) {
    Put16(body, 0, 1);       // PCM
    Put16(body, 2, 1);       // mono
    Put32(body, 4, 11025);   // samples per second
    Put32(body, 8, 11025);   // bytes per second
    Put16(body, 12, 1);      // block align
    Put16(body, 14, 8);      // bits per sample
  }
  return body;
}

inline std::vector<unsigned char> Riff(const char form[4], const std::vector<std::vector<unsigned char>>& chunks) {
  std::vector<unsigned char> body(form, form + 4);
  for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
  return Chunk("RIFF", body);
}

inline std::vector<std::string> BoxTexts() {
  std::vector<std::string> out;
  for (const auto& box : platform::hooks::MessageBoxes()) out.push_back(box.text);
  return out;
}

}  // namespace media_test
