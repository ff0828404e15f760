// The Retained-Mode device and viewport: Render walks the frame tree seen from
// the camera and draws it with the Immediate-Mode device underneath, calling
// the user visuals back in the middle.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "d3d_objects.h"
#include "fault_injection.h"
#include "rm_internal.h"

namespace platform {
namespace d3d {
namespace {

// Holds the device and viewport classes that the two factories at the end create. Quality, texture
// quality and render mode are stored on the device and read while a viewport draws, so a change
// shows at the next render. A render sets up the camera, lists the frames, sums the lights, and
// then draws opaque faces, user visuals and translucent faces, in that order. Opaque and
// translucent batches are built in the same vertex and index vectors, which must be empty before
// each batch starts. The viewport holds references to its device and camera, and the device holds
// one to the Immediate-Mode device.
class RmDevice final : public rm::Object<IDirect3DRMDevice2> {
 public:
  // Takes a reference of its own, given back in the destructor, so the Immediate-Mode device stays
  // valid here even if the caller releases its reference.
  explicit RmDevice(IDirect3DDevice2* device) : device_(device) { device_->AddRef(); }

  HRESULT SetBufferCount(DWORD count) override {
    if (count < 1) return D3DRMERR_BADVALUE;
    buffers_ = count;
    return D3DRM_OK;
  }
  DWORD GetBufferCount() override { return buffers_; }
  HRESULT SetQuality(D3DRMRENDERQUALITY quality) override {
    quality_ = quality;
    return D3DRM_OK;
  }
  D3DRMRENDERQUALITY GetQuality() override { return quality_; }
  HRESULT SetTextureQuality(D3DRMTEXTUREQUALITY quality) override {
    // Refusing the mip-mapped kinds leaves two possible values, which is why Bilinear can decide
    // with one comparison.
    if (quality != D3DRMTEXTURE_NEAREST && quality != D3DRMTEXTURE_LINEAR) return D3DRMERR_BADVALUE;
    textureQuality_ = quality;
    return D3DRM_OK;
  }
  D3DRMTEXTUREQUALITY GetTextureQuality() override { return textureQuality_; }
  DWORD GetWidth() override { return static_cast<DWORD>(DeviceTarget(device_)->width); }
  DWORD GetHeight() override { return static_cast<DWORD>(DeviceTarget(device_)->height); }
  // The game shows its frames with its own blit of the back buffer.
  HRESULT Update() override { return D3DRM_OK; }
  HRESULT SetRenderMode(DWORD flags) override {
    renderMode_ = flags;
    return D3DRM_OK;
  }
  DWORD GetRenderMode() override { return renderMode_; }

  IDirect3DDevice2* Device() const { return device_; }
  // Looks at the light bits alone. The default D3DRMRENDER_FLAT includes D3DRMLIGHT_ON, so a new
  // device is lit.
  bool Lit() const { return (quality_ & D3DRMLIGHT_MASK) != D3DRMLIGHT_OFF; }
  bool Blended() const { return (renderMode_ & D3DRMRENDERMODE_BLENDEDTRANSPARENCY) != 0; }
  bool Bilinear() const { return textureQuality_ == D3DRMTEXTURE_LINEAR; }

 protected:
  ~RmDevice() override { device_->Release(); }
  bool Answers(REFIID iid) const override { return iid == IID_IDirect3DRMDevice || iid == IID_IDirect3DRMDevice2; }

 private:
  IDirect3DDevice2* device_;
  DWORD buffers_ = 1;
  D3DRMRENDERQUALITY quality_ = D3DRMRENDER_FLAT;
  D3DRMTEXTUREQUALITY textureQuality_ = D3DRMTEXTURE_NEAREST;
  DWORD renderMode_ = 0;
};

// Mesh textures are decoded bitmaps; each becomes pixels in the target's
// layout once and is kept while its bitmap lives.
SharedPixels PixelsForImage(const std::shared_ptr<rm::TextureImage>& image, PixelLayout layout) {
  // The weak pointer keeps the cache from prolonging a bitmap's life. It also guards the key: a
  // new bitmap may be allocated at the address of a freed one, and the expired pointer then shows
  // that the entry belongs to the old one.
  struct Entry {
    std::weak_ptr<rm::TextureImage> image;
    PixelLayout layout;
    SharedPixels pixels;
  };
  static std::map<const rm::TextureImage*, Entry> cache;
  // Three bytes per pixel are needed, so a 4x2 image must bring at least 24. A null result is the
  // same value an untextured face uses, so a face with an unusable image is drawn like one without
  // a texture.
  if (!image || image->width <= 0 || image->height <= 0 ||
      image->rgb.size() < static_cast<size_t>(image->width) * image->height * 3)
    return nullptr;
  auto it = cache.find(image.get());
  if (it != cache.end() && !it->second.image.expired() && it->second.layout == layout) return it->second.pixels;
  // Entries of dead bitmaps are swept on a miss, so hits don't pay for it. Erasing invalidates the
  // iterator, hence the loop goes on from the one erase returns.
  for (auto e = cache.begin(); e != cache.end();) e = e->second.image.expired() ? cache.erase(e) : std::next(e);
  auto p = std::make_shared<PixelStore>();
  p->width = p->pitchPixels = image->width;
  p->height = image->height;
  p->layout = layout;
  p->pixels.resize(static_cast<size_t>(image->width) * image->height);
  for (size_t i = 0; i < p->pixels.size(); ++i)
    p->pixels[i] = raster::PackPixel(layout, image->rgb[i * 3], image->rgb[i * 3 + 1], image->rgb[i * 3 + 2]);
  cache[image.get()] = Entry{image, layout, p};
  return p;
}

D3DCOLORVALUE ColorValueOf(D3DCOLOR c) {
  return D3DCOLORVALUE{RGBA_GETRED(c) / 255.0f, RGBA_GETGREEN(c) / 255.0f, RGBA_GETBLUE(c) / 255.0f,
                       RGBA_GETALPHA(c) / 255.0f};
}

D3DVECTOR Sub(const D3DVECTOR& a, const D3DVECTOR& b) { return D3DVECTOR{a.x - b.x, a.y - b.y, a.z - b.z}; }
// The result is not normalised: with two edges of a triangle its length is twice the triangle's
// area, and zero when the corners lie on one line.
D3DVECTOR Cross(const D3DVECTOR& a, const D3DVECTOR& b) {
  return D3DVECTOR{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

class RmViewport final : public rm::Object<IDirect3DRMViewport> {
 public:
  // Both pointers are used unchecked, so the factory tests them before constructing. The viewport
  // made here is released in the destructor.
  RmViewport(RmDevice* device, IDirect3DRMFrame* camera, int x, int y, int width, int height)
      : device_(device), camera_(camera), x_(x), y_(y), width_(width), height_(height) {
    device_->AddRef();
    camera_->AddRef();
    CreateViewport(&im_);
    SetViewportRect(im_, x, y, width, height);
  }

  HRESULT Clear() override {
    rm::Frame* cam = rm::AsFrame(camera_);
    // The colour comes from the root of the camera's own tree, not from the scene later given to
    // Render. Opaque black stands in when the camera is not one of our frames.
    const D3DCOLOR background = cam ? cam->Root()->Background() : 0xFF000000u;
    const RECT area{x_, y_, x_ + width_, y_ + height_};
    ClearDevice(device_->Device(), &area, background, true, true);
    return D3DRM_OK;
  }

  HRESULT Render(IDirect3DRMFrame* scene) override;

  HRESULT SetFront(D3DVALUE front) override {
    // The negated comparisons also refuse NaN, for which every ordering test is false. Front must
    // stay below back at each step, so moving the range from 1..100 to 200..500 takes SetBack(500)
    // before SetFront(200).
    if (!(front > 0.0f) || !(front < back_)) return D3DRMERR_BADVALUE;
    front_ = front;
    return D3DRM_OK;
  }
  HRESULT SetBack(D3DVALUE back) override {
    // Infinity would pass the comparison with the front, so it needs its own test. A finite back
    // also makes SetFront refuse infinity.
    if (!(back > front_) || !std::isfinite(back)) return D3DRMERR_BADVALUE;
    back_ = back;
    return D3DRM_OK;
  }
  HRESULT SetField(D3DVALUE field) override {
    if (!(field > 0.0f) || !std::isfinite(field)) return D3DRMERR_BADVALUE;
    field_ = field;
    return D3DRM_OK;
  }
  D3DVALUE GetFront() override { return front_; }
  D3DVALUE GetBack() override { return back_; }
  D3DVALUE GetField() override { return field_; }
  // Every frame is drawn whole; any rectangle is accepted.
  HRESULT ForceUpdate(DWORD, DWORD, DWORD, DWORD) override { return D3DRM_OK; }
  size_t ScratchBytes() const {
    // Counts capacity rather than size, because clear() keeps the allocation and Render leaves
    // three of these four vectors empty.
    return vertices_.capacity() * sizeof(MeshVertex) + indices_.capacity() * sizeof(uint32_t) +
           transparent_.capacity() * sizeof(Transparent) + frames_.capacity() * sizeof(rm::FrameVisit);
  }
  HRESULT GetDirect3DViewport(IDirect3DViewport** viewport) override {
    if (!viewport) return D3DRMERR_BADVALUE;
    // The caller receives a reference of its own and has to release it.
    im_->AddRef();
    *viewport = im_;
    return D3DRM_OK;
  }

 protected:
  ~RmViewport() override {
    im_->Release();
    camera_->Release();
    device_->Release();
  }
  bool Answers(REFIID iid) const override { return iid == IID_IDirect3DRMViewport; }

 private:
  // A translucent face stored whole. Faces of different meshes are sorted together after the mesh
  // loop, so each carries its own transform, corners and a share of its texture's pixels.
  struct Transparent {
    float depth;
    D3DMATRIX world;
    MeshVertex corner[3];
    D3DCOLORVALUE color, emissive;
    SharedPixels texture;
  };
  void DrawMeshBuilder(const rm::MeshData& mesh, const D3DMATRIX& world, const D3DMATRIX& view,
                       const SceneLights& lights);

  RmDevice* device_;
  IDirect3DRMFrame* camera_;
  IDirect3DViewport2* im_ = nullptr;
  int x_, y_, width_, height_;
  float front_ = 1.0f, back_ = 100.0f, field_ = 0.5f;
  std::vector<MeshVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Transparent> transparent_;
  std::vector<rm::FrameVisit> frames_;
};

// Goes through the faces once. Opaque ones collect in vertices_ and indices_ until the colour,
// texture or emissive changes; translucent ones go to transparent_ for Render to sort. Both
// vectors must be empty on entry, and the last flush leaves them so.
void RmViewport::DrawMeshBuilder(const rm::MeshData& mesh, const D3DMATRIX& world, const D3DMATRIX& view,
                                 const SceneLights& lights) {
  const PixelLayout layout = DeviceTarget(device_->Device())->layout;
  const D3DMATRIX worldView = MultiplyMatrix(world, view);
  const size_t n = mesh.positions.size();
  // Two values per position. If the list is too short for all positions, the whole mesh gets 0,0
  // coordinates.
  const bool hasUv = mesh.uv.size() >= n * 2;
  // Faces of one colour and texture in a row go to the rasterizer together.
  MeshDraw batch;
  batch.bilinear = device_->Bilinear();
  auto flush = [&] {
    if (!indices_.empty()) {
      // The pointers are taken only now because the vectors may have moved in memory while they
      // grew.
      batch.vertices = vertices_.data();
      batch.vertexCount = vertices_.size();
      batch.indices = indices_.data();
      batch.indexCount = indices_.size();
      DrawMesh(device_->Device(), world, lights, batch);
    }
    vertices_.clear();
    indices_.clear();
  };
  D3DCOLOR batchColor = 0;
  // Matches neither -1 (untextured) nor a valid index, so the first opaque face always starts a
  // batch and fills in its colour and texture.
  int batchTexture = -2;
  D3DCOLORVALUE batchEmissive{0, 0, 0, 0};
  static const SharedPixels kNoTexture;
  SharedPixels faceTexture;
  int faceTextureIndex = -1;
  for (const rm::MeshFace& f : mesh.faces) {
    // One index out of range drops this face alone; the others are still drawn.
    if (f.vertex[0] >= n || f.vertex[1] >= n || f.vertex[2] >= n) continue;
    MeshVertex c[3];
    const D3DVECTOR flat = Cross(Sub(mesh.positions[f.vertex[1]], mesh.positions[f.vertex[0]]),
                                 Sub(mesh.positions[f.vertex[2]], mesh.positions[f.vertex[0]]));
    for (int k = 0; k < 3; ++k) {
      const uint32_t v = f.vertex[k];
      c[k].position = mesh.positions[v];
      // Without normals a face is lit flat; its corners run clockwise seen
      // from the front, so the cross product of its edges points out of it.
      c[k].normal = f.normal[k] < mesh.normals.size() ? mesh.normals[f.normal[k]] : flat;
      c[k].tu = hasUv ? mesh.uv[v * 2] : 0.0f;
      c[k].tv = hasUv ? mesh.uv[v * 2 + 1] : 0.0f;
    }
    const bool textured = f.texture >= 0 && static_cast<size_t>(f.texture) < mesh.textures.size();
    if (textured && f.texture != faceTextureIndex) {  // faces of one texture come in runs
      faceTexture = PixelsForImage(mesh.textures[f.texture].image, layout);
      faceTextureIndex = f.texture;
    }
    // Binds to one of two existing objects, so no shared pointer is copied per face.
    const SharedPixels& texture = textured ? faceTexture : kNoTexture;
    if (device_->Blended() && RGBA_GETALPHA(f.color) < 255) {
      D3DVECTOR centre{0, 0, 0};
      for (const MeshVertex& m : c) centre = D3DVECTOR{centre.x + m.position.x, centre.y + m.position.y,
                                                       centre.z + m.position.z};
      // View-space z of the face's centre. The corner sum is divided by three but the translation
      // is added once: corner depths 3, 6 and 9 with a _43 of 10 give 18 / 3 + 10 = 16.
      const float depth = (centre.x * worldView._13 + centre.y * worldView._23 + centre.z * worldView._33) / 3.0f +
                          worldView._43;
      transparent_.push_back(Transparent{depth, world, {c[0], c[1], c[2]}, ColorValueOf(f.color), f.emissive, texture});
      continue;
    }
    const int texKey = textured ? f.texture : -1;
    if (f.color != batchColor || texKey != batchTexture || f.emissive.r != batchEmissive.r ||
        f.emissive.g != batchEmissive.g || f.emissive.b != batchEmissive.b) {
      // Must come before the batch fields change, since flush draws the waiting faces with the old
      // ones. Only neighbours are merged: colours A, A, B, A make three batches.
      flush();
      batchColor = f.color;
      batchTexture = texKey;
      batchEmissive = f.emissive;
      batch.color = ColorValueOf(f.color);
      // Faces get here with alpha 255 or with blending switched off, and in the second case a
      // lower alpha must not count.
      batch.color.a = 1.0f;
      batch.emissive = f.emissive;
      batch.texture = texture;
    }
    // Corners are not shared between faces, as normals belong to corners. The second face of a
    // batch gets indices 3, 4 and 5.
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), c, c + 3);
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
  }
  flush();
}

HRESULT RmViewport::Render(IDirect3DRMFrame* scene) {
  if (platform::fault::ShouldFail("Render")) return D3DRMERR_BADOBJECT;
  rm::Frame* cam = rm::AsFrame(camera_);
  if (!cam || !rm::AsFrame(scene)) return D3DRMERR_BADOBJECT;
  IDirect3DDevice2* dev = device_->Device();

  rm::Affine viewAffine;
  // The view is the inverse of the camera's world transform. A camera scaled to zero has none, and
  // the call fails before any device state is touched.
  if (!rm::Invert(cam->World(), &viewAffine)) return D3DRMERR_BADVALUE;
  D3DMATRIX view = viewAffine.ToMatrix();
  // For 640x480 this is 0.75, so the default field of 0.5 gives 0.375 as the last argument of the
  // projection.
  const float aspect = width_ > 0 ? static_cast<float>(height_) / static_cast<float>(width_) : 1.0f;
  D3DMATRIX projection = PerspectiveMatrix(front_, back_, field_, field_ * aspect);
  dev->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);
  dev->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
  SetViewportRect(im_, x_, y_, width_, height_);
  dev->SetCurrentViewport(im_);

  std::vector<rm::FrameVisit>& frames = frames_;  // kept from render to render, with its room
  frames.clear();
  // The visits are stored because the lights must be complete before the first mesh is drawn: a
  // light late in the walk also lights meshes met earlier.
  rm::WalkFrames(scene, [&](const rm::FrameVisit& v) { frames.push_back(v); });

  // The lights of the tree: ambient ones add up, directional ones shine along
  // their frame's +z.
  SceneLights lights;
  for (const rm::FrameVisit& v : frames)
    for (IDirect3DRMLight* l : v.frame->Lights()) {
      rm::Light* light = rm::AsLight(l);
      if (!light) continue;
      const D3DCOLORVALUE c = light->ColorValue();
      if (light->GetType() == D3DRMLIGHT_AMBIENT) {
        lights.ambient.r += c.r;
        lights.ambient.g += c.g;
        lights.ambient.b += c.b;
      } else if (light->GetType() == D3DRMLIGHT_DIRECTIONAL) {
        // The third row of the world matrix is where the frame's +z axis ends up. Lights of other
        // types add nothing.
        lights.directional.push_back(DirectionalLight{{v.world._31, v.world._32, v.world._33}, c});
      }
    }
  // Comes after the gathering because it replaces the result: full white ambient and no
  // directional lights.
  if (!device_->Lit()) {
    lights.directional.clear();
    lights.ambient = {1, 1, 1, 1};
  }

  // Opaque meshes first; user visuals and transparent faces wait.
  struct Call {
    D3DMATRIX world;
    IDirect3DRMUserVisual* visual;
  };
  std::vector<Call> calls;
  transparent_.clear();
  for (const rm::FrameVisit& v : frames)
    for (IDirect3DRMVisual* visual : v.frame->Visuals()) {
      if (rm::MeshBuilder* mb = rm::AsMeshBuilder(visual)) {
        DrawMeshBuilder(mb->Mesh(), v.world, view, lights);
      } else if (rm::UserVisual* uv = rm::AsUserVisual(visual)) {
        // A callback may remove a later visual from its frame, so each waiting one is held by a
        // reference until its turn is over. Calling back after this loop also keeps such changes
        // from disturbing the iteration over Visuals().
        uv->AddRef();
        calls.push_back(Call{v.world, uv});
      }
    }

  // User visuals in the walk's order, each with its frame's world transform
  // set on the device.
  for (Call& c : calls) {
    rm::UserVisual* uv = rm::AsUserVisual(c.visual);
    dev->SetTransform(D3DTRANSFORMSTATE_WORLD, &c.world);
    // The visual is asked first and draws only on a non-zero answer. The reference is given back
    // either way.
    if (uv->Call(D3DRMUSERVISUAL_CANSEE, device_, this)) uv->Call(D3DRMUSERVISUAL_RENDER, device_, this);
    c.visual->Release();
  }

  // Transparent faces last, farthest first.
  std::stable_sort(transparent_.begin(), transparent_.end(),
                   [](const Transparent& a, const Transparent& b) { return a.depth > b.depth; });
  // Faces next to each other in that order that share a transform, colour
  // and texture go to the rasterizer as one batch, still in that order.
  auto sameDraw = [](const Transparent& a, const Transparent& b) {
    // Compares bits, so 0.0 and -0.0 count as different, which costs only an extra batch. A face
    // always equals itself, even with NaN in its matrix, so the loop below takes at least one face
    // per round and ends.
    return std::memcmp(&a.world, &b.world, sizeof a.world) == 0 &&
           std::memcmp(&a.color, &b.color, sizeof a.color) == 0 &&
           std::memcmp(&a.emissive, &b.emissive, sizeof a.emissive) == 0 && a.texture == b.texture;
  };
  for (size_t first = 0; first < transparent_.size();) {
    const Transparent& t = transparent_[first];
    vertices_.clear();
    indices_.clear();
    size_t end = first;
    for (; end < transparent_.size() && sameDraw(t, transparent_[end]); ++end) {
      const uint32_t base = static_cast<uint32_t>(vertices_.size());
      vertices_.insert(vertices_.end(), transparent_[end].corner, transparent_[end].corner + 3);
      indices_.insert(indices_.end(), {base, base + 1, base + 2});
    }
    MeshDraw d;
    d.vertices = vertices_.data();
    d.vertexCount = vertices_.size();
    d.indices = indices_.data();
    d.indexCount = indices_.size();
    d.color = t.color;
    d.emissive = t.emissive;
    d.texture = t.texture;
    d.bilinear = device_->Bilinear();
    DrawMesh(dev, t.world, lights, d);
    first = end;
  }
  // The next render's DrawMeshBuilder appends to these vectors, so leftovers would be drawn again
  // with its first batch. Clearing transparent_ also lets go of the textures' pixels.
  vertices_.clear();
  indices_.clear();
  transparent_.clear();
  return D3DRM_OK;
}

}  // namespace

size_t ViewportScratchBytes(IDirect3DRMViewport* viewport) {
  // The cast gives null for a null pointer and for a viewport of another class, and both report 0.
  const auto* v = dynamic_cast<const RmViewport*>(viewport);
  return v ? v->ScratchBytes() : 0;
}

void InstallRetainedModeFactories() {
  rm::SetDeviceFromD3DFactory([](IDirect3D2*, IDirect3DDevice2* device, IDirect3DRMDevice2** out) -> HRESULT {
    if (!AsDevice(device)) return D3DRMERR_BADDEVICE;
    *out = new RmDevice(device);
    return D3DRM_OK;
  });
  rm::SetViewportFactory([](IDirect3DRMDevice* device, IDirect3DRMFrame* camera, DWORD x, DWORD y, DWORD width,
                            DWORD height, IDirect3DRMViewport** out) -> HRESULT {
    auto* d = dynamic_cast<RmDevice*>(device);
    // The limits keep the casts to int and sums such as x_ + width_ (at most 32768) in range. A
    // negative position arrives as a huge DWORD, -1 as 4294967295, and is refused too.
    if (!d || !rm::AsFrame(camera) || width == 0 || height == 0 || width > 16384 || height > 16384 || x > 16384 ||
        y > 16384)
      return D3DRMERR_BADVALUE;
    *out = new RmViewport(d, camera, static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                          static_cast<int>(height));
    return D3DRM_OK;
  });
}

}  // namespace d3d
}  // namespace platform
