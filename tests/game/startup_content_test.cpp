// The three start-up lists: every file is loaded in its slot, the HUD images
// get their fixed rectangles, and each list stops at its first failure (the
// images with the failing image's number as a box).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "battle/startup_content.h"
#include "battle_startup_support.h"
#include "message_box_list.h"
#include "platform/dsound.h"
#include "platform/test_hooks_core.h"

namespace {

namespace hooks = platform::hooks;
using battle_test::SolidBmp24;
using battle_test::TempWorkDir;
using battle_test::WriteBytes;

using game_test::Box;
using game_test::Boxes;

// Position in this list is the image number up to 10: word.bmp stands at 9, and its loss is
// reported as "9". There are twelve files for thirteen images, because Bmp/go.bmp fills both 11
// and 12.
const char* const kImageFiles[] = {
    "Bmp/Battle/森.bmp",          "Bmp/Battle/figure.bmp", "Bmp/Battle/Hit.bmp",   "Bmp/Battle/HP_frame.bmp",
    "Bmp/Battle/HP_Bar.bmp",      "Bmp/Battle/Power.bmp",  "Bmp/Battle/ItemWindow.bmp", "Bmp/Battle/Item.bmp",
    "Bmp/Battle/button.bmp",      "Bmp/Battle/word.bmp",   "Bmp/Battle/word2.bmp", "Bmp/go.bmp",
};

// The position is the texture's slot number. The missing-file test uses one index both to pick the
// file to remove and as the first slot expected empty, so the order must match the loader's.
const char* const kTextureNames[20] = {"impact",  "flash",    "attack", "ring",  "wind",   "light",    "fire",
                                       "water",   "water2",   "thunder", "thunder2", "bomb", "magic",    "book",
                                       "flash2",  "zone",     "waterzone", "fog", "ene_face", "satan"};

// Each file is named once here, 21 in all, while the loader fills 24 buffers because three files
// serve two ids. A position here is therefore not a sound id: swing stands at 9 but is first
// needed for id 11.
const char* const kWaveNames[] = {"cursor",  "cursor2", "select",  "churge",  "attack",  "down",   "fire",
                                  "Thunder", "explosion", "swing", "heal",    "boss",    "stylist", "spulss",
                                  "spulss2", "end",     "Lattack", "Rattack", "button1", "button2", "back"};

// A short 8-bit mono PCM wave.
std::vector<uint8_t> SmallWave() {
  std::vector<uint8_t> out;
  // Copies exactly four characters and no terminator, so the argument must have at least four;
  // "fmt " needs its trailing space.
  auto tag = [&out](const char* t) { out.insert(out.end(), t, t + 4); };
  auto u16 = [&out](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto u32 = [&out](uint32_t v) {
    // Lowest byte first, as RIFF stores numbers: 11025 is 0x2B11 and comes out as 11 2B 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  tag("RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 8 + 16 for the format chunk and
  // 8 + 8 for the data chunk give 44, in a file of 52 bytes. Changing the number of samples means
  // changing this sum and the data size below.
  u32(4 + 8 + 16 + 8 + 8);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(11025);
  // Bytes per second equals the sample rate because one mono 8-bit sample is one byte.
  u32(11025);
  u16(1);
  u16(8);
  tag("data");
  u32(8);
  // Samples alternate between 128, which is silence in unsigned 8-bit PCM, and 144.
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(128 + 16 * (i % 2)));
  return out;
}

// Each writer creates the whole set of files for one loader through relative paths, and a test
// then removes or fails just the one it is about. The pictures are 8 by 8, so a 640 by 480
// rectangle found after loading cannot have come from the picture's size.
class StartupContentTest : public battle_test::DeviceFixture {
 protected:
  void WriteAllImages() {
    for (const char* file : kImageFiles) WriteBytes(file, SolidBmp24(8, 8, 200, 40, 40));
  }
  void WriteAllTextures() {
    for (const char* name : kTextureNames) WriteBytes(std::string("bmp/effect/") + name + ".bmp", SolidBmp24(8, 8, 40, 200, 40));
  }
  void WriteAllWaves() {
    for (const char* name : kWaveNames) WriteBytes(std::string("Wave/") + name + ".wav", SmallWave());
  }
  TempWorkDir dir_;
};

// One expected entry of an image's rects array, as left, top, right, bottom with right and bottom
// exclusive. For image 1, rect 15 is source cell 15 - 10 = 5, so its left edge is 5 * 32 = 160 and
// its right edge 192.
struct RectCase {
  int image;
  int rect;
  RECT expected;
};

// Every rectangle the loader sets; destinations 0..9, sources 10..19.
const RectCase kRects[] = {
    {0, 10, {0, 0, 640, 480}},     {0, 0, {0, 0, 640, 480}},       {0, 19, {320, 0, 352, 32}},
    {1, 10, {0, 0, 32, 32}},       {1, 15, {160, 0, 192, 32}},     {1, 19, {288, 0, 320, 32}},
    {2, 10, {0, 0, 128, 32}},      {2, 11, {0, 32, 128, 64}},      {2, 12, {0, 64, 128, 96}},
    {2, 13, {0, 96, 192, 128}},    {2, 14, {0, 128, 192, 160}},    {2, 15, {0, 160, 192, 192}},
    {2, 0, {496, 104, 624, 136}},  {2, 1, {496, 140, 624, 172}},   {2, 2, {16, 104, 144, 136}},
    {2, 3, {16, 140, 208, 172}},   {3, 10, {0, 0, 640, 128}},      {3, 0, {0, 8, 640, 136}},
    {6, 10, {0, 0, 256, 48}},      {6, 0, {20, 412, 276, 460}},    {7, 10, {0, 0, 32, 32}},
    {7, 11, {32, 0, 64, 32}},      {7, 12, {0, 32, 32, 64}},       {7, 0, {36, 420, 68, 452}},
    {7, 3, {180, 420, 212, 452}},  {7, 4, {228, 420, 260, 452}},   {7, 5, {28, 412, 76, 460}},
    {7, 9, {220, 412, 268, 460}},  {8, 10, {0, 0, 64, 64}},        {8, 11, {64, 0, 128, 64}},
    {8, 12, {0, 64, 64, 128}},     {8, 13, {64, 64, 128, 128}},    {8, 0, {256, 376, 320, 440}},
    {8, 1, {320, 376, 384, 440}},  {8, 2, {256, 376, 320, 440}},   {8, 3, {320, 376, 384, 440}},
    {9, 10, {0, 0, 256, 64}},      {9, 0, {384, 404, 640, 470}},   {10, 10, {0, 0, 144, 20}},
    {10, 11, {152, 0, 172, 20}},   {10, 12, {185, 0, 205, 20}},    {10, 13, {218, 0, 238, 20}},
    {10, 14, {152, 20, 172, 40}},  {10, 15, {185, 20, 205, 40}},   {10, 16, {218, 20, 238, 40}},
    {10, 0, {0, 430, 144, 450}},   {10, 1, {152, 430, 172, 450}},  {10, 2, {185, 430, 205, 450}},
    {10, 3, {218, 430, 238, 450}},
};

// RECT is a plain C struct without an equality operator, so the four edges are compared one by
// one.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(StartupContentTest, ImagesLoadWithTheirRectangles) {
  WriteAllImages();
  // Rectangles the loader does not set must stay zero.
  for (BattleImage& image : g_battleImages)
    for (RECT& r : image.rects) r = RECT{0, 0, 0, 0};
  ASSERT_EQ(LoadBattleImages(), 1);
  EXPECT_TRUE(Boxes().empty());
  // One comparison checks both directions: images 0 to 12 must have a surface, and slots 13 and 14
  // must still have none.
  for (int id = 0; id < 15; ++id) EXPECT_EQ(g_battleImages[id].surface != nullptr, id < 13) << "image " << id;
  // The exit sign is loaded twice, into two surfaces.
  EXPECT_NE(g_battleImages[11].surface, g_battleImages[12].surface);

  for (const RectCase& c : kRects) {
    const RECT& r = g_battleImages[c.image].rects[c.rect];
    EXPECT_TRUE(SameRect(r, c.expected)) << "image " << c.image << " rect " << c.rect << ": (" << r.left << ", "
                                         << r.top << ", " << r.right << ", " << r.bottom << ")";
  }
  // Ten figure cells, ten item destinations: the table above samples them, so
  // check the runs whole.
  for (int k = 0; k < 10; ++k) {
    // The cells lie side by side in one row, so the last one, k = 9, spans 288 to 320.
    EXPECT_TRUE(SameRect(g_battleImages[1].rects[10 + k], RECT{32 * k, 0, 32 * k + 32, 32})) << k;
    // Destinations 0 to 4 are 32-pixel squares and 5 to 9 are the same places grown by 8 pixels on
    // every side, both 48 apart. k = 3 gives 180 to 212, and k = 8 gives 172 to 220 around the
    // square at 180.
    const RECT item = k < 5 ? RECT{36 + 48 * k, 420, 68 + 48 * k, 452} : RECT{28 + 48 * (k - 5), 412, 76 + 48 * (k - 5), 460};
    EXPECT_TRUE(SameRect(g_battleImages[7].rects[k], item)) << k;
  }
  // Images 4, 5, 11 and 12 get no rectangle at load.
  for (int id : {4, 5, 11, 12}) {
    // This relies on the clearing before the load; otherwise leftovers from an earlier load could
    // fail it.
    for (const RECT& r : g_battleImages[id].rects) EXPECT_TRUE(SameRect(r, RECT{0, 0, 0, 0})) << "image " << id;
  }
  EXPECT_TRUE(SameRect(g_battleImages[0].rects[1], RECT{0, 0, 0, 0}));
}

TEST_F(StartupContentTest, AFailingImageShowsItsNumberAndStopsTheList) {
  WriteAllImages();
  for (int failing = 0; failing < 13; ++failing) {
    SCOPED_TRACE("image " + std::to_string(failing));
    // The round before left its first images loaded; releasing them makes the surfaces checked
    // below this round's own.
    ReleaseAllContent();
    // Boxes pile up across rounds, and the whole list is compared, so it has to start empty.
    hooks::ClearMessageBoxes();
    // Calls are counted from 1, so image 0 is the first open. Failing the call rather than
    // removing the file is what lets image 12 fail alone, since it shares its file with image 11.
    hooks::FailCall("CreateFileA", failing + 1);  // one open per image
    EXPECT_EQ(LoadBattleImages(), 0);
    const std::vector<Box> expected = {{"a", "", MB_TOPMOST}, {std::to_string(failing), "", MB_TOPMOST}};
    EXPECT_EQ(Boxes(), expected);
    for (int id = 0; id < 13; ++id) EXPECT_EQ(g_battleImages[id].surface != nullptr, id < failing) << "image " << id;
  }
}

TEST_F(StartupContentTest, AMissingWordPictureStopsAtNine) {
  WriteAllImages();
  std::remove("Bmp/Battle/word.bmp");
  EXPECT_EQ(LoadBattleImages(), 0);
  const std::vector<Box> expected = {{"a", "", MB_TOPMOST}, {"9", "", MB_TOPMOST}};
  EXPECT_EQ(Boxes(), expected);
  EXPECT_NE(g_battleImages[8].surface, nullptr);
  // The files for images 10 to 12 are present, so empty slots here show that the loader stopped
  // instead of skipping the bad one.
  for (int id = 9; id < 13; ++id) EXPECT_EQ(g_battleImages[id].surface, nullptr) << id;
}

TEST_F(StartupContentTest, TexturesLoadInOrderAndStopAtTheFirstMissing) {
  WriteAllTextures();
  ASSERT_EQ(LoadEffectTextures(), 1);
  for (int id = 0; id < 21; ++id) EXPECT_EQ(g_effectTextures[id].texture != nullptr, id < 20) << "texture " << id;

  // The first, a middle and the last texture; with 9 missing, slots 0 to 8 are filled and the rest
  // stay empty.
  for (int missing : {0, 9, 19}) {
    SCOPED_TRACE(kTextureNames[missing]);
    ReleaseAllContent();
    // Puts back the file that the previous round removed, so that only one is missing at a time.
    WriteAllTextures();
    std::remove((std::string("bmp/effect/") + kTextureNames[missing] + ".bmp").c_str());
    EXPECT_EQ(LoadEffectTextures(), 0);
    for (int id = 0; id < 20; ++id) EXPECT_EQ(g_effectTextures[id].texture != nullptr, id < missing) << id;
  }
}

TEST_F(StartupContentTest, SoundsLoadIntoTheirOwnBuffersAndStopAtTheFirstMissing) {
  ASSERT_EQ(DirectSoundCreate(nullptr, &g_directSound, nullptr), 0);
  // DirectSound wants its cooperative level set before buffers are used, so this precedes the
  // load.
  ASSERT_EQ(g_directSound->SetCooperativeLevel(battle_test::kSoundWindow, DSSCL_NORMAL), 0);
  WriteAllWaves();
  ASSERT_EQ(LoadSoundEffects(), 1);
  EXPECT_TRUE(Boxes().empty());
  for (int id = 0; id < 25; ++id) EXPECT_EQ(g_soundBuffers[id] != nullptr, id < 24) << "sound " << id;
  // Files named twice get a buffer per id, so both can sound at once.
  for (auto pair : {std::pair<int, int>{3, 6}, {7, 8}, {11, 12}})
    EXPECT_NE(g_soundBuffers[pair.first], g_soundBuffers[pair.second]);

  // Taken by reference so that the slot itself is cleared. Stale pointers in ids 11 to 23 would
  // otherwise look like sounds loaded by the second, failing call.
  for (IDirectSoundBuffer*& buffer : g_soundBuffers) {
    if (buffer) buffer->Release();
    buffer = nullptr;
  }
  std::remove("Wave/swing.wav");
  EXPECT_EQ(LoadSoundEffects(), 0);
  EXPECT_EQ(Boxes().size(), 1u);  // the wave loader's own
  // Ids 0 to 10 come before the first use of swing.wav and keep their buffers; a failed load does
  // not undo them.
  for (int id = 0; id < 24; ++id) EXPECT_EQ(g_soundBuffers[id] != nullptr, id < 11) << "sound " << id;
}

}  // namespace
