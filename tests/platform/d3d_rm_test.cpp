// The Retained-Mode render on the software device: lights found in the tree,
// the viewport's planes, transparency, and user visuals called back inside
// Render.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d3d_test_support.h"
#include "platform/d3drm.h"
#include "platform/test_hooks.h"
#include "rm_internal.h"

namespace {

using namespace d3dtest;

constexpr D3DCOLOR kBackground = 0xFF204080u;

struct RmScene {
  platform::SharedPixels target = MakeTarget(64, 48);
  Ref<IDirect3D2> d3d{platform::d3d::CreateDirect3D()};
  Ref<IDirect3DDevice2> im;
  Ref<IDirect3DRM> rm;
  Ref<IDirect3DRMDevice> device;
  Ref<IDirect3DRMFrame> scene, camera;
  Ref<IDirect3DRMViewport> viewport;
  std::vector<IDirect3DRMObject*> held;  // frames, meshes and lights made by the helpers

  RmScene() {
    platform::hooks::ResetAll();
    platform::d3d::CreateDeviceOnPixels(target, true, &im);
    Direct3DRMCreate(&rm);
    EXPECT_EQ(rm->CreateDeviceFromD3D(d3d, im, &device), D3DRM_OK);
    device->SetQuality(D3DRMRENDER_GOURAUD);
    rm->CreateFrame(nullptr, &scene);
    scene->SetSceneBackground(kBackground);
    rm->CreateFrame(scene, &camera);
    EXPECT_EQ(rm->CreateViewport(device, camera, 0, 0, device->GetWidth(), device->GetHeight(), &viewport),
              D3DRM_OK);
    viewport->SetBack(30.0f);
    viewport->SetFront(1.0f);
  }
  ~RmScene() {
    for (auto it = held.rbegin(); it != held.rend(); ++it) (*it)->Release();
  }
  IDirect3DRMFrame* Frame(IDirect3DRMFrame* parent, float x, float y, float z) {
    IDirect3DRMFrame* f = nullptr;
    rm->CreateFrame(parent, &f);
    f->SetPosition(parent, x, y, z);
    held.push_back(f);
    return f;
  }
  // A square of half-size s facing the camera (or away from it) in one colour.
  void Square(IDirect3DRMFrame* frame, float s, D3DCOLOR color, bool facingCamera = true) {
    IDirect3DRMMeshBuilder* mb = nullptr;
    rm->CreateMeshBuilder(&mb);
    platform::rm::MeshData data;
    data.positions = {{-s, s, 0}, {s, s, 0}, {-s, -s, 0}, {s, -s, 0}};
    data.normals = {{0, 0, facingCamera ? -1.0f : 1.0f}};
    platform::rm::MeshFace a, b;
    a.vertex[0] = 0, a.vertex[1] = 1, a.vertex[2] = 2;
    b.vertex[0] = 2, b.vertex[1] = 1, b.vertex[2] = 3;
    for (auto* f : {&a, &b}) {
      f->normal[0] = f->normal[1] = f->normal[2] = 0;
      f->color = color;
    }
    data.faces = {a, b};
    platform::rm::AsMeshBuilder(mb)->SetMesh(data);
    frame->AddVisual(mb);
    held.push_back(mb);
  }
  // The game's lights: ambient 0.3 on the scene, directional 0.6 from the
  // viewer's side.
  void GameLights() {
    IDirect3DRMLight* ambient = nullptr;
    IDirect3DRMLight* directional = nullptr;
    rm->CreateLightRGB(D3DRMLIGHT_AMBIENT, 0.3f, 0.3f, 0.3f, &ambient);
    scene->AddLight(ambient);
    IDirect3DRMFrame* lightFrame = Frame(camera, 0, 0, 0);
    lightFrame->SetOrientation(camera, 0.2f, 0, 0.8f, 0, 1, 0);
    rm->CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 0.6f, 0.6f, 0.6f, &directional);
    lightFrame->AddLight(directional);
    held.push_back(ambient);
    held.push_back(directional);
  }
  void Frame() {
    viewport->Clear();
    viewport->Render(scene);
  }
  Rgb Centre() const { return At(*target, 32, 24); }
  Rgb Background() const {
    const uint16_t p = platform::raster::PackPixel(target->layout, RGBA_GETRED(kBackground),
                                                   RGBA_GETGREEN(kBackground), RGBA_GETBLUE(kBackground));
    Rgb c{};
    platform::raster::UnpackPixel(target->layout, p, &c.r, &c.g, &c.b);
    return c;
  }
};

TEST(RmRender, ClearsToTheBackgroundAndLightsFacesTurnedToTheLightMore) {
  RmScene s;
  s.GameLights();
  IDirect3DRMFrame* facing = s.Frame(s.scene, -0.6f, 0, 5);
  IDirect3DRMFrame* away = s.Frame(s.scene, 0.6f, 0, 5);
  s.Square(facing, 0.4f, 0xFFFFFFFFu, true);
  s.Square(away, 0.4f, 0xFFFFFFFFu, false);
  s.Frame();
  EXPECT_EQ(At(*s.target, 0, 0), s.Background());
  const Rgb lit = At(*s.target, 32 - 8, 24), unlit = At(*s.target, 32 + 8, 24);
  EXPECT_GT(lit.r, 200u);                      // 0.3 + 0.6 * cos(14 degrees)
  EXPECT_NEAR(static_cast<int>(unlit.r), 77, 8);  // the ambient light alone
}

TEST(RmRender, FrontAndBackPlanesOfTheViewportClip) {
  struct Case {
    float z, back;
    bool drawn;
  };
  for (const Case& c : {Case{0.5f, 30, false}, Case{5, 30, true}, Case{35, 30, false}, Case{35, 500, true}}) {
    SCOPED_TRACE(::testing::Message() << "z " << c.z << " back " << c.back);
    RmScene s;
    s.device->SetQuality(D3DRMRENDER_UNLITFLAT);
    s.viewport->SetBack(c.back);
    s.Square(s.Frame(s.scene, 0, 0, c.z), c.z * 0.2f, 0xFFFF0000u);
    s.Frame();
    EXPECT_EQ(s.Centre() == (Rgb{255, 0, 0}), c.drawn);
  }
}

TEST(RmRender, TransparentFacesBlendOverOpaqueOnesWhenBlendingIsOn) {
  for (bool blended : {true, false}) {
    RmScene s;
    IDirect3DRMDevice2* d2 = nullptr;
    ASSERT_EQ(s.device->QueryInterface(IID_IDirect3DRMDevice2, reinterpret_cast<void**>(&d2)), S_OK);
    d2->SetRenderMode(blended ? D3DRMRENDERMODE_BLENDEDTRANSPARENCY | D3DRMRENDERMODE_SORTEDTRANSPARENCY : 0);
    d2->Release();
    s.device->SetQuality(D3DRMRENDER_UNLITFLAT);
    s.Square(s.Frame(s.scene, 0, 0, 4), 1.0f, 0x80FFFFFFu);  // nearer, half transparent, added first
    s.Square(s.Frame(s.scene, 0, 0, 6), 2.0f, 0xFF0000FFu);  // farther, opaque blue
    s.Frame();
    const Rgb c = s.Centre();
    if (blended) {
      EXPECT_NEAR(static_cast<int>(c.r), 128, 10);
      EXPECT_EQ(c.b, 255u);
    } else {
      EXPECT_EQ(c, (Rgb{255, 255, 255}));
    }
  }
}

// The game's effect strips: each user visual is asked CANSEE then RENDER once
// per Render, after the opaque meshes, in depth-first child order, with its
// frame's world transform on the Immediate-Mode device.
struct Log {
  RmScene* scene;
  std::vector<std::string> calls;
};
struct Tag {
  Log* log;
  std::string name;
  float z;
};
int RecordCall(IDirect3DRMUserVisual*, void* arg, D3DRMUSERVISUALREASON reason, IDirect3DRMDevice* device,
               IDirect3DRMViewport* viewport) {
  auto* tag = static_cast<Tag*>(arg);
  Log& log = *tag->log;
  log.calls.push_back(tag->name + (reason == D3DRMUSERVISUAL_CANSEE ? ":cansee" : ":render"));
  if (reason == D3DRMUSERVISUAL_RENDER) {
    EXPECT_EQ(device, log.scene->device.p);
    EXPECT_EQ(viewport, log.scene->viewport.p);
    D3DMATRIX world{};
    log.scene->im->GetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    EXPECT_FLOAT_EQ(world._43, tag->z) << tag->name;
    EXPECT_EQ(log.scene->Centre().r, 255u) << "the opaque mesh is drawn before " << tag->name;
    IDirect3DViewport* imViewport = nullptr;
    EXPECT_EQ(viewport->GetDirect3DViewport(&imViewport), D3DRM_OK);
    IDirect3DViewport2* v2 = nullptr;
    EXPECT_EQ(imViewport->QueryInterface(IID_IDirect3DViewport2, reinterpret_cast<void**>(&v2)), S_OK);
    imViewport->Release();
    if (tag->name == "c") {
      // A strip as the game draws it: in its frame's place (z 8, in front of
      // the red square at 9), depth-tested, added onto the picture.
      IDirect3DDevice2* im = log.scene->im;
      D3DCLIPSTATUS status{D3DCLIPSTATUS_EXTENTS2, 0, 2048.0f, 0.0f, 2048.0f, 0.0f, 0.0f, 0.0f};
      im->SetCurrentViewport(v2);
      im->SetClipStatus(&status);
      im->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
      im->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
      im->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
      im->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
      im->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
      im->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
      Ref<IDirect3DMaterial2> m;
      log.scene->d3d->CreateMaterial(&m, nullptr);
      D3DMATERIAL data = Emissive(0, 0, 1);
      m->SetMaterial(&data);
      D3DMATERIALHANDLE h = 0;
      m->GetHandle(im, &h);
      im->SetLightState(D3DLIGHTSTATE_MATERIAL, h);
      D3DVERTEX v[4] = {V(-0.4f, 0.4f, 0), V(0.4f, 0.4f, 0), V(-0.4f, -0.4f, 0), V(0.4f, -0.4f, 0)};
      im->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_VERTEX, v, 4, D3DDP_WAIT);
      EXPECT_EQ(im->GetClipStatus(&status), D3D_OK);
      // 0.4 / 8 of the 0.5 half-field: 3.2 of the 32 half-width pixels.
      EXPECT_NEAR(status.minx, 32 - 3.2f, 0.01f);
      EXPECT_NEAR(status.maxx, 32 + 3.2f, 0.01f);
      EXPECT_EQ(log.scene->Centre(), (Rgb{255, 0, 255}));
    }
    v2->Release();
    // Leave states behind that would spoil the meshes of the next render.
    log.scene->im->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    log.scene->im->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    log.scene->im->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    log.scene->im->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    log.scene->im->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  }
  return 1;
}

TEST(RmRender, UserVisualsAreCalledBackAfterTheOpaqueMeshesInDepthFirstOrder) {
  RmScene s;
  s.device->SetQuality(D3DRMRENDER_UNLITFLAT);
  Log log{&s, {}};
  IDirect3DRMFrame* a = s.Frame(s.scene, 0, 0, 7);
  IDirect3DRMFrame* c = s.Frame(a, 0, 0, 1);  // a's child: before a's later sibling b
  IDirect3DRMFrame* b = s.Frame(s.scene, 0, 0, 9);
  Tag ta{&log, "a", 7}, tb{&log, "b", 9}, tc{&log, "c", 8};
  for (auto [frame, tag] : {std::pair{a, &ta}, std::pair{b, &tb}, std::pair{c, &tc}}) {
    IDirect3DRMUserVisual* uv = nullptr;
    ASSERT_EQ(s.rm->CreateUserVisual(&RecordCall, tag, &uv), D3DRM_OK);
    frame->AddVisual(uv);
    uv->Release();
  }
  s.Square(b, 2.0f, 0xFFFF0000u);  // an opaque mesh in the last frame of the walk
  s.Frame();
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a:cansee", "a:render", "c:cansee", "c:render", "b:cansee",
                                                 "b:render"}));
  EXPECT_EQ(s.Centre(), (Rgb{255, 0, 255}));  // the strip c drew
  // The next render draws the mesh opaque and depth-tested again, whatever
  // the visuals left set, and the strip adds onto it once more.
  log.calls.clear();
  s.Frame();
  EXPECT_EQ(log.calls.size(), 6u);
  EXPECT_EQ(s.Centre(), (Rgb{255, 0, 255}));
}

}  // namespace
