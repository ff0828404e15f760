// The once-per-run reset with the best time from "se.dat", and the release of
// every content slot.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "battle/effects/effect_builders.h"
#include "game/program_resets.h"
#include "battle_startup_support.h"
#include "battle/hud/screen_quads.h"
#include "battle/stages/items.h"
#include "battle/world/characters.h"
#include "platform/dsound.h"
#include "platform/test_hooks_sound.h"
#include "shared/battle_images.h"
#include "shared/battle_state.h"
#include "shared/enemies.h"
#include "shared/options.h"
#include "shared/pictures.h"
#include "shared/player.h"
#include "shared/sounds.h"
#include "shared/stages.h"
#include "shared/textures.h"
#include "sound_buffer_support.h"

namespace {

using battle_test::TempWorkDir;
using battle_test::WriteBytes;

// Each case is one state of the file on disk and the best time a reset must leave. A missing file
// and an empty one are separate states, which is why `present` stands beside `bytes`. The partial
// cases show the byte order: the single byte 10 laid over the default 80 EE 36 00 gives 10 EE 36
// 00, or 0x0036EE10, while 10 27 01 keeps only the top 00 and gives 0x00012710.
struct BestTimeCase {
  const char* name;
  bool present;
  std::vector<uint8_t> bytes;
  uint32_t expected;
};

// The default 3,600,000 is 80 EE 36 00 in the file's byte order; a short file
// replaces only the low-order bytes it holds.
const BestTimeCase kBestTimeCases[] = {
    {"missing", false, {}, 3600000u},
    {"ten seconds", true, {0x10, 0x27, 0x00, 0x00}, 10000u},
    {"all four bytes count", true, {0x01, 0x02, 0x03, 0x04}, 0x04030201u},
    {"empty", true, {}, 3600000u},
    {"one byte", true, {0x10}, 0x0036EE10u},
    {"three bytes", true, {0x10, 0x27, 0x01}, 0x00012710u},
    {"longer", true, {0x10, 0x27, 0x00, 0x00, 0xFF, 0xFF, 0xFF}, 10000u},
};

// Runs the whole table through ResetGameGlobals, with hook state, message boxes and working
// directory set up afresh for each case so that none leans on the one before.
TEST(BestTimeFile, ReadOnceAtReset) {
  for (const BestTimeCase& c : kBestTimeCases) {
    SCOPED_TRACE(c.name);
    platform::hooks::ResetAll();
    platform::hooks::ClearMessageBoxes();
    // Has to exist before the write below, since "se.dat" is a relative name and lands in the
    // current working directory.
    TempWorkDir dir;
    if (c.present) WriteBytes("se.dat", c.bytes);
    g_bestTime = 1;  // a value left by an earlier run must not survive
    ResetGameGlobals();
    EXPECT_EQ(g_bestTime, c.expected);
    // A missing, short or overlong file must be accepted silently, with no message box for the
    // player.
    EXPECT_TRUE(platform::hooks::MessageBoxes().empty());
  }
}

// Every global is first given a value different from its start value, so an assignment left out of
// the reset shows up as a failure. When adding a global here, dirty it above the call as well as
// checking it below, or the check may pass without proving anything.
TEST(GameGlobals, OptionsAndBattleValuesBackToTheirStartValues) {
  TempWorkDir dir;
  g_difficulty = 0;
  g_effectDetail = 2;
  g_nearestTextures = 0;
  g_soundOff = 1;
  g_soundUnavailable = 1;
  g_practiceMode = 0;
  g_demoIndex = 2;
  g_fadeState = 0;
  g_hitImpact = 3;
  g_cameraDistance = 1.0f;
  g_playerLoaded = 1;
  g_bestComboHits = 9;
  g_bestComboDamage = 99;
  g_treasureSlots[1].taken = 1;
  g_treasureSlots[1].active = 1;
  g_enemySlots[2].active = 1;
  g_characterRows[3].radius = 0.9f;
  g_characterRows[3].fallTime = 2.0f;
  g_characterRows[3].position = {1.0f, 2.0f, 3.0f};

  ResetGameGlobals();

  EXPECT_EQ(g_difficulty, 2);
  EXPECT_EQ(g_effectDetail, 1);
  EXPECT_EQ(g_nearestTextures, 1);
  EXPECT_EQ(g_soundOff, 0);
  EXPECT_EQ(g_soundUnavailable, 0);
  EXPECT_EQ(g_practiceMode, 1);
  EXPECT_EQ(g_demoIndex, 0);
  EXPECT_EQ(g_fadeState, 1);
  EXPECT_EQ(g_hitImpact, 0);
  EXPECT_EQ(g_cameraDistance, 6.0f);
  EXPECT_EQ(g_playerLoaded, 0);
  EXPECT_EQ(g_bestComboHits, 0);
  EXPECT_EQ(g_bestComboDamage, 0);
  EXPECT_EQ(g_treasureSlots[1].taken, 0);
  EXPECT_EQ(g_treasureSlots[1].active, 0);
  EXPECT_EQ(g_enemySlots[2].active, 0);
  // Only row 3 was changed, but all rows are checked, because the start radius is 0.5 and not
  // zero: a reset that merely cleared the table would fail here.
  for (const CharacterRow& row : g_characterRows) {
    EXPECT_EQ(row.radius, 0.5f);
    EXPECT_EQ(row.fallTime, 0.0f);
    EXPECT_EQ(row.position.x, 0.0f);
    EXPECT_EQ(row.position.y, 0.0f);
    EXPECT_EQ(row.position.z, 0.0f);
  }
}

// Every slot filled with an object of its own kind; each object carries one
// reference of the test besides the slot's, so the count after the release
// tells how often the slot released it.
class ReleaseAllContentTest : public battle_test::DeviceFixture {
 protected:
  // The object is kept as IUnknown because only AddRef and Release are needed to check it,
  // whatever its kind.
  struct Held {
    IUnknown* object;
    ULONG countBefore;  // including the test's reference
  };

  // Adds the test's own reference and records the count AddRef returns. An object with one
  // reference is recorded as 2; the slot's release brings it to 1, and the AddRef of the later
  // check returns 2 again. The test's reference also keeps the object alive, so that it can still
  // be asked after its slot is emptied. A null object fails the test but is not recorded, so later
  // loops need no null check.
  template <class T>
  T* Hold(T* object) {
    EXPECT_NE(object, nullptr);
    if (object) held_.push_back({object, object->AddRef()});
    return object;
  }

  // Made without a parent, so no scene or other frame holds a reference that would blur the count.
  IDirect3DRMFrame* NewFrame() {
    IDirect3DRMFrame* frame = nullptr;
    EXPECT_EQ(g_d3drm->CreateFrame(nullptr, &frame), 0);
    return Hold(frame);
  }
  // The type of the pointer passed in picks the interface that CreateFrame returns, to match slots
  // declared as IDirect3DRMFrame2.
  IDirect3DRMFrame2* NewFrame2() {
    IDirect3DRMFrame2* frame = nullptr;
    EXPECT_EQ(g_d3drm->CreateFrame(nullptr, &frame), 0);
    return Hold(frame);
  }
  IDirect3DRMMeshBuilder* NewMesh() {
    IDirect3DRMMeshBuilder* mesh = nullptr;
    EXPECT_EQ(g_d3drm->CreateMeshBuilder(&mesh), 0);
    return Hold(mesh);
  }
  IDirect3DRMMeshBuilder2* NewMesh2() {
    IDirect3DRMMeshBuilder2* mesh = nullptr;
    EXPECT_EQ(g_d3drm->CreateMeshBuilder(&mesh), 0);
    return Hold(mesh);
  }
  IDirect3DRMAnimationSet* NewAnimSet() {
    IDirect3DRMAnimationSet* set = nullptr;
    EXPECT_EQ(g_d3drm->CreateAnimationSet(&set), 0);
    return Hold(set);
  }
  // A texture surface is only a step to its texture, which is held instead.
  IDirectDrawSurface* NewSurface(DWORD kind = DDSCAPS_OFFSCREENPLAIN) {
    DDSURFACEDESC desc = {};
    // DirectDraw requires dwSize to be filled in, and reads only the fields that dwFlags names.
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = 8;
    desc.dwHeight = 8;
    desc.ddsCaps.dwCaps = kind | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface* surface = nullptr;
    EXPECT_EQ(g_ddraw->CreateSurface(&desc, &surface, nullptr), 0);
    // A texture surface goes back without the test's reference; the caller owns the single one and
    // must release it.
    return kind == DDSCAPS_TEXTURE ? surface : Hold(surface);
  }
  IDirect3DTexture2* NewTexture() {
    IDirectDrawSurface* surface = NewSurface(DDSCAPS_TEXTURE);
    IDirect3DTexture2* texture = nullptr;
    EXPECT_EQ(surface->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&texture)), 0);
    // The texture interface holds its own reference to the underlying object, so the surface
    // pointer can be dropped here. Keeping it would leak a reference that neither a slot nor held_
    // accounts for.
    surface->Release();
    return Hold(texture);
  }
  IDirect3DMaterial2* NewMaterial() {
    IDirect3DMaterial2* material = nullptr;
    EXPECT_EQ(g_d3d->CreateMaterial(&material, nullptr), 0);
    return Hold(material);
  }
  IDirectSoundBuffer* NewSoundBuffer(DWORD flags) {
    return Hold(game_test::NewQuietSoundBuffer(g_directSound, flags));
  }

  // Needs the DirectDraw and Direct3D objects of the fixture. It uses ASSERT, which only returns
  // from this function, so the caller goes on even after a fatal failure here.
  void FillEverySlot() {
    ASSERT_EQ(DirectSoundCreate(nullptr, &g_directSound, nullptr), 0);
    Hold(g_directSound);
    // DirectSound wants a cooperative level before its buffers are played, so this comes ahead of
    // the loop below.
    ASSERT_EQ(g_directSound->SetCooperativeLevel(battle_test::kSoundWindow, DSSCL_NORMAL), 0);
    g_primarySoundBuffer = NewSoundBuffer(DSBCAPS_PRIMARYBUFFER);
    for (IDirectSoundBuffer*& buffer : g_soundBuffers) {
      buffer = NewSoundBuffer(0);
      // Looping keeps each buffer playing until the release has to stop it; a sound played once
      // could end by itself.
      buffer->Play(0, 0, DSBPLAY_LOOPING);
    }
    for (PictureSlot& picture : g_pictureSlots) {
      picture.surface = NewSurface();
      // GPTR gives fixed, zeroed memory whose handle equals its pointer, so the same value can be
      // passed to GlobalFree. Memory has no reference count, so the address is noted to check the
      // freeing later.
      picture.pixels = static_cast<uint16_t*>(GlobalAlloc(GPTR, 64));
      pixelCopies_.push_back(picture.pixels);
    }
    for (BattleImage& image : g_battleImages) image.surface = NewSurface();
    for (CharacterRow& row : g_characterRows) row.groundMesh = NewMesh2();
    g_minimapFrame = NewFrame();
    g_minimapMesh = NewMesh();
    g_cameraGroundMesh = NewMesh2();
    for (int k = 0; k < 3; ++k) {
      g_exitArrowFrames[k] = NewFrame();
      g_exitArrowMeshes[k] = NewMesh();
    }
    for (TreasureSlot& treasure : g_treasureSlots) {
      treasure.frame = NewFrame2();
      treasure.mesh = NewMesh2();
    }
    g_playerAnimSet = NewAnimSet();
    g_playerModelFrame = NewFrame();
    g_leftHandFrame = NewFrame();
    g_rightHandFrame = NewFrame();
    g_leftSwordTip = NewFrame();
    g_rightSwordTip = NewFrame();
    for (int k = 0; k < 10; ++k) {
      g_rightTrailFrames[k] = NewFrame();
      g_leftTrailFrames[k] = NewFrame();
      g_rightTrailMeshes[k] = NewMesh();
      g_leftTrailMeshes[k] = NewMesh();
    }
    g_twoPlayerMarkerFrame = NewFrame();
    g_twoPlayerMarkerMesh = NewMesh();
    for (EnemySlot& enemy : g_enemySlots) {
      // These slots hold references beyond the main frame: the animation set and every attack
      // point must be released too.
      enemy.animSet = NewAnimSet();
      enemy.frame = NewFrame2();
      for (IDirect3DRMFrame2*& point : enemy.attackPoints) point = NewFrame2();
    }
    for (TextureSlot& slot : g_effectTextures) slot.texture = NewTexture();
    for (ScreenQuad& quad : g_screenQuads) quad.material = NewMaterial();
  }

  // Gives back the test's references before the base fixture takes down its own state.
  void TearDown() override {
    for (Held& h : held_) h.object->Release();
    held_.clear();
    DeviceFixture::TearDown();
  }

  std::vector<Held> held_;
  std::vector<uint16_t*> pixelCopies_;
};

// Direct3D Retained Mode calls this as an object is destroyed; `counter` is the int registered
// along with the callback.
void CountDeath(IDirect3DRMObject*, void* counter) { ++*static_cast<int*>(counter); }

TEST_F(ReleaseAllContentTest, ReleasesEachObjectOnceAndEmptiesEverySlot) {
  FillEverySlot();
  ASSERT_EQ(CreateEffects(), 1);
  // The part frames die with the release (their roots stay in the scene).
  int partFramesDied = 0;
  int parts = 0;
  std::vector<IDirect3DRMFrame*> roots;
  for (EffectRecord& record : g_effects) {
    if (!record.frame) continue;
    roots.push_back(Hold(record.frame));
    for (int i = 0; i < record.partCount; ++i) {
      // Part frames are watched by callback and not held, because a reference of the test would
      // keep them alive and the callback would never run.
      ASSERT_EQ(record.parts[i].frame->AddDestroyCallback(CountDeath, &partFramesDied), 0);
      Hold(record.parts[i].material);
      ++parts;
    }
  }
  // Pins the totals so that the loops above cannot pass by finding nothing; 237 is also the number
  // of deaths expected below.
  ASSERT_EQ(roots.size(), 29u);
  ASSERT_EQ(parts, 237);
  // Drops what filling the slots logged, leaving only the events of the release.
  platform::hooks::ClearSoundLog();
  std::vector<int> playing;
  // The ids are taken now because the slots will be null after the release.
  for (IDirectSoundBuffer* buffer : g_soundBuffers) playing.push_back(platform::hooks::SoundBufferId(buffer));

  // Called twice on purpose: the second call meets empty slots and must do nothing. Another
  // release would lower a held count, and another stop would lengthen the sound log.
  ReleaseAllContent();
  ReleaseAllContent();

  EXPECT_EQ(partFramesDied, 237);
  for (const Held& h : held_) {
    // One reference fewer than before: the slot's, released once.
    EXPECT_EQ(h.object->AddRef(), h.countBefore);
    // Undoes the probing AddRef, so that TearDown's single Release per entry still balances.
    h.object->Release();
  }
  // Every buffer was stopped before its release, in slot order.
  std::vector<int> stopped;
  for (const auto& event : platform::hooks::SoundLog())
    if (event.action == platform::hooks::SoundAction::Stop) stopped.push_back(event.buffer);
  EXPECT_EQ(stopped, playing);

  for (const PictureSlot& picture : g_pictureSlots) {
    EXPECT_EQ(picture.surface, nullptr);
    EXPECT_EQ(picture.pixels, nullptr);
  }
  // GlobalFree hands back a block that is no longer live.
  for (uint16_t* block : pixelCopies_) EXPECT_EQ(GlobalFree(block), static_cast<HGLOBAL>(block));
  for (const IDirectSoundBuffer* buffer : g_soundBuffers) EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(g_primarySoundBuffer, nullptr);
  EXPECT_EQ(g_directSound, nullptr);
  for (const BattleImage& image : g_battleImages) EXPECT_EQ(image.surface, nullptr);
  for (const CharacterRow& row : g_characterRows) EXPECT_EQ(row.groundMesh, nullptr);
  EXPECT_EQ(g_minimapFrame, nullptr);
  EXPECT_EQ(g_minimapMesh, nullptr);
  EXPECT_EQ(g_cameraGroundMesh, nullptr);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(g_exitArrowFrames[k], nullptr);
    EXPECT_EQ(g_exitArrowMeshes[k], nullptr);
  }
  for (const TreasureSlot& treasure : g_treasureSlots) {
    EXPECT_EQ(treasure.frame, nullptr);
    EXPECT_EQ(treasure.mesh, nullptr);
  }
  EXPECT_EQ(g_playerAnimSet, nullptr);
  EXPECT_EQ(g_playerModelFrame, nullptr);
  EXPECT_EQ(g_leftHandFrame, nullptr);
  EXPECT_EQ(g_rightHandFrame, nullptr);
  EXPECT_EQ(g_leftSwordTip, nullptr);
  EXPECT_EQ(g_rightSwordTip, nullptr);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(g_rightTrailFrames[k], nullptr);
    EXPECT_EQ(g_leftTrailFrames[k], nullptr);
    EXPECT_EQ(g_rightTrailMeshes[k], nullptr);
    EXPECT_EQ(g_leftTrailMeshes[k], nullptr);
  }
  EXPECT_EQ(g_twoPlayerMarkerFrame, nullptr);
  EXPECT_EQ(g_twoPlayerMarkerMesh, nullptr);
  for (const EnemySlot& enemy : g_enemySlots) {
    EXPECT_EQ(enemy.animSet, nullptr);
    EXPECT_EQ(enemy.frame, nullptr);
    for (const IDirect3DRMFrame2* point : enemy.attackPoints) EXPECT_EQ(point, nullptr);
  }
  for (const TextureSlot& slot : g_effectTextures) EXPECT_EQ(slot.texture, nullptr);
  for (const ScreenQuad& quad : g_screenQuads) EXPECT_EQ(quad.material, nullptr);
  // The count must return to zero together with the null array, or a loop over the parts would run
  // through a null pointer.
  for (const EffectRecord& record : g_effects) {
    EXPECT_EQ(record.frame, nullptr);
    EXPECT_EQ(record.parts, nullptr);
    EXPECT_EQ(record.partCount, 0);
  }
}

}  // namespace
