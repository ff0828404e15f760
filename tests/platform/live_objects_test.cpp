// The live object count: every object the platform hands out counts, under
// the interface it was made as, from its creation to its last Release, and
// objects that others hold stay counted until their holder lets them go.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "d3d_test_support.h"
#include "ddraw_fixture.h"
#include "game/sound_buffer_support.h"
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "platform/dsound.h"
#include "platform/test_hooks_objects.h"

namespace {

namespace hooks = platform::hooks;
using d3dtest::Ref;

// A kind missing from the snapshot reads as 0, so a kind that has no objects yet and a misspelled
// one look alike here. The callers expect a rise of one, which a misspelled kind would fail.
long Live(const std::string& kind) {
  const auto counts = hooks::LiveObjectCounts();
  const auto it = counts.find(kind);
  return it == counts.end() ? 0 : it->second;
}

// The display of the DirectDraw fixture, with Direct3D, Retained Mode and
// DirectSound beside it to make objects from.
class LiveObjects : public ddtest::Display {
 protected:
  // The base class goes first because ddraw comes from it. A failed ASSERT leaves only this
  // function, with the later pointers still null, which TearDown allows for.
  void SetUp() override {
    ddtest::Display::SetUp();
    ASSERT_EQ(ddraw->QueryInterface(IID_IDirect3D2, reinterpret_cast<void**>(&d3d)), DD_OK);
    IDirect3DRM* rm1 = nullptr;
    ASSERT_EQ(Direct3DRMCreate(&rm1), D3DRM_OK);
    ASSERT_EQ(rm1->QueryInterface(IID_IDirect3DRM2, reinterpret_cast<void**>(&rm)), D3DRM_OK);
    // QueryInterface added a reference of its own for rm. Keeping this first one too would leave
    // the object alive after TearDown, which releases rm once.
    rm1->Release();
    ASSERT_EQ(DirectSoundCreate(nullptr, &sound, nullptr), DS_OK);
    ASSERT_EQ(sound->SetCooperativeLevel(ddtest::FakeWindow(), DSSCL_PRIORITY), DS_OK);
  }
  void TearDown() override {
    // These go before the base class takes down the DirectDraw display that d3d was obtained from.
    for (IUnknown* o : {static_cast<IUnknown*>(sound), static_cast<IUnknown*>(rm), static_cast<IUnknown*>(d3d)})
      if (o) o->Release();
    ddtest::Display::TearDown();
  }

  // The fixture owns one reference through each of these pointers, from SetUp to TearDown.
  IDirect3D2* d3d = nullptr;
  IDirect3DRM2* rm = nullptr;
  IDirectSound* sound = nullptr;
};

// Each row makes one object and compares the counts with those taken just before it, so what the
// fixture and the set-up below already hold does not matter.
TEST_F(LiveObjects, EachKindCountsFromCreationToItsLastRelease) {
  Ref<IDirectDrawSurface> textureSurface(Make(16, 16, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY));
  Ref<IDirect3DRMFrame> parent;
  ASSERT_EQ(rm->CreateFrame(nullptr, &parent), D3DRM_OK);
  Ref<IDirect3DRMFrame> child;
  // This child gives the parent something to list for the children row, and is the frame the
  // viewport row is made with.
  ASSERT_EQ(rm->CreateFrame(parent, &child), D3DRM_OK);

  Ref<IDirect3DDevice2> device;
  ASSERT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, backBuffer, &device), D3D_OK);
  Ref<IDirect3DRMDevice2> rmDevice;
  ASSERT_EQ(rm->CreateDeviceFromD3D(d3d, device, &rmDevice), D3DRM_OK);

  struct Case {
    const char* name;
    // Keys into the live counts, which can differ from the pointer type that make returns: the
    // frame row gets an IDirect3DRMFrame but counts as IDirect3DRMFrame2.
    std::vector<const char*> kinds;  // one object of each
    // Hands one reference to the loop. The makers check with EXPECT because a fatal ASSERT cannot
    // be used in a function that returns a value; a null result ends the test in the loop.
    std::function<IUnknown*()> make;
  };
  const std::vector<Case> cases = {
      {"an off-screen surface", {"IDirectDrawSurface"}, [&] { return Make(8, 8); }},
      {"a texture answered by a texture surface", {"IDirect3DTexture2"},
       [&] {
         IDirect3DTexture2* t = nullptr;
         EXPECT_EQ(textureSurface->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&t)), DD_OK);
         return t;
       }},
      {"a Direct3D object answered by DirectDraw", {"IDirect3D2"},
       [&] {
         IDirect3D2* other = nullptr;
         EXPECT_EQ(ddraw->QueryInterface(IID_IDirect3D2, reinterpret_cast<void**>(&other)), DD_OK);
         return other;
       }},
      {"a material", {"IDirect3DMaterial2"},
       [&] {
         IDirect3DMaterial2* m = nullptr;
         EXPECT_EQ(d3d->CreateMaterial(&m, nullptr), D3D_OK);
         return m;
       }},
      {"a device on the back buffer", {"IDirect3DDevice2"},
       [&] {
         IDirect3DDevice2* d = nullptr;
         EXPECT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, backBuffer, &d), D3D_OK);
         return d;
       }},
      {"a Retained-Mode device on it", {"IDirect3DRMDevice2"},
       [&] {
         IDirect3DRMDevice2* d = nullptr;
         EXPECT_EQ(rm->CreateDeviceFromD3D(d3d, device, &d), D3DRM_OK);
         return d;
       }},
      {"a Retained-Mode viewport, with the viewport it draws through", {"IDirect3DRMViewport", "IDirect3DViewport2"},
       [&] {
         IDirect3DRMViewport* v = nullptr;
         // One call makes two counted objects, so the total must rise by 2 and fall by 2 again at
         // the single last Release.
         EXPECT_EQ(rm->CreateViewport(rmDevice, child, 0, 0, 64, 48, &v), D3DRM_OK);
         return v;
       }},
      {"a frame", {"IDirect3DRMFrame2"},
       [&] {
         IDirect3DRMFrame* f = nullptr;
         EXPECT_EQ(rm->CreateFrame(nullptr, &f), D3DRM_OK);
         return f;
       }},
      {"a frame's children", {"IDirect3DRMFrameArray"},
       [&] {
         IDirect3DRMFrameArray* a = nullptr;
         EXPECT_EQ(parent->GetChildren(&a), D3DRM_OK);
         return a;
       }},
      {"a mesh builder", {"IDirect3DRMMeshBuilder2"},
       [&] {
         IDirect3DRMMeshBuilder2* b = nullptr;
         EXPECT_EQ(rm->CreateMeshBuilder(&b), D3DRM_OK);
         return b;
       }},
      {"a light", {"IDirect3DRMLight"},
       [&] {
         IDirect3DRMLight* l = nullptr;
         EXPECT_EQ(rm->CreateLightRGB(D3DRMLIGHT_AMBIENT, 1, 1, 1, &l), D3DRM_OK);
         return l;
       }},
      {"an animation set", {"IDirect3DRMAnimationSet"},
       [&] {
         IDirect3DRMAnimationSet* a = nullptr;
         EXPECT_EQ(rm->CreateAnimationSet(&a), D3DRM_OK);
         return a;
       }},
      {"a sound buffer", {"IDirectSoundBuffer"}, [&] { return game_test::NewQuietSoundBuffer(sound); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for every row, before its object exists.
    const long total = hooks::LiveObjectCount();
    const long made = static_cast<long>(c.kinds.size());
    std::vector<long> ofKind;
    for (const char* kind : c.kinds) ofKind.push_back(Live(kind));
    IUnknown* object = c.make();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(hooks::LiveObjectCount(), total + made);
    // The total alone would miss an object counted under the wrong name, and the listed kinds
    // alone would miss an extra object of some other kind.
    for (size_t k = 0; k < c.kinds.size(); ++k) EXPECT_EQ(Live(c.kinds[k]), ofKind[k] + 1) << c.kinds[k];
    // The references go from 1 to 2 and back to 1, which must leave the object counted.
    object->AddRef();
    object->Release();
    EXPECT_EQ(hooks::LiveObjectCount(), total + made) << "a Release that is not the last";
    // Release returns the references left, so 0 shows that make handed over the only one.
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(hooks::LiveObjectCount(), total);
    for (size_t k = 0; k < c.kinds.size(); ++k) EXPECT_EQ(Live(c.kinds[k]), ofKind[k]) << c.kinds[k];
  }
}

// A child frame and a visual whose pointers the caller let go live on in
// their frame; letting go of the frame takes all three.
TEST_F(LiveObjects, ObjectsHeldByAFrameGoWithIt) {
  const long before = hooks::LiveObjectCount();
  IDirect3DRMFrame* frame = nullptr;
  ASSERT_EQ(rm->CreateFrame(nullptr, &frame), D3DRM_OK);
  IDirect3DRMFrame* child = nullptr;
  ASSERT_EQ(rm->CreateFrame(frame, &child), D3DRM_OK);
  IDirect3DRMMeshBuilder* mesh = nullptr;
  ASSERT_EQ(rm->CreateMeshBuilder(&mesh), D3DRM_OK);
  ASSERT_EQ(child->AddVisual(mesh), D3DRM_OK);
  // From here the mesh lives only through child, and after the next line child lives only through
  // frame.
  mesh->Release();
  child->Release();
  // The three are frame, child and mesh. A holder that took no reference of its own would already
  // have lost its object here.
  EXPECT_EQ(hooks::LiveObjectCount(), before + 3);
  frame->Release();
  EXPECT_EQ(hooks::LiveObjectCount(), before);
}

}  // namespace
