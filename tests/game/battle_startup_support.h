// Helpers of the start-up content and effect tests: a working directory of the
// test's own, small BMP files, and the devices and scene frames the effect
// builders need.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/program_resets.h"
#include "game/scene_frames_support.h"
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "platform/ddraw.h"
#include "platform/test_hooks.h"
#include "platform/test_hooks_core.h"
#include "platform/windows.h"
#include "shared/effects.h"
#include "shared/graphics_slots.h"

namespace battle_test {

// DirectSound wants a window for its cooperative level; any handle will do.
inline const HWND kSoundWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));

// Makes a fresh folder under the build directory the working directory for as
// long as it lives.
class TempWorkDir {
 public:
  TempWorkDir() {
    old_ = std::filesystem::current_path();
    std::string pattern = std::string(VDV_BINARY_DIR) + "/battle_startup_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
      ADD_FAILURE() << "no temp folder";
      return;
    }
    path_ = buffer.data();
    std::filesystem::current_path(path_);
  }
  ~TempWorkDir() {
    std::filesystem::current_path(old_);
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempWorkDir(const TempWorkDir&) = delete;
  TempWorkDir& operator=(const TempWorkDir&) = delete;

 private:
  std::filesystem::path old_;
  std::filesystem::path path_;
};

// Writes `bytes` to `path` (relative to the working directory), making its folders.
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 24-bit bottom-up BMP of one colour, rows without padding (width x 3 bytes
// a row, as the game's reader takes them).
inline std::vector<uint8_t> SolidBmp24(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  const uint32_t pixelBytes = static_cast<uint32_t>(width * height * 3);
  const uint32_t offBits = 14 + 40;
  std::vector<uint8_t> out;
  auto u16 = [&out](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  u16(0x4D42);
  u32(offBits + pixelBytes);
  u16(0);
  u16(0);
  u32(offBits);
  u32(40);
  u32(static_cast<uint32_t>(width));
  u32(static_cast<uint32_t>(height));
  u16(1);
  u16(24);
  u32(0);
  u32(pixelBytes);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  for (int i = 0; i < width * height; ++i) {
    out.push_back(b);
    out.push_back(g);
    out.push_back(r);
  }
  return out;
}

// A display (DirectDraw at the normal level, 5-6-5) in g_ddraw with Direct3D
// in g_d3d and Retained Mode in g_d3drm, and the game's scene frames the
// builders place effects by.
// Tear-down releases all content first, as the game's release does.
class DeviceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::hooks::ResetAll();
    platform::hooks::ClearMessageBoxes();
    for (EffectRecord& record : g_effects) record = EffectRecord{};
    g_pixelFormat = PixelFormat16{{11, 5, 0}, {5, 6, 5}, {0xF800u, 0x07E0u, 0x001Fu}};
    ASSERT_EQ(DirectDrawCreate(nullptr, &g_ddraw, nullptr), 0);
    ASSERT_EQ(g_ddraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL), 0);
    ASSERT_EQ(g_ddraw->QueryInterface(IID_IDirect3D2, reinterpret_cast<void**>(&g_d3d)), 0);
    ASSERT_TRUE(game_test::CreateRetainedMode());
    ASSERT_TRUE(game_test::BuildSceneFrames());
    // The player stands away from the origin, so "above the player" and
    // "above the scene's origin" are different places.
    ASSERT_EQ(g_playerFrame->SetPosition(g_sceneFrame, 3.0f, 0.0f, -2.0f), 0);
    ASSERT_EQ(g_cameraFrame->SetPosition(g_sceneFrame, 0.0f, 2.0f, -6.0f), 0);
  }

  void TearDown() override {
    ReleaseAllContent();
    game_test::ReleaseSceneFrames();
    Drop(g_d3drm);
    Drop(g_d3d);
    Drop(g_ddraw);
    platform::hooks::ResetAll();
  }

  template <class T>
  static void Drop(T*& slot) {
    if (slot) slot->Release();
    slot = nullptr;
  }
};

}  // namespace battle_test
