// One battle-like frame at 640x480 with depth: a textured 16x16 ground that
// fills the screen, five lit characters, thirty additive effect strips and
// eight screen quads, drawn the way the game and its Retained-Mode render do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_pixels.h"
#include "bmp_file.h"
#include "d3d_internal.h"
#include "pixel_store.h"
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "rm_internal.h"

namespace {

using platform::d3d::MeshDraw;
using platform::d3d::MeshVertex;

// The one frame size shared by the render target, both viewports and the plain memset benchmark,
// so that their figures can be compared.
constexpr int kWidth = 640, kHeight = 480;

using bench::MakePixels;

// A texture with a pattern, so that every texel fetch does real work.
platform::SharedPixels MakeTexture(int size, unsigned seed) {
  auto t = MakePixels(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Squares of 8 by 8 texels: x = 7 and x = 8 on the same row fall in different squares.
      const unsigned check = ((x / 8) + (y / 8)) & 1;
      const unsigned r = (check ? 200 : 90) ^ (seed * 37 & 63), g = (x * 255 / size), b = (y * 255 / size) ^ seed;
      // Packs 5-6-5 by dropping low bits. Red 231 (0xe7) keeps 0xe0 and lands as 0xe000.
      t->Row(y)[x] = static_cast<uint16_t>(((r & 0xf8) << 8) | ((g & 0xfc) << 3) | ((b & 0xff) >> 3));
    }
  return t;
}

// The offset sits in the fourth row because vectors are multiplied from the left as rows.
// RetainedScene::Frame reads the same three cells back as a frame position.
D3DMATRIX Translation(float x, float y, float z) {
  D3DMATRIX m = platform::d3d::IdentityMatrix();
  m._41 = x;
  m._42 = y;
  m._43 = z;
  return m;
}

struct Scene {
  // As a member the target outlives the destructor body, so the device drawing on it is released
  // before the pixels go.
  platform::SharedPixels target = MakePixels(kWidth, kHeight);
  IDirect3D2* d3d = nullptr;
  IDirect3DDevice2* device = nullptr;
  IDirect3DViewport2* viewport = nullptr;
  // Runs parallel to strips and stripWorlds: entry i of each belongs to strip i, so the three must
  // keep the same length.
  std::vector<IDirect3DMaterial2*> stripMaterials;
  std::vector<IDirect3DTexture2*> textures;
  // Handles of textures[0] and textures[1]. They are only numbers, so the vector above has to keep
  // the textures alive while they are in use.
  D3DTEXTUREHANDLE effectTexture = 0, quadTexture = 0;

  std::vector<MeshVertex> groundVertices;
  std::vector<uint32_t> groundIndices;
  platform::SharedPixels groundTexture = MakeTexture(128, 3);
  std::vector<MeshVertex> bodyVertices;
  std::vector<uint32_t> bodyIndices;
  platform::d3d::SceneLights lights;
  D3DMATRIX view{}, projection{};

  std::vector<std::vector<D3DVERTEX>> strips;
  std::vector<D3DMATRIX> stripWorlds;
  std::vector<std::vector<D3DTLVERTEX>> quads;

  Scene() {
    d3d = platform::d3d::CreateDirect3D();
    platform::d3d::CreateDeviceOnPixels(target, true, &device);
    platform::d3d::CreateViewport(&viewport);
    platform::d3d::SetViewportRect(viewport, 0, 0, kWidth, kHeight);
    device->SetCurrentViewport(viewport);

    // Camera 4 above the ground, looking 40 degrees down; 4:3 field.
    const float pitch = 40.0f * 3.14159265f / 180.0f;
    const float s = std::sin(pitch), c = std::cos(pitch);
    // The axes are of unit length and at right angles: up dot fwd is -c*s + s*c = 0. The inverse
    // used for the view below relies on that.
    const D3DVECTOR eye{0, 4, 0}, right{1, 0, 0}, up{0, c, s}, fwd{0, -s, c};
    view = platform::d3d::IdentityMatrix();
    // The camera axes go in as columns, which transposes the rotation and so inverts it.
    view._11 = right.x, view._12 = up.x, view._13 = fwd.x;
    view._21 = right.y, view._22 = up.y, view._23 = fwd.y;
    view._31 = right.z, view._32 = up.z, view._33 = fwd.z;
    // The last row is minus the eye measured along each axis. For a height of 4 and 40 degrees,
    // _42 is about -3.06 and _43 about 2.57, so the world origin lies 2.57 in front of the camera
    // and 3.06 below its axis.
    view._41 = -(eye.x * right.x + eye.y * right.y + eye.z * right.z);
    view._42 = -(eye.x * up.x + eye.y * up.y + eye.z * up.z);
    view._43 = -(eye.x * fwd.x + eye.y * fwd.y + eye.z * fwd.z);
    // Near 1, far 30. The half height 0.375 is 0.5 * 480 / 640, which keeps pixels square.
    // RetainedScene sets the same near, far and field on its own viewport.
    projection = platform::d3d::PerspectiveMatrix(1.0f, 30.0f, 0.5f, 0.375f);
    device->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);
    device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);

    // Ground: 16 x 16 cells, two triangles each, texture repeating.
    const int n = 16;
    // 17 x 17 vertices for 16 x 16 cells, with x from -12 to 12 and z from -2 to 18. The texture
    // coordinates run from 0 to 4, so the texture repeats four times each way.
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i)
        groundVertices.push_back(MeshVertex{{-12.0f + 24.0f * i / n, 0, -2.0f + 20.0f * j / n},
                                            {0, 1, 0},
                                            static_cast<float>(i) / 4,
                                            static_cast<float>(j) / 4});
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        // Near-left, near-right, far-left and far-right corner of the cell. The first cell gives
        // 0, 1, 17 and 18, hence triangles 17-18-0 and 0-18-1, both clockwise seen from above.
        const uint32_t a = j * (n + 1) + i, b = a + 1, d = a + (n + 1), e = d + 1;
        groundIndices.insert(groundIndices.end(), {d, e, a, a, e, b});
      }

    // A character: a squashed sphere of 15 x 10 quads = 300 triangles.
    const int seg = 15, rings = 10;
    // The column k = seg repeats k = 0 so that a row can be indexed without wrapping: 11 x 16 =
    // 176 vertices. The points of a pole row practically coincide, so 30 of the 300 triangles have
    // next to no area.
    for (int r = 0; r <= rings; ++r)
      for (int k = 0; k <= seg; ++k) {
        const float th = 3.14159265f * r / rings, ph = 2 * 3.14159265f * k / seg;
        const D3DVECTOR nrm{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
        // The centre is at 0.9 with a half height of 0.9, so the body stands on y = 0 and reaches
        // 1.8. The normal is the direction on the unit sphere and already has length one.
        bodyVertices.push_back(MeshVertex{{0.5f * nrm.x, 0.9f + 0.9f * nrm.y, 0.5f * nrm.z}, nrm, 0, 0});
      }
    for (int r = 0; r < rings; ++r)
      for (int k = 0; k < seg; ++k) {
        const uint32_t a = r * (seg + 1) + k, b = a + 1, d = a + (seg + 1), e = d + 1;
        // Clockwise seen from outside, the same winding as the ground.
        bodyIndices.insert(bodyIndices.end(), {a, b, d, d, b, e});
      }

    // RetainedScene builds its lights from the same numbers. Change both together, or the two
    // benchmarks no longer light the same picture.
    lights.ambient = {0.3f, 0.3f, 0.3f, 1};
    lights.directional.push_back({{0.2f, -0.5f, 0.8f}, {0.6f, 0.6f, 0.6f, 1}});

    // Effect textures and strip materials.
    for (unsigned t = 0; t < 2; ++t) {
      IDirect3DTexture2* tex = nullptr;
      platform::d3d::CreateTextureFromPixels(MakeTexture(64, 7 + t), &tex);
      textures.push_back(tex);
    }
    textures[0]->GetHandle(device, &effectTexture);
    textures[1]->GetHandle(device, &quadTexture);
    for (int i = 0; i < 30; ++i) {
      IDirect3DMaterial2* m = nullptr;
      d3d->CreateMaterial(&m, nullptr);
      D3DMATERIAL data{};
      data.dwSize = sizeof data;
      // The strip vertices have zero normals and the other colours here stay zero, so the emissive
      // colour alone gives a strip its tint, whatever the lights are.
      data.emissive = {0.8f, 0.8f, 1.0f, 0};
      m->SetMaterial(&data);
      stripMaterials.push_back(m);
    }
    // Thirty strips of 4 to 26 vertices: upright ribbons 0.8 wide around the fighters.
    for (int i = 0; i < 30; ++i) {
      // Even for each i, so the vertices always pair up: i = 0 gives 4, i = 11 gives 26, and i =
      // 12 starts again at 4.
      const int count = 4 + (i * 2) % 24;
      std::vector<D3DVERTEX> v;
      for (int k = 0; k < count; ++k) {
        // The integer k / 2 gives both vertices of a pair the same t. With 4 vertices t is 0, 0,
        // 1, 1; with 26 it climbs in twelfths. Even k is the top edge and odd k the bottom, the
        // zigzag order a triangle strip needs.
        const float t = static_cast<float>(k / 2) / std::max(1, count / 2 - 1);
        v.push_back(D3DVERTEX{-0.4f + 0.8f * t, (k % 2) ? 0.0f : 0.9f, 0.2f * std::sin(t * 3.0f), 0, 0, 0, t * 2.0f,
                              (k % 2) ? 1.0f : 0.0f});
      }
      strips.push_back(v);
      // Five rows of six: strip 0 stands at (-3.75, 3.5) in x and z, strip 29 at (3.75, 7.5).
      stripWorlds.push_back(Translation(-3.75f + (i % 6) * 1.5f, 0.2f, 3.5f + (i / 6) * 1.0f));
    }
    // Eight HUD quads of 56 x 56 pixels.
    for (int q = 0; q < 8; ++q) {
      const float x = 16.0f + 64.0f * q, y = 16.0f;
      // Already in screen pixels with a reciprocal w of 1, so no transform applies. The corners go
      // top-left, top-right, bottom-left, bottom-right to form a two-triangle strip. The last quad
      // spans x from 464 to 520.
      quads.push_back({{x, y, 0.9f, 1, 0xffffffff, 0, 0, 0},
                       {x + 56, y, 0.9f, 1, 0xffffffff, 0, 1, 0},
                       {x, y + 56, 0.9f, 1, 0xffffffff, 0, 0, 1},
                       {x + 56, y + 56, 0.9f, 1, 0xffffffff, 0, 1, 1}});
    }
  }

  // Releases what was made with the device first, then the viewport, the device and the interface
  // they came from.
  ~Scene() {
    for (auto* m : stripMaterials) m->Release();
    for (auto* t : textures) t->Release();
    viewport->Release();
    device->Release();
    d3d->Release();
  }

  // The order matters. The solid meshes go first and fill the depth buffer, the strips are then
  // tested against it without writing to it, and the screen quads go last with the depth test off,
  // over everything.
  void Frame() {
    platform::d3d::ClearDevice(device, nullptr, RGB_MAKE(0, 0, 0), true, true);

    MeshDraw ground;
    ground.vertices = groundVertices.data();
    ground.vertexCount = groundVertices.size();
    ground.indices = groundIndices.data();
    ground.indexCount = groundIndices.size();
    ground.texture = groundTexture;
    platform::d3d::DrawMesh(device, platform::d3d::IdentityMatrix(), lights, ground);

    // One description serves all five characters; only the colour and the world matrix change
    // between draws. No texture is set, so the colour is all that tells them apart.
    MeshDraw body;
    body.vertices = bodyVertices.data();
    body.vertexCount = bodyVertices.size();
    body.indices = bodyIndices.data();
    body.indexCount = bodyIndices.size();
    const D3DCOLORVALUE colours[5] = {{0.9f, 0.8f, 0.6f, 1}, {0.4f, 0.9f, 0.4f, 1}, {0.9f, 0.3f, 0.3f, 1},
                                      {0.4f, 0.5f, 1.0f, 1}, {0.8f, 0.4f, 0.9f, 1}};
    for (int k = 0; k < 5; ++k) {
      body.color = colours[k];
      platform::d3d::DrawMesh(device, Translation(-3.0f + 1.5f * k, 0, 5.0f + (k % 2) * 1.5f), lights, body);
    }

    // The effect strips, with the game's per-strip calls.
    for (size_t i = 0; i < strips.size(); ++i) {
      // The extents start inside out, minimum 2048 and maximum 0, so the first point compared
      // replaces both. The result read back after the draw is not used here; the calls are made
      // for their share of the cost.
      D3DCLIPSTATUS status{D3DCLIPSTATUS_EXTENTS2, 0, 2048.0f, 0.0f, 2048.0f, 0.0f, 0.0f, 0.0f};
      device->SetCurrentViewport(viewport);
      device->SetClipStatus(&status);
      device->SetTransform(D3DTRANSFORMSTATE_WORLD, &stripWorlds[i]);
      // Needed for each strip, because the end of the loop body turns the depth test off again.
      device->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
      // Strips do not write depth, so one strip never hides another behind it.
      device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
      device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
      // One plus one adds the strip's colour to what is on screen. Black texels change nothing,
      // and overlapping strips brighten each other.
      device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
      device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
      device->SetRenderState(D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1);
      device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, 0);
      // Ribbons are flat sheets, so they are drawn whichever side faces the camera.
      device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
      device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, effectTexture);
      D3DMATERIALHANDLE h = 0;
      stripMaterials[i]->GetHandle(device, &h);
      device->SetLightState(D3DLIGHTSTATE_MATERIAL, h);
      device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_VERTEX, strips[i].data(), static_cast<DWORD>(strips[i].size()),
                            D3DDP_WAIT);
      device->GetClipStatus(&status);
      device->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    }

    // The HUD's screen quads.
    device->BeginScene();
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, quadTexture);
    for (auto& q : quads) device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_TLVERTEX, q.data(), 4, D3DDP_WAIT);
    device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, 0);
    device->EndScene();
  }
};

// The same frame the way the game draws it: a Retained-Mode tree rendered
// through the viewport, the strips as user visuals that draw themselves with
// the Immediate-Mode device inside Render, then the screen quads.
struct RetainedScene {
  // Declared first, so it is built before the constructor body wraps its device and destroyed
  // after the destructor body has released the Retained-Mode objects that use it.
  Scene im;  // device, textures, materials, strips and quads
  IDirect3DRM* rm = nullptr;
  IDirect3DRMDevice* device = nullptr;
  IDirect3DRMFrame* scene = nullptr;
  IDirect3DRMFrame* camera = nullptr;
  IDirect3DRMViewport* viewport = nullptr;
  // Owns one reference to each child frame, mesh builder and light, given up in reverse order by
  // the destructor. The pointers Frame and Mesh return are borrowed from here.
  std::vector<IUnknown*> held;

  // The argument handed to DrawStrip. It keeps a raw pointer to the owner, so a RetainedScene must
  // not be copied or moved once built.
  struct Strip {
    RetainedScene* owner;
    size_t index;
  };
  std::vector<Strip> stripArgs;

  // Called back from within viewport->Render. Sets no world matrix, unlike the loop in
  // Scene::Frame: the strip's place comes from the frame that holds the visual.
  static int DrawStrip(IDirect3DRMUserVisual*, void* arg, D3DRMUSERVISUALREASON reason, IDirect3DRMDevice*,
                       IDirect3DRMViewport* viewport) {
    // Answering 1 to the visibility question lets the render call follow. Reasons other than these
    // two are declined with 0.
    if (reason == D3DRMUSERVISUAL_CANSEE) return 1;
    if (reason != D3DRMUSERVISUAL_RENDER) return 0;
    auto* strip = static_cast<Strip*>(arg);
    Scene& sc = strip->owner->im;
    IDirect3DDevice2* dev = sc.device;
    D3DCLIPSTATUS status{D3DCLIPSTATUS_EXTENTS2, 0, 2048.0f, 0.0f, 2048.0f, 0.0f, 0.0f, 0.0f};
    IDirect3DViewport* v1 = nullptr;
    IDirect3DViewport2* v2 = nullptr;
    viewport->GetDirect3DViewport(&v1);
    // QueryInterface takes a reference of its own, so v1 can be released at once, while v2 is held
    // until the strip is drawn.
    v1->QueryInterface(IID_IDirect3DViewport2, reinterpret_cast<void**>(&v2));
    v1->Release();
    dev->SetCurrentViewport(v2);
    dev->SetClipStatus(&status);
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    dev->SetRenderState(D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1);
    dev->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, sc.effectTexture);
    D3DMATERIALHANDLE h = 0;
    sc.stripMaterials[strip->index]->GetHandle(dev, &h);
    dev->SetLightState(D3DLIGHTSTATE_MATERIAL, h);
    auto& v = sc.strips[strip->index];
    dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_VERTEX, v.data(), static_cast<DWORD>(v.size()), D3DDP_WAIT);
    dev->GetClipStatus(&status);
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    v2->Release();
    return 1;
  }

  // Takes only the translation from the matrix; any rotation in it is ignored, which is why the
  // light's frame is turned separately.
  IDirect3DRMFrame* Frame(IDirect3DRMFrame* parent, const D3DMATRIX& place) {
    IDirect3DRMFrame* f = nullptr;
    rm->CreateFrame(parent, &f);
    f->SetPosition(parent, place._41, place._42, place._43);
    held.push_back(f);
    return f;
  }
  // Turns the Immediate-Mode arrays into a mesh builder, so both benchmarks draw the same
  // triangles. An empty texture pointer gives an untextured mesh.
  IDirect3DRMMeshBuilder* Mesh(const std::vector<MeshVertex>& v, const std::vector<uint32_t>& idx, D3DCOLOR color,
                               const platform::SharedPixels& texture) {
    platform::rm::MeshData data;
    for (const MeshVertex& m : v) {
      data.positions.push_back(m.position);
      data.normals.push_back(m.normal);
      // Two floats per vertex in one flat list: vertex n has its pair at 2n and 2n + 1.
      data.uv.push_back(m.tu);
      data.uv.push_back(m.tv);
    }
    if (texture) {
      auto image = std::make_shared<platform::rm::TextureImage>();
      image->width = texture->width;
      image->height = texture->height;
      for (uint16_t px : texture->pixels) {
        unsigned r, g, b;
        platform::raster::UnpackPixel(texture->layout, px, &r, &g, &b);
        image->rgb.insert(image->rgb.end(), {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
      }
      data.textures.push_back({"ground.bmp", image});
    }
    // Writing i + 2 < size rather than i < size - 2 keeps an empty list from wrapping round to a
    // huge unsigned bound. Leftover indices that make no full triangle are dropped.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      platform::rm::MeshFace f;
      // Positions and normals were pushed side by side, so one index serves both.
      for (int k = 0; k < 3; ++k) f.vertex[k] = f.normal[k] = idx[i + k];
      f.color = color;
      // Index 0 is the single entry in data.textures; -1 means no texture.
      f.texture = texture ? 0 : -1;
      data.faces.push_back(f);
    }
    IDirect3DRMMeshBuilder* mb = nullptr;
    rm->CreateMeshBuilder(&mb);
    platform::rm::AsMeshBuilder(mb)->SetMesh(std::move(data));
    held.push_back(mb);
    return mb;
  }

  RetainedScene() {
    Direct3DRMCreate(&rm);
    // Wraps the existing Immediate-Mode device, so the tree, the strips and the screen quads all
    // end up in im.target.
    rm->CreateDeviceFromD3D(im.d3d, im.device, &device);
    device->SetQuality(D3DRMRENDER_GOURAUD);
    rm->CreateFrame(nullptr, &scene);
    scene->SetSceneBackground(0xFF000000u);
    rm->CreateFrame(scene, &camera);
    camera->SetPosition(scene, 0, 4, 0);
    const float pitch = 40.0f * 3.14159265f / 180.0f;
    // The same forward and up vectors as in Scene's view matrix, written out again; a new pitch
    // has to go in both places.
    camera->SetOrientation(scene, 0, -std::sin(pitch), std::cos(pitch), 0, std::cos(pitch), std::sin(pitch));
    rm->CreateViewport(device, camera, 0, 0, kWidth, kHeight, &viewport);
    viewport->SetBack(30.0f);
    viewport->SetFront(1.0f);
    // Field 0.5: the same view as the Immediate-Mode scene's projection.

    IDirect3DRMLight* ambient = nullptr;
    IDirect3DRMLight* directional = nullptr;
    rm->CreateLightRGB(D3DRMLIGHT_AMBIENT, 0.3f, 0.3f, 0.3f, &ambient);
    scene->AddLight(ambient);
    IDirect3DRMFrame* lightFrame = Frame(scene, platform::d3d::IdentityMatrix());
    // A directional light shines along the z axis of its frame, so turning the frame aims it.
    lightFrame->SetOrientation(scene, 0.2f, -0.5f, 0.8f, 0, 1, 0);
    rm->CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 0.6f, 0.6f, 0.6f, &directional);
    lightFrame->AddLight(directional);
    held.push_back(ambient);
    held.push_back(directional);

    Frame(scene, platform::d3d::IdentityMatrix())
        ->AddVisual(Mesh(im.groundVertices, im.groundIndices, 0xFFFFFFFFu, im.groundTexture));
    // The float colours of Scene::Frame in bytes: 0.9, 0.8, 0.6 times 255 rounds to E6, CC, 99.
    const D3DCOLOR colours[5] = {0xFFE6CC99u, 0xFF66E666u, 0xFFE64D4Du, 0xFF6680FFu, 0xFFCC66E6u};
    for (int k = 0; k < 5; ++k)
      Frame(scene, Translation(-3.0f + 1.5f * k, 0, 5.0f + (k % 2) * 1.5f))
          ->AddVisual(Mesh(im.bodyVertices, im.bodyIndices, colours[k], nullptr));
    // The visuals keep pointers to elements of this vector. Without the reserve a later push_back
    // could move them and leave DrawStrip with dangling arguments.
    stripArgs.reserve(im.strips.size());
    for (size_t i = 0; i < im.strips.size(); ++i) {
      stripArgs.push_back(Strip{this, i});
      IDirect3DRMUserVisual* uv = nullptr;
      rm->CreateUserVisual(&DrawStrip, &stripArgs.back(), &uv);
      Frame(scene, im.stripWorlds[i])->AddVisual(uv);
      // The frame holds its own reference after AddVisual, so this one need not go into held.
      uv->Release();
    }
  }
  // Children go before the scene they hang from, then the device and the Retained-Mode object. The
  // member im, with the device beneath, follows after this body.
  ~RetainedScene() {
    for (auto it = held.rbegin(); it != held.rend(); ++it) (*it)->Release();
    viewport->Release();
    camera->Release();
    scene->Release();
    device->Release();
    rm->Release();
  }

  void Frame() {
    viewport->Clear();
    // Draws the meshes and calls DrawStrip for the strips, so the quads below must come after it
    // to lie on top.
    viewport->Render(scene);
    device->Update();
    IDirect3DDevice2* dev = im.device;
    dev->BeginScene();
    dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    // Blend factors and cull mode are set again here, so the quads do not depend on what Render
    // left in the device.
    dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, im.quadTexture);
    for (auto& q : im.quads) dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_TLVERTEX, q.data(), 4, D3DDP_WAIT);
    dev->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, 0);
    dev->EndScene();
  }
};

// The picture of the frame, for people to look at: tests/output/ of the source tree.
void WritePicture(const platform::PixelStore& p) {
  // Cuts the compiled-in source path before the last "bench/": /src/bench/raster_bench.cpp gives
  // /src/. A path without that text, such as one with backslashes, falls back to the working
  // directory.
  std::string root = __FILE__;
  const size_t cut = root.rfind("bench/");
  root = cut == std::string::npos ? std::string(".") : root.substr(0, cut);
  const std::filesystem::path dir = std::filesystem::path(root) / "tests" / "output";
  std::error_code ec;
  // The error_code overload reports failure without throwing, and an existing directory is no
  // error.
  std::filesystem::create_directories(dir, ec);
  platform::bmp::Image image;
  image.width = p.width;
  image.height = p.height;
  image.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      unsigned r, g, b;
      platform::raster::UnpackPixel(p.layout, p.Row(y)[x], &r, &g, &b);
      // Three bytes per pixel with no row padding: x = 1, y = 2 at width 640 starts at byte 3843.
      uint8_t* o = &image.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
      o[0] = static_cast<uint8_t>(r);
      o[1] = static_cast<uint8_t>(g);
      o[2] = static_cast<uint8_t>(b);
    }
  platform::bmp::WriteFile((dir / "raster_battle_frame.bmp").string(), image);
}

// Sorts its own copy, so the caller's order is kept. An even count takes the upper middle value:
// 1, 2, 3, 10 gives 3. No samples give 0.
double MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// The plain cost of touching every byte of a 640x480x2 picture once.
double MedianMemsetSeconds(platform::PixelStore& p) {
  std::vector<double> t;
  for (int i = 0; i < 101; ++i) {
    const auto a = std::chrono::steady_clock::now();
    std::memset(p.pixels.data(), i & 0xff, p.pixels.size() * sizeof(uint16_t));
    // Makes the compiler treat the written bytes as seen, so it cannot drop the memset.
    benchmark::ClobberMemory();
    t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
  }
  return MedianOf(t);
}

// Works for any S with a Frame() that draws through this device into this target. The two are
// passed in because Scene and RetainedScene keep them in different places.
template <class S>
void MeasureFrames(benchmark::State& state, S& scene, platform::PixelStore& target, IDirect3DDevice2* device) {
  platform::raster::Rasterizer& r = *platform::d3d::DeviceRasterizer(device);
  scene.Frame();  // warm up: scratch buffers grow once
  const double memsetSeconds = MedianMemsetSeconds(target);
  std::vector<double> frames;
  uint64_t pixels = 0;
  for (auto _ : state) {
    // The counter keeps running from frame to frame, so the difference is this frame's share and
    // the warm-up is left out.
    const uint64_t before = r.pixelsCovered;
    const auto a = std::chrono::steady_clock::now();
    scene.Frame();
    frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
    pixels += r.pixelsCovered - before;
    benchmark::DoNotOptimize(target.pixels.data());
  }
  const double median = MedianOf(frames);
  state.counters["median_ms"] = median * 1e3;
  // A mean over the frames, while the time above is a median. The max avoids dividing by zero when
  // no frame ran.
  state.counters["pixels_per_frame"] = static_cast<double>(pixels) / std::max<size_t>(1, frames.size());
  // The library divides this by its own measured time for the whole loop, not by the times
  // collected in frames.
  state.counters["pixels_per_s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
  state.counters["memset_us"] = memsetSeconds * 1e6;
  // The frame time in units of one memset, which makes machines easier to compare: 5 ms against 50
  // us gives 100.
  state.counters["x_memset"] = memsetSeconds > 0 ? median / memsetSeconds : 0;
}

// The drawing alone, straight on the device seam.
void BM_BattleFrame(benchmark::State& state) {
  Scene scene;
  MeasureFrames(state, scene, *scene.target, scene.device);
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Clear, Render of the Retained-Mode tree (strips drawn by their user
// visuals) and the screen quads, as one battle frame of the game.
void BM_BattleFrameRetainedMode(benchmark::State& state) {
  RetainedScene scene;
  MeasureFrames(state, scene, *scene.im.target, scene.im.device);
  // Runs after the timed loop, so the file work is not measured, and saves the last frame drawn.
  WritePicture(*scene.im.target);
}
BENCHMARK(BM_BattleFrameRetainedMode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A baseline with a buffer of its own. The fill value changes on each pass.
void BM_Memset640x480x2(benchmark::State& state) {
  std::vector<uint16_t> p(static_cast<size_t>(kWidth) * kHeight);
  int v = 0;
  for (auto _ : state) {
    std::memset(p.data(), ++v & 0xff, p.size() * sizeof(uint16_t));
    benchmark::ClobberMemory();
  }
  // The count is widened to 64 bits before multiplying: at 614400 bytes a pass, a 32-bit product
  // would overflow after 3495 passes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 2);
}
BENCHMARK(BM_Memset640x480x2)->Unit(benchmark::kMicrosecond);

}  // namespace
