// The Immediate-Mode device and the small objects it draws with: materials,
// textures and viewports, and the handle tables that name them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "d3d_objects.h"
#include "fault_injection.h"

namespace platform {
namespace d3d {
namespace {

// Handles are process-wide and never reused, so a stale handle finds nothing.
DWORD NextHandle() {
  // The first handle given out is 1, which leaves 0 free to mean "no handle".
  static DWORD next = 0;
  return ++next;
}
// Maps handles to live materials without owning them: GetHandle adds an entry and the destructor
// removes it, so the table holds no reference. There is no locking.
std::unordered_map<DWORD, MaterialImpl*>& Materials() {
  static std::unordered_map<DWORD, MaterialImpl*> table;
  return table;
}
// Same scheme as Materials(). Both draw from the one counter, so a material handle never names a
// texture.
std::unordered_map<DWORD, TextureImpl*>& Textures() {
  static std::unordered_map<DWORD, TextureImpl*> table;
  return table;
}

float Clamp01(float v) {
  if (!(v > 0.0f)) return 0.0f;  // also NaN
  return v < 1.0f ? v : 1.0f;
}

// Translates a render state value to the rasterizer's factor. SetRenderState stores any number, so
// an unknown one arrives here and becomes the caller's fallback.
raster::BlendFactor BlendFrom(DWORD value, raster::BlendFactor fallback) {
  switch (value) {
    case D3DBLEND_ZERO: return raster::BlendFactor::Zero;
    case D3DBLEND_ONE: return raster::BlendFactor::One;
    case D3DBLEND_SRCCOLOR: return raster::BlendFactor::SrcColor;
    case D3DBLEND_INVSRCCOLOR: return raster::BlendFactor::InvSrcColor;
    case D3DBLEND_SRCALPHA: return raster::BlendFactor::SrcAlpha;
    case D3DBLEND_INVSRCALPHA: return raster::BlendFactor::InvSrcAlpha;
    case D3DBLEND_DESTALPHA: return raster::BlendFactor::One;  // the target has no alpha: full
    case D3DBLEND_INVDESTALPHA: return raster::BlendFactor::Zero;
    case D3DBLEND_DESTCOLOR: return raster::BlendFactor::DestColor;
    case D3DBLEND_INVDESTCOLOR: return raster::BlendFactor::InvDestColor;
    default: return fallback;
  }
}

}  // namespace

D3DMATRIX IdentityMatrix() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

// The result applies a first and then b, since vertices are multiplied as row vectors. Both
// matrices are walked as 16 consecutive floats, row by row.
D3DMATRIX MultiplyMatrix(const D3DMATRIX& a, const D3DMATRIX& b) {
  const float* pa = &a._11;
  const float* pb = &b._11;
  // A separate result, so the inputs are still intact while it is being filled.
  D3DMATRIX r;
  float* pr = &r._11;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      pr[i * 4 + j] = pa[i * 4 + 0] * pb[0 * 4 + j] + pa[i * 4 + 1] * pb[1 * 4 + j] + pa[i * 4 + 2] * pb[2 * 4 + j] +
                      pa[i * 4 + 3] * pb[3 * 4 + j];
  return r;
}

// Maps view depth front..back to 0..1 after division by w, which is the view z itself. With front
// 1 and back 101, q is 1.01: z = 1 gives 0, and z = 101 gives 1.01 * 101 - 1.01 = 101, divided by
// w = 101 is 1. The half sizes are measured at distance 1. front and back must differ, and neither
// half size may be zero.
D3DMATRIX PerspectiveMatrix(float front, float back, float halfWidth, float halfHeight) {
  D3DMATRIX m{};
  const float q = back / (back - front);
  m._11 = 1.0f / halfWidth;
  m._22 = 1.0f / halfHeight;
  m._33 = q;
  m._34 = 1.0f;
  m._43 = -q * front;
  return m;
}

// --- Material -------------------------------------------------------------------

MaterialImpl::MaterialImpl() { data_.dwSize = sizeof(D3DMATERIAL); }

MaterialImpl::~MaterialImpl() {
  // Without this the table would keep a dangling pointer, and a draw using the old handle would
  // follow it.
  if (handle_) Materials().erase(handle_);
}

HRESULT MaterialImpl::QueryInterface(REFIID riid, void** object) {
  return AnswerQuery(riid, object, {&IID_IDirect3DMaterial2});
}

HRESULT MaterialImpl::SetMaterial(LPD3DMATERIAL material) {
  if (!material) return E_INVALIDARG;
  // Stored by value. Draws look the material up again each time, so a change shows from the next
  // DrawPrimitive without setting the light state anew.
  data_ = *material;
  return D3D_OK;
}

HRESULT MaterialImpl::GetMaterial(LPD3DMATERIAL material) {
  if (!material) return E_INVALIDARG;
  *material = data_;
  return D3D_OK;
}

HRESULT MaterialImpl::GetHandle(IDirect3DDevice2* device, D3DMATERIALHANDLE* handle) {
  // The device is only checked for being one of ours; the handle is not tied to it and works on
  // every device.
  if (!handle || !AsDevice(device)) return E_INVALIDARG;
  // Made on first request and then kept, so repeated calls return the same number.
  if (!handle_) {
    handle_ = NextHandle();
    Materials()[handle_] = this;
  }
  *handle = handle_;
  return D3D_OK;
}

// The pointer carries no added reference, so it is good only while someone else keeps the material
// alive. Unknown and stale handles give null.
MaterialImpl* MaterialImpl::FromHandle(D3DMATERIALHANDLE handle) {
  auto it = Materials().find(handle);
  return it == Materials().end() ? nullptr : it->second;
}

// --- Texture --------------------------------------------------------------------

TextureImpl::~TextureImpl() {
  // Unregisters the texture so that later draws with its handle go untextured.
  if (handle_) Textures().erase(handle_);
}

HRESULT TextureImpl::QueryInterface(REFIID riid, void** object) {
  return AnswerQuery(riid, object, {&IID_IDirect3DTexture2});
}

HRESULT TextureImpl::GetHandle(IDirect3DDevice2* device, D3DTEXTUREHANDLE* handle) {
  if (!handle || !AsDevice(device)) return E_INVALIDARG;
  // Lazy and stable, as for materials: a texture that is never asked for a handle never enters the
  // table.
  if (!handle_) {
    handle_ = NextHandle();
    Textures()[handle_] = this;
  }
  *handle = handle_;
  return D3D_OK;
}

// Adds no reference. StatesFromRenderStates therefore takes hold of the pixels, not of the texture
// object.
TextureImpl* TextureImpl::FromHandle(D3DTEXTUREHANDLE handle) {
  auto it = Textures().find(handle);
  return it == Textures().end() ? nullptr : it->second;
}

// On success the caller owns the single reference of the new texture. On failure the out pointer
// is null, unless it was itself missing.
HRESULT CreateTextureFromPixels(SharedPixels pixels, IDirect3DTexture2** texture) {
  if (!texture) return E_POINTER;
  *texture = nullptr;
  if (!pixels) return E_INVALIDARG;
  *texture = new TextureImpl(std::move(pixels));
  return D3D_OK;
}

// --- Viewport -------------------------------------------------------------------

HRESULT ViewportImpl::QueryInterface(REFIID riid, void** object) {
  return AnswerQuery(riid, object, {&IID_IDirect3DViewport, &IID_IDirect3DViewport2});
}

// Clips the viewport to the target. The right edge is taken from the unclipped x, so x = -10 with
// width 100 on a 640-wide target gives 0..90, not 0..100. Negative sizes count as zero, and a
// viewport wholly outside becomes an empty rectangle.
RECT ViewportImpl::RectOn(int targetWidth, int targetHeight) const {
  // Until SetRect is called the viewport covers the whole target, whatever its size.
  if (!hasRect_) return RECT{0, 0, targetWidth, targetHeight};
  const LONG left = std::clamp(x_, 0, targetWidth), top = std::clamp(y_, 0, targetHeight);
  const LONG right = std::clamp(x_ + std::max(width_, 0), static_cast<int>(left), targetWidth);
  const LONG bottom = std::clamp(y_ + std::max(height_, 0), static_cast<int>(top), targetHeight);
  return RECT{left, top, right, bottom};
}

HRESULT CreateViewport(IDirect3DViewport2** viewport) {
  if (!viewport) return E_POINTER;
  *viewport = new ViewportImpl();
  return D3D_OK;
}

void SetViewportRect(IDirect3DViewport* viewport, int x, int y, int width, int height) {
  // A null viewport, or one of another class, is silently ignored.
  if (auto* v = dynamic_cast<ViewportImpl*>(viewport)) v->SetRect(x, y, width, height);
}

// --- Device ---------------------------------------------------------------------

DeviceImpl* AsDevice(IDirect3DDevice2* device) { return dynamic_cast<DeviceImpl*>(device); }

// Sets the starting state: identity transforms, back faces culled, opaque blending, nearest
// filtering, and depth testing only if a depth buffer was asked for.
DeviceImpl::DeviceImpl(SharedPixels target, bool withDepth) : target_(std::move(target)) {
  world_ = view_ = projection_ = IdentityMatrix();
  if (withDepth) {
    depth_ = std::make_unique<raster::DepthBuffer>();
    // Same size as the target, so each pixel has its own depth entry.
    depth_->Resize(target_->width, target_->height);
  }
  // The rasterizer gets raw pointers; the device's own members keep both buffers alive behind
  // them.
  raster_.SetTarget(target_.get(), depth_.get());
  renderStates_[D3DRENDERSTATE_ZENABLE] = withDepth ? 1 : 0;
  renderStates_[D3DRENDERSTATE_ZWRITEENABLE] = 1;
  renderStates_[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
  renderStates_[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
  renderStates_[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
  renderStates_[D3DRENDERSTATE_TEXTUREPERSPECTIVE] = 1;
  renderStates_[D3DRENDERSTATE_SPECULARENABLE] = 1;
  renderStates_[D3DRENDERSTATE_TEXTUREMAG] = D3DFILTER_NEAREST;
  renderStates_[D3DRENDERSTATE_TEXTUREMIN] = D3DFILTER_NEAREST;
  // The extents start as the full target, and EndExtents only ever widens them.
  clip_.minx = clip_.miny = 0;
  clip_.maxx = static_cast<float>(target_->width);
  clip_.maxy = static_cast<float>(target_->height);
}

DeviceImpl::~DeviceImpl() {
  // Gives back the reference taken by SetCurrentViewport.
  if (viewport_) viewport_->Release();
}

HRESULT DeviceImpl::QueryInterface(REFIID riid, void** object) {
  return AnswerQuery(riid, object, {&IID_IDirect3DDevice2});
}

// The flag only enforces that BeginScene and EndScene alternate; DrawPrimitive does not consult
// it.
HRESULT DeviceImpl::BeginScene() {
  if (inScene_) return D3DERR_SCENE_IN_SCENE;
  inScene_ = true;
  return D3D_OK;
}

HRESULT DeviceImpl::EndScene() {
  if (!inScene_) return D3DERR_SCENE_NOT_IN_SCENE;
  inScene_ = false;
  return D3D_OK;
}

HRESULT DeviceImpl::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  const auto index = static_cast<size_t>(state);
  // Bounds the array access. The value itself is not checked here; it is interpreted at draw time.
  if (index == 0 || index >= renderStates_.size()) return D3DERR_INVALIDRENDERSTATE;
  renderStates_[index] = value;
  return D3D_OK;
}

HRESULT DeviceImpl::GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value) {
  const auto index = static_cast<size_t>(state);
  if (!value || index == 0 || index >= renderStates_.size()) return D3DERR_INVALIDRENDERSTATE;
  *value = renderStates_[index];
  return D3D_OK;
}

HRESULT DeviceImpl::SetLightState(D3DLIGHTSTATETYPE state, DWORD value) {
  switch (state) {
    // Only the number is kept. It is resolved at each draw, so a material deleted in the meantime
    // is simply not found.
    case D3DLIGHTSTATE_MATERIAL: materialHandle_ = value; return D3D_OK;
    case D3DLIGHTSTATE_AMBIENT: ambient_ = value; return D3D_OK;
  }
  return D3DERR_INVALIDLIGHTSTATE;
}

HRESULT DeviceImpl::GetLightState(D3DLIGHTSTATETYPE state, LPDWORD value) {
  if (!value) return D3DERR_INVALIDLIGHTSTATE;
  switch (state) {
    case D3DLIGHTSTATE_MATERIAL: *value = materialHandle_; return D3D_OK;
    case D3DLIGHTSTATE_AMBIENT: *value = ambient_; return D3D_OK;
  }
  return D3DERR_INVALIDLIGHTSTATE;
}

// Copies the matrix, so the caller may reuse its own. No cache needs resetting here, because
// Combined compares the matrices themselves.
HRESULT DeviceImpl::SetTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) {
  if (!matrix) return E_INVALIDARG;
  switch (state) {
    case D3DTRANSFORMSTATE_WORLD: world_ = *matrix; return D3D_OK;
    case D3DTRANSFORMSTATE_VIEW: view_ = *matrix; return D3D_OK;
    case D3DTRANSFORMSTATE_PROJECTION: projection_ = *matrix; return D3D_OK;
  }
  return D3DERR_INVALIDTRANSFORMSTATE;
}

HRESULT DeviceImpl::GetTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) {
  if (!matrix) return E_INVALIDARG;
  switch (state) {
    case D3DTRANSFORMSTATE_WORLD: *matrix = world_; return D3D_OK;
    case D3DTRANSFORMSTATE_VIEW: *matrix = view_; return D3D_OK;
    case D3DTRANSFORMSTATE_PROJECTION: *matrix = projection_; return D3D_OK;
  }
  return D3DERR_INVALIDTRANSFORMSTATE;
}

HRESULT DeviceImpl::SetCurrentViewport(IDirect3DViewport2* viewport) {
  // A cast that fails on a non-null pointer means a foreign viewport, which is refused; null is
  // accepted and detaches the current one.
  auto* impl = dynamic_cast<ViewportImpl*>(viewport);
  if (viewport && !impl) return E_INVALIDARG;
  // The new reference is taken before the old one is dropped. Setting the same viewport again
  // could otherwise delete it in between.
  if (impl) impl->AddRef();
  if (viewport_) viewport_->Release();
  viewport_ = impl;
  return D3D_OK;
}

HRESULT DeviceImpl::GetCurrentViewport(IDirect3DViewport2** viewport) {
  if (!viewport) return E_POINTER;
  *viewport = viewport_;
  if (!viewport_) return D3DERR_NOCURRENTVIEWPORT;
  // The caller receives its own reference and must Release it.
  viewport_->AddRef();
  return D3D_OK;
}

HRESULT DeviceImpl::SetClipStatus(LPD3DCLIPSTATUS status) {
  if (!status) return E_INVALIDARG;
  clip_ = *status;
  return D3D_OK;
}

HRESULT DeviceImpl::GetClipStatus(LPD3DCLIPSTATUS status) {
  // Comes before the argument check, so an injected failure is reported even for a null status.
  if (fault::ShouldFail("GetClipStatus")) return D3DERR_CLIPSTATUS_FAILED;
  if (!status) return E_INVALIDARG;
  *status = clip_;
  return D3D_OK;
}

// Passes the current viewport to the rasterizer and returns the same rectangle for ClearDevice.
// Running it for each draw lets a moved viewport take effect without being set again.
RECT DeviceImpl::PrepareViewport() {
  const RECT r = viewport_ ? viewport_->RectOn(target_->width, target_->height)
                           : RECT{0, 0, target_->width, target_->height};
  raster_.SetViewport(r.left, r.top, r.right - r.left, r.bottom - r.top);
  return r;
}

// Gives world * view * projection, remembering the last product so that successive draws with
// unchanged matrices skip both multiplications. A change in any of the three is noticed by
// comparison.
D3DMATRIX DeviceImpl::Combined(const D3DMATRIX& world) const {
  // Compared bit for bit: the same bits always multiply to the same product.
  auto same = [](const D3DMATRIX& a, const D3DMATRIX& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  CombinedCache& c = combined_;
  if (!c.valid || !same(c.world, world) || !same(c.view, view_) || !same(c.projection, projection_)) {
    c.world = world;
    c.view = view_;
    c.projection = projection_;
    c.product = MultiplyMatrix(MultiplyMatrix(world, view_), projection_);
    c.valid = true;
  }
  return c.product;
}

// Called before a draw to forget the previous one's extents; EndExtents afterwards merges the new
// ones into the clip status.
void DeviceImpl::BeginExtents() { raster_.extents = raster::Extents{}; }

void DeviceImpl::EndExtents() {
  const raster::Extents& e = raster_.extents;
  // Nothing is merged if the draw recorded no extents or the caller did not ask for them through
  // the clip status flags.
  if (!e.any || !(clip_.dwFlags & D3DCLIPSTATUS_EXTENTS2)) return;
  // A union: 10..50 merged with 30..80 gives 10..80. To measure a group of draws, a caller first
  // resets the bounds with SetClipStatus.
  clip_.minx = std::min(clip_.minx, e.minx);
  clip_.maxx = std::max(clip_.maxx, e.maxx);
  clip_.miny = std::min(clip_.miny, e.miny);
  clip_.maxy = std::max(clip_.maxy, e.maxy);
}

// Builds the rasterizer's settings afresh from the stored render states. The result holds only a
// raw texture pointer, so the caller must keep *keepTexture until the draw is over.
raster::States DeviceImpl::StatesFromRenderStates(SharedPixels* keepTexture) const {
  raster::States st;
  st.depthTest = renderStates_[D3DRENDERSTATE_ZENABLE] != 0;
  // Without the depth test nothing is written to the depth buffer either.
  st.depthWrite = st.depthTest && renderStates_[D3DRENDERSTATE_ZWRITEENABLE] != 0;
  st.blendEnable = renderStates_[D3DRENDERSTATE_ALPHABLENDENABLE] != 0;
  st.srcBlend = BlendFrom(renderStates_[D3DRENDERSTATE_SRCBLEND], raster::BlendFactor::One);
  st.destBlend = BlendFrom(renderStates_[D3DRENDERSTATE_DESTBLEND], raster::BlendFactor::Zero);
  switch (renderStates_[D3DRENDERSTATE_CULLMODE]) {
    case D3DCULL_NONE: st.cull = raster::Cull::None; break;
    case D3DCULL_CW: st.cull = raster::Cull::Clockwise; break;
    default: st.cull = raster::Cull::CounterClockwise; break;
  }
  st.perspective = renderStates_[D3DRENDERSTATE_TEXTUREPERSPECTIVE] != 0;
  // One filter serves both directions: asking for linear in either magnification or minification
  // gives bilinear for both.
  st.filter = (renderStates_[D3DRENDERSTATE_TEXTUREMAG] == D3DFILTER_LINEAR ||
               renderStates_[D3DRENDERSTATE_TEXTUREMIN] == D3DFILTER_LINEAR)
                  ? raster::Filter::Bilinear
                  : raster::Filter::Nearest;
  if (const DWORD h = renderStates_[D3DRENDERSTATE_TEXTUREHANDLE]) {
    // A stale handle leaves the texture unset, so the draw goes on untextured.
    if (TextureImpl* t = TextureImpl::FromHandle(h)) {
      *keepTexture = t->Pixels();
      st.texture = keepTexture->get();
    }
  }
  return st;
}

// Splits the vertex list into triangles. Leftover vertices are dropped: a list of 7 draws 0-1-2
// and 3-4-5 and ignores the last.
void DeviceImpl::DrawAssembled(D3DPRIMITIVETYPE type, const raster::Vertex* v, size_t count, bool screenSpace) {
  auto tri = [&](size_t a, size_t b, size_t c) {
    if (screenSpace)
      raster_.DrawScreenTriangle(v[a], v[b], v[c]);
    else
      raster_.DrawClipTriangle(v[a], v[b], v[c]);
  };
  switch (type) {
    case D3DPT_TRIANGLELIST:
      // Written as i + 2 < count because count - 2 would wrap for an unsigned count below 2.
      for (size_t i = 0; i + 2 < count; i += 3) tri(i, i + 1, i + 2);
      break;
    case D3DPT_TRIANGLESTRIP:
      // Every other triangle of a strip runs the other way round; swap two
      // corners so that all of them keep the first one's winding.
      for (size_t i = 0; i + 2 < count; ++i) {
        // Four vertices give 0-1-2 and then 2-1-3.
        if (i % 2 == 0)
          tri(i, i + 1, i + 2);
        else
          tri(i + 1, i, i + 2);
      }
      break;
    case D3DPT_TRIANGLEFAN:
      // All triangles share corner 0: five vertices give 0-1-2, 0-2-3 and 0-3-4.
      for (size_t i = 1; i + 1 < count; ++i) tri(0, i, i + 1);
      break;
  }
}

HRESULT DeviceImpl::DrawPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, LPVOID vertices,
                                  DWORD vertexCount, DWORD flags) {
  // All arguments are checked before any state is touched, so a refused call leaves the rasterizer
  // and the extents as they were.
  if (type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLEFAN)
    return D3DERR_INVALIDPRIMITIVETYPE;
  if (vertexType != D3DVT_VERTEX && vertexType != D3DVT_TLVERTEX) return D3DERR_INVALIDVERTEXTYPE;
  if (!vertices && vertexCount) return E_INVALIDARG;
  // Too few vertices for a triangle is a success that draws nothing.
  if (vertexCount < 3) return D3D_OK;

  SharedPixels texture;  // kept alive for the draw
  raster_.SetStates(StatesFromRenderStates(&texture));
  PrepareViewport();
  // Kept between calls so that its memory is reused; all entries in use are overwritten below.
  scratch_.resize(vertexCount);

  // These vertices are already in screen space, so the transforms and the material are bypassed.
  // Only the packed colour is unpacked, from 0..255 to 0..1.
  if (vertexType == D3DVT_TLVERTEX) {
    const auto* in = static_cast<const D3DTLVERTEX*>(vertices);
    for (DWORD i = 0; i < vertexCount; ++i) {
      const D3DTLVERTEX& s = in[i];
      scratch_[i] = raster::Vertex{s.sx,
                                   s.sy,
                                   s.sz,
                                   s.rhw,
                                   RGBA_GETRED(s.color) / 255.0f,
                                   RGBA_GETGREEN(s.color) / 255.0f,
                                   RGBA_GETBLUE(s.color) / 255.0f,
                                   RGBA_GETALPHA(s.color) / 255.0f,
                                   s.tu,
                                   s.tv};
    }
  } else {
    // Lit from the material alone: emissive plus the ambient light state on
    // the material's ambient colour. The device holds no lights of its own,
    // so normals add nothing. Without a material the vertices are white.
    float r = 1, g = 1, b = 1, a = 1;
    if (MaterialImpl* m = MaterialImpl::FromHandle(materialHandle_)) {
      const D3DMATERIAL& d = m->Data();
      const float ar = RGBA_GETRED(ambient_) / 255.0f, ag = RGBA_GETGREEN(ambient_) / 255.0f,
                  ab = RGBA_GETBLUE(ambient_) / 255.0f;
      // With emissive 0.2, ambient light 128 and material ambient 0.5, this is 0.2 + 0.502 * 0.5,
      // about 0.451. Clamping keeps bright sums within 1.
      r = Clamp01(d.emissive.r + ar * d.ambient.r);
      g = Clamp01(d.emissive.g + ag * d.ambient.g);
      b = Clamp01(d.emissive.b + ab * d.ambient.b);
      // Opacity comes from the diffuse colour, although its red, green and blue are not used here.
      a = Clamp01(d.diffuse.a);
    }
    const D3DMATRIX m = Combined(world_);
    const auto* in = static_cast<const D3DVERTEX*>(vertices);
    for (DWORD i = 0; i < vertexCount; ++i) {
      const D3DVERTEX& s = in[i];
      // Row vector times matrix, with an implied w of 1. The result stays in clip space,
      // undivided, for DrawClipTriangle.
      scratch_[i] = raster::Vertex{s.x * m._11 + s.y * m._21 + s.z * m._31 + m._41,
                                   s.x * m._12 + s.y * m._22 + s.z * m._32 + m._42,
                                   s.x * m._13 + s.y * m._23 + s.z * m._33 + m._43,
                                   s.x * m._14 + s.y * m._24 + s.z * m._34 + m._44,
                                   r,
                                   g,
                                   b,
                                   a,
                                   s.tu,
                                   s.tv};
    }
  }
  // Must enclose the draw, or extents from an earlier call would be merged too.
  BeginExtents();
  DrawAssembled(type, scratch_.data(), vertexCount, vertexType == D3DVT_TLVERTEX);
  EndExtents();
  return D3D_OK;
}

HRESULT CreateDeviceOnPixels(SharedPixels target, bool withDepth, IDirect3DDevice2** device) {
  if (!device) return E_POINTER;
  *device = nullptr;
  // The pitch may exceed the width, but the buffer must hold pitch * height pixels so that every
  // row lies inside it.
  if (!target || target->width <= 0 || target->height <= 0 || target->pitchPixels < target->width ||
      target->pixels.size() < static_cast<size_t>(target->pitchPixels) * target->height)
    return E_INVALIDARG;
  *device = new DeviceImpl(std::move(target), withDepth);
  return D3D_OK;
}

SharedPixels DeviceTarget(IDirect3DDevice2* device) {
  DeviceImpl* d = AsDevice(device);
  // Shares ownership, so the pixels stay valid even after the device is released. Null for a
  // foreign device.
  return d ? d->Target() : nullptr;
}

raster::Rasterizer* DeviceRasterizer(IDirect3DDevice2* device) {
  DeviceImpl* d = AsDevice(device);
  // Points into the device itself, so it must not be used after the device is gone.
  return d ? &d->Rasterizer() : nullptr;
}

void ClearDevice(IDirect3DDevice2* device, const RECT* area, D3DCOLOR color, bool clearColor, bool clearDepth) {
  DeviceImpl* d = AsDevice(device);
  if (!d) return;
  // Without an area the current viewport is cleared, not necessarily the whole target. That path
  // also updates the rasterizer's viewport.
  const RECT r = area ? *area : d->PrepareViewport();
  // Packed for the target's own pixel layout; the alpha of the colour is not used.
  const uint16_t pixel = raster::PackPixel(d->Target()->layout, RGBA_GETRED(color), RGBA_GETGREEN(color),
                                           RGBA_GETBLUE(color));
  // Depth 1.0 is the far end of the range PerspectiveMatrix produces. The rectangle is passed as
  // position and size, hence the subtractions.
  d->Rasterizer().Clear(r.left, r.top, r.right - r.left, r.bottom - r.top, clearColor, pixel, clearDepth, 1.0f);
}

}  // namespace d3d
}  // namespace platform
