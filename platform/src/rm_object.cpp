// The Retained-Mode object factory, the object base with its weak name
// registry, lights, user visuals and the affine arithmetic of frames.
#include <cmath>
#include <cstring>

#include "com_object.h"
#include "fault_injection.h"
#include "rm_internal.h"

// Identifiers of our own making; only their distinctness matters.
#define VDV_RM_IID(name, n) const GUID name = {0x7d3a0000u + (n), 0x52d3, 0x11d0, {0x8a, 0x3c, 0, 0, 0, 0, 0, (n)}}
// The number goes into both the first field and the last byte of the GUID, so 17 gives 0x7d3a0011
// and a final 0x11. Two entries sharing a number would compare equal, and the Answers and
// QueryInterface checks could no longer tell those interfaces apart.
VDV_RM_IID(IID_IDirect3DRM, 1);
VDV_RM_IID(IID_IDirect3DRM2, 2);
VDV_RM_IID(IID_IDirect3DRMObject, 3);
VDV_RM_IID(IID_IDirect3DRMVisual, 4);
VDV_RM_IID(IID_IDirect3DRMFrame, 5);
VDV_RM_IID(IID_IDirect3DRMFrame2, 6);
VDV_RM_IID(IID_IDirect3DRMFrameArray, 7);
VDV_RM_IID(IID_IDirect3DRMMeshBuilder, 8);
VDV_RM_IID(IID_IDirect3DRMMeshBuilder2, 9);
VDV_RM_IID(IID_IDirect3DRMFace, 10);
VDV_RM_IID(IID_IDirect3DRMFaceArray, 11);
VDV_RM_IID(IID_IDirect3DRMAnimationSet, 12);
VDV_RM_IID(IID_IDirect3DRMLight, 13);
VDV_RM_IID(IID_IDirect3DRMUserVisual, 14);
VDV_RM_IID(IID_IDirect3DRMDevice, 15);
VDV_RM_IID(IID_IDirect3DRMDevice2, 16);
VDV_RM_IID(IID_IDirect3DRMViewport, 17);

namespace platform {
namespace rm {

HRESULT CreateAnimationSetObject(IDirect3DRMAnimationSet** out);  // rm_animation.cpp

// --- Affine arithmetic ---------------------------------------------------------

bool Affine::IsIdentity() const {
  // The comparison is exact, with no tolerance: a matrix off by one rounding step takes the full
  // arithmetic path. A negative zero still counts as zero, and a NaN in any entry makes this
  // false.
  return rot[0][0] == 1 && rot[0][1] == 0 && rot[0][2] == 0 && rot[1][0] == 0 && rot[1][1] == 1 &&
         rot[1][2] == 0 && rot[2][0] == 0 && rot[2][1] == 0 && rot[2][2] == 1 && pos[0] == 0 && pos[1] == 0 &&
         pos[2] == 0;
}

// Vectors are rows here, so the translation lands in the fourth row and the fourth column is the
// constant 0, 0, 0, 1.
D3DMATRIX Affine::ToMatrix() const {
  D3DMATRIX m;
  m._11 = rot[0][0], m._12 = rot[0][1], m._13 = rot[0][2], m._14 = 0;
  m._21 = rot[1][0], m._22 = rot[1][1], m._23 = rot[1][2], m._24 = 0;
  m._31 = rot[2][0], m._32 = rot[2][1], m._33 = rot[2][2], m._34 = 0;
  m._41 = pos[0], m._42 = pos[1], m._43 = pos[2], m._44 = 1;
  return m;
}

// The fourth column is dropped, so only a matrix whose last column is 0, 0, 0, 1 survives a round
// trip through ToMatrix.
Affine Affine::FromMatrix(const D3DMATRIX& m) {
  Affine a;
  a.rot[0][0] = m._11, a.rot[0][1] = m._12, a.rot[0][2] = m._13;
  a.rot[1][0] = m._21, a.rot[1][1] = m._22, a.rot[1][2] = m._23;
  a.rot[2][0] = m._31, a.rot[2][1] = m._32, a.rot[2][2] = m._33;
  a.pos[0] = m._41, a.pos[1] = m._42, a.pos[2] = m._43;
  return a;
}

// Identities are passed through untouched so that positions set and read
// across identity parents come back bit for bit (no -0 + 0 rounding).
Affine Compose(const Affine& a, const Affine& b) {
  // The result applies a first and b second, so the argument order matters. With a moving x by 1
  // and b scaling by 2, the offset becomes 2; with the two swapped it stays 1.
  if (b.IsIdentity()) return a;
  if (a.IsIdentity()) return b;
  Affine r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.rot[i][j] = a.rot[i][0] * b.rot[0][j] + a.rot[i][1] * b.rot[1][j] + a.rot[i][2] * b.rot[2][j];
  // The offset of a passes through b's axes before b's own offset is added, because b acts on
  // points that a has already moved.
  for (int j = 0; j < 3; ++j)
    r.pos[j] = a.pos[0] * b.rot[0][j] + a.pos[1] * b.rot[1][j] + a.pos[2] * b.rot[2][j] + b.pos[j];
  return r;
}

// Returns false for a matrix that cannot be inverted and leaves *out untouched, so callers must
// test the result; MeshData::Append then falls back to the placement's own axes.
bool Invert(const Affine& a, Affine* out) {
  if (a.IsIdentity()) {
    *out = a;
    return true;
  }
  double m[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = a.rot[i][j];
  // These first-row cofactors serve twice: they expand the determinant and, divided by it, form
  // the first column of the inverse.
  const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
  double scale = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) scale = std::fmax(scale, std::fabs(m[i][j]));
  // The determinant grows with the cube of the entries, so the limit does too. A uniform scale of
  // 0.001 has a determinant near 1e-9 against a limit near 1e-21 and is accepted, where a fixed
  // limit could reject small but regular frames. NaN or infinite entries fail the finite test.
  if (!std::isfinite(det) || scale == 0 || std::fabs(det) <= 1e-12 * scale * scale * scale) return false;
  double inv[3][3];
  inv[0][0] = c00 / det;
  inv[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
  inv[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
  inv[1][0] = c01 / det;
  inv[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
  inv[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
  inv[2][0] = c02 / det;
  inv[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
  inv[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
  Affine r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.rot[i][j] = static_cast<float>(inv[i][j]);
  // Undoing p * R + t gives p * R⁻¹ - t * R⁻¹, hence the negated offset turned by the inverse. A
  // scale of 2 with offset 6 yields a scale of 0.5 with offset -3.
  for (int j = 0; j < 3; ++j)
    r.pos[j] = static_cast<float>(-(a.pos[0] * inv[0][j] + a.pos[1] * inv[1][j] + a.pos[2] * inv[2][j]));
  *out = r;
  return true;
}

D3DVECTOR TransformPoint(const Affine& a, const D3DVECTOR& p) {
  if (a.IsIdentity()) return p;
  return {p.x * a.rot[0][0] + p.y * a.rot[1][0] + p.z * a.rot[2][0] + a.pos[0],
          p.x * a.rot[0][1] + p.y * a.rot[1][1] + p.z * a.rot[2][1] + a.pos[1],
          p.x * a.rot[0][2] + p.y * a.rot[1][2] + p.z * a.rot[2][2] + a.pos[2]};
}

// The offset is left out because directions do not move with position. Length is not restored
// after scaling, which is why MeshData::Append normalizes its normals itself.
D3DVECTOR TransformVector(const Affine& a, const D3DVECTOR& v) {
  if (a.IsIdentity()) return v;
  return {v.x * a.rot[0][0] + v.y * a.rot[1][0] + v.z * a.rot[2][0],
          v.x * a.rot[0][1] + v.y * a.rot[1][1] + v.z * a.rot[2][1],
          v.x * a.rot[0][2] + v.y * a.rot[1][2] + v.z * a.rot[2][2]};
}

D3DCOLOR ColorFromRGBA(float r, float g, float b, float a) {
  auto byte = [](float v) -> unsigned {
    if (!(v > 0)) return 0;  // also NaN
    if (v >= 1) return 255;
    // Adding 0.5 rounds to the nearest step instead of truncating: 0.5 becomes 127.5, then 128.
    // The earlier tests keep the value within a byte.
    return static_cast<unsigned>(v * 255.0f + 0.5f);
  };
  return D3DRGBA_BYTES(byte(r), byte(g), byte(b), byte(a));
}

// --- Object base and the name registry ----------------------------------------------

namespace {
// Ends of a doubly linked list threaded through the objects themselves. Membership holds no
// reference, so being listed does not keep an object alive.
ObjectCore* g_registryHead = nullptr;
ObjectCore* g_registryTail = nullptr;
}  // namespace

// New objects join at the tail, which keeps the list in creation order; FindNamed relies on this
// when names repeat.
ObjectCore::ObjectCore(IDirect3DRMObject* self) : self_(self) {
  prev_ = g_registryTail;
  if (g_registryTail)
    g_registryTail->next_ = this;
  else
    g_registryHead = this;
  g_registryTail = this;
}

// Unlinking must happen here, since FindNamed would otherwise walk into freed memory. A missing
// neighbour means this object was an end of the list, so the head or tail moves instead.
ObjectCore::~ObjectCore() {
  if (prev_)
    prev_->next_ = next_;
  else
    g_registryHead = next_;
  if (next_)
    next_->prev_ = prev_;
  else
    g_registryTail = prev_;
}

// The flag is set before any callback runs, so a nested call returns at once and FindNamed already
// skips this object while its callbacks execute.
void ObjectCore::RunDestroyCallbacks() {
  if (dying_) return;
  dying_ = true;
  // A callback may add or remove callbacks of other objects, never run twice.
  auto callbacks = std::move(callbacks_);
  // From here the member list is separate from the one being run: a callback added to this object
  // during the loop is not called by it, and one deleted during the loop is reported as not found.
  callbacks_.clear();
  for (auto& c : callbacks) c.first(self_, c.second);
}

// An empty name matches nothing, which keeps unnamed objects out of reach. When several objects
// share a name the oldest one wins. The pointer comes back without an added reference.
IDirect3DRMObject* ObjectCore::FindNamed(const char* name) {
  if (!name || !*name) return nullptr;
  for (ObjectCore* o = g_registryHead; o; o = o->next_)
    if (!o->dying_ && o->name_ == name) return o->self_;
  return nullptr;
}

HRESULT ObjectCore::DoAddDestroyCallback(D3DRMOBJECTCALLBACK cb, void* arg) {
  if (!cb) return D3DRMERR_BADVALUE;
  callbacks_.emplace_back(cb, arg);
  return S_OK;
}

// Both the function and its argument must match. The same pair may be registered more than once,
// and each call removes only the earliest entry.
HRESULT ObjectCore::DoDeleteDestroyCallback(D3DRMOBJECTCALLBACK cb, void* arg) {
  for (auto it = callbacks_.begin(); it != callbacks_.end(); ++it) {
    if (it->first == cb && it->second == arg) {
      callbacks_.erase(it);
      return S_OK;
    }
  }
  return D3DRMERR_NOTFOUND;
}

HRESULT ObjectCore::DoSetName(LPCSTR name) {
  // A null name clears the current one, which also hides the object from FindNamed.
  name_ = name ? name : "";
  return S_OK;
}

// Sizes include the terminating zero. For the name "cube", a null buffer reports 5, and a buffer
// of 4 fails with *size set to 5 and nothing copied, so the caller can retry.
HRESULT ObjectCore::DoGetName(LPDWORD size, LPSTR buffer) {
  if (!size) return D3DRMERR_BADVALUE;
  const DWORD needed = static_cast<DWORD>(name_.size() + 1);
  if (!buffer) {
    *size = needed;
    return S_OK;
  }
  if (*size < needed) {
    *size = needed;
    return D3DRMERR_BADVALUE;
  }
  std::memcpy(buffer, name_.c_str(), needed);
  *size = needed;
  return S_OK;
}

// --- Lights and user visuals ------------------------------------------------------------

Light::Light(D3DRMLIGHTTYPE type, D3DCOLORVALUE value)
    : type_(type), value_(value), color_(ColorFromRGBA(value.r, value.g, value.b, 1)) {}

HRESULT Light::SetType(D3DRMLIGHTTYPE type) {
  // The range test depends on the light types being numbered consecutively from ambient to
  // parallel point.
  if (type < D3DRMLIGHT_AMBIENT || type > D3DRMLIGHT_PARALLELPOINT) return D3DRMERR_BADVALUE;
  type_ = type;
  return S_OK;
}

HRESULT Light::SetColor(D3DCOLOR color) {
  // The packed colour is kept exactly as given and the float form is derived from it, including
  // alpha.
  color_ = color;
  value_ = {RGBA_GETRED(color) / 255.0f, RGBA_GETGREEN(color) / 255.0f, RGBA_GETBLUE(color) / 255.0f,
            RGBA_GETALPHA(color) / 255.0f};
  return S_OK;
}

HRESULT Light::SetColorRGB(D3DVALUE r, D3DVALUE g, D3DVALUE b) {
  // The floats are stored unclamped while the packed form saturates: a red of 2 stays 2 here but
  // packs as 255.
  value_ = {r, g, b, 1};
  color_ = ColorFromRGBA(r, g, b, 1);
  return S_OK;
}

bool Light::Answers(REFIID iid) const { return iid == IID_IDirect3DRMLight; }

bool UserVisual::Answers(REFIID iid) const {
  return iid == IID_IDirect3DRMUserVisual || iid == IID_IDirect3DRMVisual;
}

// --- Factories the 3D module installs ------------------------------------------------------

namespace {
// A static inside a function is built on first use, so a factory can be installed even during
// another source file's static initialization.
ViewportFactory& TheViewportFactory() {
  static ViewportFactory f;
  return f;
}
DeviceFromD3DFactory& TheDeviceFactory() {
  static DeviceFromD3DFactory f;
  return f;
}
}  // namespace

void SetViewportFactory(ViewportFactory factory) { TheViewportFactory() = std::move(factory); }
void SetDeviceFromD3DFactory(DeviceFromD3DFactory factory) { TheDeviceFactory() = std::move(factory); }

// --- The Retained-Mode object itself ----------------------------------------------------------

namespace {

// The creation methods share one order: reject a null out pointer, clear *out, ask for an injected
// failure, then check the remaining arguments. Clearing first means those failures leave the
// caller with null instead of a stale pointer.
class Direct3DRM final : public ComObject<IDirect3DRM2> {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    return AnswerQuery(iid, out, {&IID_IDirect3DRM, &IID_IDirect3DRM2});
  }

  HRESULT CreateFrame(IDirect3DRMFrame* parent, IDirect3DRMFrame** out) override {
    if (!out) return D3DRMERR_BADVALUE;
    *out = nullptr;
    if (platform::fault::ShouldFail("CreateFrame")) return D3DRMERR_BADALLOC;
    Frame* p = nullptr;
    if (parent) {
      // The parent is resolved before the new frame is allocated, so a rejected parent leaves
      // nothing to clean up.
      p = AsFrame(parent);
      if (!p) return D3DRMERR_BADOBJECT;
    }
    Frame* f = new Frame();
    if (p) {
      p->AttachNew(f);  // the parent's reference
    }
    *out = f;
    return S_OK;
  }
  HRESULT CreateMeshBuilder(IDirect3DRMMeshBuilder** out) override {
    if (!out) return D3DRMERR_BADVALUE;
    *out = nullptr;
    if (platform::fault::ShouldFail("CreateMeshBuilder")) return D3DRMERR_BADALLOC;
    *out = new MeshBuilder();
    return S_OK;
  }
  HRESULT CreateAnimationSet(IDirect3DRMAnimationSet** out) override {
    if (!out) return D3DRMERR_BADVALUE;
    *out = nullptr;
    if (platform::fault::ShouldFail("CreateAnimationSet")) return D3DRMERR_BADALLOC;
    return CreateAnimationSetObject(out);
  }
  HRESULT CreateLightRGB(D3DRMLIGHTTYPE type, D3DVALUE r, D3DVALUE g, D3DVALUE b, IDirect3DRMLight** out) override {
    if (!out) return D3DRMERR_BADVALUE;
    *out = nullptr;
    if (platform::fault::ShouldFail("CreateLightRGB")) return D3DRMERR_BADALLOC;
    // The Light constructor stores its type unchecked, so the range that SetType enforces has to
    // be tested here as well.
    if (type < D3DRMLIGHT_AMBIENT || type > D3DRMLIGHT_PARALLELPOINT) return D3DRMERR_BADVALUE;
    *out = new Light(type, {r, g, b, 1});
    return S_OK;
  }
  HRESULT CreateUserVisual(D3DRMUSERVISUALCALLBACK callback, void* arg, IDirect3DRMUserVisual** out) override {
    if (!out) return D3DRMERR_BADVALUE;
    *out = nullptr;
    if (platform::fault::ShouldFail("CreateUserVisual")) return D3DRMERR_BADALLOC;
    if (!callback) return D3DRMERR_BADVALUE;
    *out = new UserVisual(callback, arg);
    return S_OK;
  }
  HRESULT CreateViewport(IDirect3DRMDevice* device, IDirect3DRMFrame* camera, DWORD x, DWORD y, DWORD width,
                         DWORD height, IDirect3DRMViewport** out) override {
    if (!out) return D3DRMERR_BADVALUE;
    *out = nullptr;
    if (platform::fault::ShouldFail("CreateViewport")) return D3DRMERR_BADALLOC;
    // Until SetViewportFactory has installed a factory, this reports "not done yet" instead of
    // calling an empty one.
    if (!TheViewportFactory()) return D3DRMERR_NOTDONEYET;
    return TheViewportFactory()(device, camera, x, y, width, height, out);
  }
  HRESULT CreateDeviceFromD3D(IDirect3D2* d3d, IDirect3DDevice2* device, IDirect3DRMDevice** out) override {
    if (!out) return D3DRMERR_BADVALUE;
    *out = nullptr;
    if (platform::fault::ShouldFail("CreateDeviceFromD3D")) return D3DRMERR_BADDEVICE;
    if (!TheDeviceFactory()) return D3DRMERR_NOTDONEYET;
    // The factory fills a pointer to the newer device interface, whose address cannot be passed as
    // the older type, so a local receives it and is then converted. It starts null in case the
    // factory sets nothing.
    IDirect3DRMDevice2* d = nullptr;
    const HRESULT hr = TheDeviceFactory()(d3d, device, &d);
    *out = d;
    return hr;
  }
  HRESULT GetNamedObject(LPCSTR name, IDirect3DRMObject** out) override {
    if (!out) return D3DRMERR_BADVALUE;
    *out = nullptr;
    IDirect3DRMObject* o = ObjectCore::FindNamed(name);
    if (!o) return D3DRMERR_NOTFOUND;
    // FindNamed only lends the pointer, so the reference handed to the caller is added here and
    // the caller must release it.
    o->AddRef();
    *out = o;
    return S_OK;
  }

 private:
  ~Direct3DRM() override = default;
};

}  // namespace
}  // namespace rm
}  // namespace platform

HRESULT Direct3DRMCreate(IDirect3DRM** rm) {
  if (!rm) return D3DRMERR_BADVALUE;
  *rm = nullptr;
  if (platform::fault::ShouldFail("Direct3DRMCreate")) return D3DRMERR_BADALLOC;
  *rm = new platform::rm::Direct3DRM();
  return S_OK;
}
