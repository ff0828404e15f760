// The benchmark peer's scene (bench/peer/osmesa_scene.c, drawn there with
// Mesa's software OpenGL) drawn call for call through our Immediate-Mode
// device: the same camera, geometry, textures, filtering, blending and depth
// states, so that its frame time can be set against the peer's in one run.
//
// Where the device has no call of the peer's kind, the nearest is used:
//  - the device holds no lights, so the lit ground and spheres go through
//    DrawMesh (the device's lit batch, as Retained Mode draws), which lights
//    per vertex like the peer: colour * (ambient + diffuse * N.L);
//  - the clear is ClearDevice (our viewports have no Clear of their own);
//  - the depth buffer is float, the peer's 16-bit; textures are RGB565, the
//    peer's 8-bit RGB.
// With VDV_PEER_PICTURE naming the peer's raw RGB565 picture, the drawn pixels
// of both pictures are counted and compared, and both are written as BMP next
// to it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_pixels.h"
#include "bmp_file.h"
#include "d3d_internal.h"
#include "pixel_store.h"
#include "platform/d3d.h"

namespace {

using platform::d3d::MeshDraw;
using platform::d3d::MeshVertex;

constexpr int kWidth = 640, kHeight = 480;
constexpr float kPi = 3.14159265358979f;
// Drawn-pixel counts and the pixels drawn in one picture only may differ by
// this share of the peer's count.
constexpr double kCoverageTolerance = 0.05;

// The peer's 64x64 texture pattern for `seed`.
platform::SharedPixels MakePeerTexture(int seed) {
  auto t = bench::MakePixels(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const unsigned r = (x * 4 + seed * 40) & 255, g = (y * 4) & 255, b = ((x ^ y) * 4) & 255;
      t->Row(y)[x] = platform::raster::PackPixel(t->layout, r, g, b);
    }
  return t;
}

// The peer's camera (moved by (-8, -6, -1.5), then turned 40 degrees about x)
// for row vectors, with its eye z turned round: the device looks down +z.
D3DMATRIX PeerView() {
  const float a = 40.0f * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
  D3DMATRIX moved = platform::d3d::IdentityMatrix();
  moved._41 = -8.0f, moved._42 = -6.0f, moved._43 = -1.5f;
  D3DMATRIX turn = platform::d3d::IdentityMatrix();
  turn._22 = c, turn._23 = -s;
  turn._32 = -s, turn._33 = -c;
  return platform::d3d::MultiplyMatrix(moved, turn);
}

struct PeerScene {
  platform::SharedPixels target = bench::MakePixels(kWidth, kHeight);
  IDirect3DDevice2* device = nullptr;
  IDirect3DViewport2* viewport = nullptr;
  IDirect3D2* d3d = nullptr;
  IDirect3DMaterial2* cylinderMaterial = nullptr;
  IDirect3DTexture2* textures[3] = {};
  platform::SharedPixels groundTexture;
  D3DTEXTUREHANDLE cylinderTexture = 0, quadTexture = 0;
  D3DMATERIALHANDLE cylinderMaterialHandle = 0;
  platform::d3d::SceneLights lights;
  bool bilinear = true;  // the peer's filtering
  D3DMATRIX view = PeerView();
  // The peer's frustum: 4:3, 1 to 30.
  D3DMATRIX projection = platform::d3d::PerspectiveMatrix(1.0f, 30.0f, 0.5f * 4 / 3.0f, 0.5f);

  // Built again every frame, as the peer sends its vertices every frame.
  std::vector<MeshVertex> ground, sphere;
  std::vector<uint32_t> inOrder;  // 0, 1, 2, ...: the peer's lists are not indexed
  std::vector<D3DVERTEX> cylinder;

  PeerScene() {
    d3d = platform::d3d::CreateDirect3D();
    platform::d3d::CreateDeviceOnPixels(target, true, &device);
    platform::d3d::CreateViewport(&viewport);
    platform::d3d::SetViewportRect(viewport, 0, 0, kWidth, kHeight);
    device->SetCurrentViewport(viewport);

    for (int t = 0; t < 3; ++t) {
      platform::SharedPixels pixels = MakePeerTexture(t);
      if (t == 0) groundTexture = pixels;
      platform::d3d::CreateTextureFromPixels(pixels, &textures[t]);
    }
    textures[1]->GetHandle(device, &cylinderTexture);
    textures[2]->GetHandle(device, &quadTexture);

    // Unlit cylinders: the peer's colour, as emission.
    d3d->CreateMaterial(&cylinderMaterial, nullptr);
    D3DMATERIAL m{};
    m.dwSize = sizeof m;
    m.diffuse = {0, 0, 0, 1};
    m.emissive = {0.7f, 0.5f, 0.3f, 0};
    cylinderMaterial->SetMaterial(&m);
    cylinderMaterial->GetHandle(device, &cylinderMaterialHandle);

    // The peer's light shines from (0.2, 0.5, -0.8) in the world.
    lights.ambient = {0.3f, 0.3f, 0.3f, 1};
    lights.directional.push_back({{-0.2f, -0.5f, 0.8f}, {0.6f, 0.6f, 0.6f, 1}});

    ground.reserve(16 * 16 * 6);
    sphere.reserve(10 * 15 * 6);
    inOrder.resize(16 * 16 * 6);
    for (size_t i = 0; i < inOrder.size(); ++i) inOrder[i] = static_cast<uint32_t>(i);
    cylinder.reserve(26);
  }

  ~PeerScene() {
    cylinderMaterial->Release();
    for (auto* t : textures) t->Release();
    viewport->Release();
    device->Release();
    d3d->Release();
  }

  MeshDraw Batch(const std::vector<MeshVertex>& v) const {
    MeshDraw d;
    d.vertices = v.data();
    d.vertexCount = v.size();
    d.indices = inOrder.data();
    d.indexCount = v.size();
    d.color = {0.8f, 0.8f, 0.8f, 1};
    d.cullBackFaces = false;  // the peer culls nothing
    return d;
  }

  void DrawGround() {
    ground.clear();
    const float q[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int z = 0; z < 16; ++z)
      for (int x = 0; x < 16; ++x)
        for (const auto& k : q)
          ground.push_back(MeshVertex{{x + k[0], 0, -(z + k[1])}, {0, 1, 0}, k[0], k[1]});
    MeshDraw d = Batch(ground);
    d.texture = groundTexture;
    d.bilinear = bilinear;
    platform::d3d::DrawMesh(device, platform::d3d::IdentityMatrix(), lights, d);
  }

  // 10 stacks by 15 slices, two triangles each.
  void DrawSphere(float cx, float cy, float cz, float r) {
    sphere.clear();
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 15; ++j) {
        const float t0 = kPi * i / 10, t1 = kPi * (i + 1) / 10, p0 = 2 * kPi * j / 15, p1 = 2 * kPi * (j + 1) / 15;
        const D3DVECTOR v[4] = {{std::sin(t0) * std::cos(p0), std::cos(t0), std::sin(t0) * std::sin(p0)},
                                {std::sin(t1) * std::cos(p0), std::cos(t1), std::sin(t1) * std::sin(p0)},
                                {std::sin(t1) * std::cos(p1), std::cos(t1), std::sin(t1) * std::sin(p1)},
                                {std::sin(t0) * std::cos(p1), std::cos(t0), std::sin(t0) * std::sin(p1)}};
        for (int k : {0, 1, 2, 0, 2, 3}) {
          const D3DVECTOR& n = v[k];
          sphere.push_back(MeshVertex{{cx + r * n.x, cy + r * n.y, cz + r * n.z}, n, 0, 0});
        }
      }
    platform::d3d::DrawMesh(device, platform::d3d::IdentityMatrix(), lights, Batch(sphere));
  }

  void DrawCylinders() {
    D3DMATRIX world = platform::d3d::IdentityMatrix();
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, cylinderTexture);
    device->SetLightState(D3DLIGHTSTATE_MATERIAL, cylinderMaterialHandle);
    for (int s = 0; s < 30; ++s) {
      const float cx = 4 + (s % 6) * 1.6f, cz = -(4 + (s / 6) * 1.8f);
      cylinder.clear();
      for (int k = 0; k < 13; ++k) {
        const float a = 2 * kPi * k / 12, x = cx + 0.5f * std::cos(a), z = cz + 0.5f * std::sin(a);
        cylinder.push_back(D3DVERTEX{x, 0.1f, z, 0, 0, 0, k / 12.0f, 0});
        cylinder.push_back(D3DVERTEX{x, 1.1f, z, 0, 0, 0, k / 12.0f, 1});
      }
      device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_VERTEX, cylinder.data(), static_cast<DWORD>(cylinder.size()),
                            D3DDP_WAIT);
    }
  }

  // Eight 64x64 quads in screen pixels, still adding onto the picture.
  void DrawQuads() {
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, quadTexture);
    const D3DCOLOR white = RGB_MAKE(255, 255, 255);
    for (int q = 0; q < 8; ++q) {
      const float x = 16 + q * 72.0f, y = 400;
      D3DTLVERTEX v[4] = {{x, y, 0, 1, white, 0, 0, 0},
                          {x + 64, y, 0, 1, white, 0, 1, 0},
                          {x, y + 64, 0, 1, white, 0, 0, 1},
                          {x + 64, y + 64, 0, 1, white, 0, 1, 1}};
      device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_TLVERTEX, v, 4, D3DDP_WAIT);
    }
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, 0);
  }

  void Frame() {
    device->BeginScene();
    platform::d3d::ClearDevice(device, nullptr, RGB_MAKE(0, 0, 0), true, true);
    device->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);
    device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    const DWORD filter = bilinear ? D3DFILTER_LINEAR : D3DFILTER_NEAREST;
    device->SetRenderState(D3DRENDERSTATE_TEXTUREMAG, filter);
    device->SetRenderState(D3DRENDERSTATE_TEXTUREMIN, filter);
    device->SetRenderState(D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1);
    DrawGround();
    for (int c = 0; c < 5; ++c) DrawSphere(5.5f + c * 1.2f, 0.6f, -(6.0f + (c % 2) * 1.5f), 0.5f);
    DrawCylinders();
    DrawQuads();
    device->EndScene();
  }
};

// --- The peer's picture -------------------------------------------------------------

// Top row first; the peer's buffer holds its bottom row first.
bool ReadPeerPicture(const std::string& path, std::vector<uint16_t>* topFirst) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint16_t> raw(static_cast<size_t>(kWidth) * kHeight);
  if (!in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size() * 2))) return false;
  topFirst->resize(raw.size());
  for (int y = 0; y < kHeight; ++y)
    std::copy_n(raw.begin() + static_cast<size_t>(kHeight - 1 - y) * kWidth, kWidth,
                topFirst->begin() + static_cast<size_t>(y) * kWidth);
  return true;
}

void WriteBmp(const std::string& path, const std::vector<uint16_t>& rgb565) {
  platform::bmp::Image image;
  image.width = kWidth;
  image.height = kHeight;
  image.rgb.reserve(rgb565.size() * 3);
  for (uint16_t px : rgb565) {
    unsigned r, g, b;
    platform::raster::UnpackPixel(platform::PixelLayout::RGB565, px, &r, &g, &b);
    image.rgb.insert(image.rgb.end(), {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
  }
  platform::bmp::WriteFile(path, image);
}

struct Coverage {
  long ours = 0, peer = 0, oursOnly = 0, peerOnly = 0;
};

Coverage CompareCoverage(const std::vector<uint16_t>& ours, const std::vector<uint16_t>& peer) {
  Coverage c;
  for (size_t i = 0; i < ours.size(); ++i) {
    const bool a = ours[i] != 0, b = peer[i] != 0;
    c.ours += a;
    c.peer += b;
    c.oursOnly += a && !b;
    c.peerOnly += b && !a;
  }
  return c;
}

// Prints both counts; false, with a failure message, when they or the pixels
// drawn in one picture only are off by more than the tolerance.
bool CheckCoverage(const std::vector<uint16_t>& ours, const std::string& peerPath) {
  std::vector<uint16_t> peer;
  if (!ReadPeerPicture(peerPath, &peer)) {
    std::printf("%s:%d: Failure\ncannot read %d x %d RGB565 pixels from %s\n", __FILE__, __LINE__, kWidth, kHeight,
                peerPath.c_str());
    return false;
  }
  const std::string dir = peerPath.substr(0, peerPath.find_last_of('/') + 1);
  WriteBmp(dir + "peer_scene_ours.bmp", ours);
  WriteBmp(dir + "peer_scene_llvmpipe.bmp", peer);

  const Coverage c = CompareCoverage(ours, peer);
  const double countOff = static_cast<double>(c.ours - c.peer) / std::max(1L, c.peer);
  const double apart = static_cast<double>(c.oursOnly + c.peerOnly) / std::max(1L, c.peer);
  std::printf("peer_scene coverage ours=%ld llvmpipe=%ld difference=%+ld (%+.2f%%) drawn_in_one_only=%ld (%.2f%%)\n",
              c.ours, c.peer, c.ours - c.peer, 100 * countOff, c.oursOnly + c.peerOnly, 100 * apart);
  if (std::fabs(countOff) <= kCoverageTolerance && apart <= kCoverageTolerance) return true;
  std::printf("%s:%d: Failure\nExpected the drawn pixels of both pictures within %.0f%%\n  ours: %ld, llvmpipe: %ld, "
              "drawn in one only: %ld\n",
              __FILE__, __LINE__, 100 * kCoverageTolerance, c.ours, c.peer, c.oursOnly + c.peerOnly);
  return false;
}

double MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// As many frames as the peer draws by default; the median frame time.
void MeasurePeerScene(benchmark::State& state, bool bilinear) {
  PeerScene scene;
  scene.bilinear = bilinear;
  scene.Frame();  // warm up: scratch buffers grow once
  std::vector<double> frames;
  for (auto _ : state) {
    const auto a = std::chrono::steady_clock::now();
    scene.Frame();
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    benchmark::DoNotOptimize(scene.target->pixels.data());
  }
  const double median = MedianOf(frames);
  state.counters["median_ms"] = median;
  if (!bilinear || frames.empty()) return;
  const long drawn = static_cast<long>(
      std::count_if(scene.target->pixels.begin(), scene.target->pixels.end(), [](uint16_t p) { return p != 0; }));
  std::printf("peer_scene ours frames=%zu median_ms=%.3f min_ms=%.3f covered=%.1f%%\n", frames.size(), median,
              *std::min_element(frames.begin(), frames.end()), 100.0 * drawn / (kWidth * kHeight));
  if (const char* peer = std::getenv("VDV_PEER_PICTURE"); peer && *peer) {
    if (!CheckCoverage(scene.target->pixels, peer)) state.SkipWithError("coverage differs from the peer's picture");
  }
  std::fflush(stdout);
}

void BM_PeerScene(benchmark::State& state) { MeasurePeerScene(state, true); }
BENCHMARK(BM_PeerScene)->Unit(benchmark::kMillisecond)->Iterations(200);

// The same scene with nearest texels: what the bilinear fetches cost.
void BM_PeerSceneNearestTexels(benchmark::State& state) { MeasurePeerScene(state, false); }
BENCHMARK(BM_PeerSceneNearestTexels)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
