// Inside the Retained-Mode stand-in: the object classes, the scene graph and
// what the renderer reads from it (frames in child order with their world
// matrices, visuals by kind, lights, mesh data, the scene background).
//
// Transforms are affine with row vectors: a point p in a frame's coordinates
// is p * rot + pos in its parent's (rot rows are the frame's x, y, z axes as
// seen from the parent, possibly scaled). A world matrix maps a frame's
// coordinates to its scene root's.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bmp_file.h"
#include "live_objects.h"
#include "platform/d3drm.h"

namespace platform {
namespace rm {

// --- Affine transform ---------------------------------------------------------
struct Affine {
  float rot[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  float pos[3] = {0, 0, 0};

  bool IsIdentity() const;
  D3DMATRIX ToMatrix() const;
  static Affine FromMatrix(const D3DMATRIX& m);
};
// a then b: p * a * b.
Affine Compose(const Affine& a, const Affine& b);
// False (and out untouched) when the transform cannot be inverted.
bool Invert(const Affine& a, Affine* out);
D3DVECTOR TransformPoint(const Affine& a, const D3DVECTOR& p);
D3DVECTOR TransformVector(const Affine& a, const D3DVECTOR& v);

// --- Object base ----------------------------------------------------------------
// Name, application data, destroy callbacks and the weak name registry. The
// registry lists every live object; GetNamedObject walks it.
class ObjectCore {
 public:
  explicit ObjectCore(IDirect3DRMObject* self);
  virtual ~ObjectCore();
  ObjectCore(const ObjectCore&) = delete;
  ObjectCore& operator=(const ObjectCore&) = delete;

  const std::string& Name() const { return name_; }
  IDirect3DRMObject* Self() const { return self_; }
  // Runs the destroy callbacks once, in the order they were added.
  void RunDestroyCallbacks();
  bool Dying() const { return dying_; }

  static IDirect3DRMObject* FindNamed(const char* name);

 protected:
  HRESULT DoAddDestroyCallback(D3DRMOBJECTCALLBACK cb, void* arg);
  HRESULT DoDeleteDestroyCallback(D3DRMOBJECTCALLBACK cb, void* arg);
  HRESULT DoSetName(LPCSTR name);
  HRESULT DoGetName(LPDWORD size, LPSTR buffer);

  DWORD appData_ = 0;

 private:
  IDirect3DRMObject* self_;
  std::string name_;
  std::vector<std::pair<D3DRMOBJECTCALLBACK, void*>> callbacks_;
  bool dying_ = false;
  ObjectCore* prev_ = nullptr;
  ObjectCore* next_ = nullptr;
};

// The common part of every Retained-Mode object: real reference counting, the
// destroy callbacks on the last Release, and the IDirect3DRMObject methods.
// I is the most derived interface; the chain of interfaces above it is single
// inheritance, so one pointer answers them all. Counts as a live I.
template <class I>
class Object : public I, public ObjectCore {
 public:
  Object() : ObjectCore(this) {}

  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) {
      RunDestroyCallbacks();
      delete this;
    }
    return left;
  }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDirect3DRMObject || Answers(iid)) {
      AddRef();
      *out = static_cast<I*>(this);
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  HRESULT AddDestroyCallback(D3DRMOBJECTCALLBACK cb, void* arg) override { return DoAddDestroyCallback(cb, arg); }
  HRESULT DeleteDestroyCallback(D3DRMOBJECTCALLBACK cb, void* arg) override {
    return DoDeleteDestroyCallback(cb, arg);
  }
  HRESULT SetAppData(DWORD data) override {
    appData_ = data;
    return S_OK;
  }
  DWORD GetAppData() override { return appData_; }
  HRESULT SetName(LPCSTR name) override { return DoSetName(name); }
  HRESULT GetName(LPDWORD size, LPSTR buffer) override { return DoGetName(size, buffer); }

  ULONG RefCount() const { return refs_; }

 protected:
  ~Object() override = default;
  // The interfaces besides IDirect3DRMObject that this object answers.
  virtual bool Answers(REFIID iid) const = 0;

 private:
  std::atomic<ULONG> refs_{1};
  LiveMark<I> live_;
};

class Frame;
class MeshBuilder;
class Light;
class UserVisual;

enum class VisualKind { MeshBuilder, UserVisual, Frame, Other };

// --- Frames -----------------------------------------------------------------------
class Frame final : public Object<IDirect3DRMFrame2> {
 public:
  Frame() = default;

  HRESULT AddChild(IDirect3DRMFrame* child) override;
  HRESULT DeleteChild(IDirect3DRMFrame* child) override;
  HRESULT GetChildren(IDirect3DRMFrameArray** children) override;
  HRESULT GetParent(IDirect3DRMFrame** parent) override;
  HRESULT GetScene(IDirect3DRMFrame** scene) override;
  HRESULT AddVisual(IDirect3DRMVisual* visual) override;
  HRESULT DeleteVisual(IDirect3DRMVisual* visual) override;
  HRESULT AddLight(IDirect3DRMLight* light) override;
  HRESULT DeleteLight(IDirect3DRMLight* light) override;
  HRESULT SetSceneBackground(D3DCOLOR color) override;
  HRESULT SetSceneBackgroundRGB(D3DVALUE r, D3DVALUE g, D3DVALUE b) override;
  D3DCOLOR GetSceneBackground() override;
  HRESULT SetPosition(IDirect3DRMFrame* ref, D3DVALUE x, D3DVALUE y, D3DVALUE z) override;
  HRESULT GetPosition(IDirect3DRMFrame* ref, D3DVECTOR* position) override;
  HRESULT SetOrientation(IDirect3DRMFrame* ref, D3DVALUE dx, D3DVALUE dy, D3DVALUE dz, D3DVALUE ux,
                         D3DVALUE uy, D3DVALUE uz) override;
  HRESULT GetOrientation(IDirect3DRMFrame* ref, D3DVECTOR* dir, D3DVECTOR* up) override;
  HRESULT SetRotation(IDirect3DRMFrame* ref, D3DVALUE x, D3DVALUE y, D3DVALUE z, D3DVALUE theta) override;
  HRESULT Move(D3DVALUE delta) override;
  HRESULT AddScale(D3DRMCOMBINETYPE combine, D3DVALUE sx, D3DVALUE sy, D3DVALUE sz) override;
  HRESULT Transform(D3DVECTOR* dst, D3DVECTOR* src) override;
  HRESULT LookAt(IDirect3DRMFrame* target, IDirect3DRMFrame* ref, D3DRMFRAMECONSTRAINT constraint) override;

  // For the renderer and the loaders.
  Frame* Parent() const { return parent_; }
  Frame* Root();
  const std::vector<Frame*>& Children() const { return children_; }
  const std::vector<IDirect3DRMVisual*>& Visuals() const { return visuals_; }
  const std::vector<IDirect3DRMLight*>& Lights() const { return lights_; }
  const Affine& Local() const { return local_; }
  void SetLocal(const Affine& a) { local_ = a; }
  // This frame's coordinates to its scene root's.
  Affine World() const;
  D3DCOLOR Background() const { return background_; }
  // Hangs a parentless frame under this one with its local transform as it
  // is (a new frame, or one built by a loader); takes a reference.
  void AttachNew(Frame* child) { Attach(child); }

 protected:
  ~Frame() override;
  bool Answers(REFIID iid) const override;

 private:
  // Maps this frame's coordinates (from) into to's; false when it cannot
  // (a singular transform on the way).
  friend bool Relative(const Frame* from, const Frame* to, Affine* out);
  void Attach(Frame* child);  // takes a reference
  void MoveTree(float delta);

  Frame* parent_ = nullptr;  // weak: the parent holds the child
  std::vector<Frame*> children_;
  std::vector<IDirect3DRMVisual*> visuals_;
  std::vector<IDirect3DRMLight*> lights_;
  Affine local_;
  float spinAxis_[3] = {0, 1, 0};  // in the parent's axes, unit length
  float spinRate_ = 0;
  D3DCOLOR background_ = 0xFF000000u;
};

// The frame object behind an interface pointer (null when it is not ours).
Frame* AsFrame(IDirect3DRMFrame* frame);
// Maps from's coordinates into to's; null means the parent's (of from) or the
// world for a root. False when a transform on the way is singular.
bool Relative(const Frame* from, const Frame* to, Affine* out);

VisualKind KindOf(IDirect3DRMVisual* visual);
MeshBuilder* AsMeshBuilder(IDirect3DRMVisual* visual);
UserVisual* AsUserVisual(IDirect3DRMVisual* visual);
Light* AsLight(IDirect3DRMLight* light);

// Visits root and everything below it, depth first, parents before children,
// children in their order, with each frame's world matrix (root's coordinates).
struct FrameVisit {
  Frame* frame;
  D3DMATRIX world;
  int depth;
};
void WalkFrames(IDirect3DRMFrame* root, const std::function<void(const FrameVisit&)>& visit);

// --- Meshes -------------------------------------------------------------------------
// A decoded texture image: rgb triples, rows from the top.
using TextureImage = platform::bmp::Image;

struct MeshTexture {
  std::string fileName;                   // as the file names it
  std::shared_ptr<TextureImage> image;  // null when the bitmap could not be read
};

struct MeshFace {
  uint32_t vertex[3];  // indices into positions
  uint32_t normal[3];  // indices into normals (valid whenever normals is not empty)
  D3DCOLOR color = 0xFFFFFFFFu;
  D3DVALUE power = 0;
  D3DCOLORVALUE specular{0, 0, 0, 0};
  D3DCOLORVALUE emissive{0, 0, 0, 0};
  int texture = -1;  // index into textures, -1 for none
};

struct MeshData {
  std::vector<D3DVECTOR> positions;
  std::vector<D3DVECTOR> normals;
  std::vector<float> uv;  // two per position when the file gives texture coordinates, else empty
  std::vector<MeshFace> faces;
  std::vector<MeshTexture> textures;

  void Clear() { *this = MeshData(); }
  // Adds other's geometry, its points moved by the transform.
  void Append(const MeshData& other, const Affine& placement);
};

class Face;

class MeshBuilder final : public Object<IDirect3DRMMeshBuilder2> {
 public:
  MeshBuilder();

  HRESULT Load(LPVOID source, LPVOID objectName, D3DRMLOADOPTIONS options, D3DRMLOADTEXTURECALLBACK cb,
               LPVOID arg) override;
  HRESULT SetColor(D3DCOLOR argb) override;
  HRESULT SetColorRGB(D3DVALUE r, D3DVALUE g, D3DVALUE b) override;
  HRESULT SetPerspective(BOOL perspective) override;
  BOOL GetPerspective() override { return perspective_; }
  HRESULT SetQuality(D3DRMRENDERQUALITY quality) override;
  D3DRMRENDERQUALITY GetQuality() override { return quality_; }
  HRESULT GetFaces(IDirect3DRMFaceArray** faces) override;
  HRESULT GetBox(D3DRMBOX* box) override;
  int GetFaceCount() override { return static_cast<int>(mesh_.faces.size()); }
  int GetVertexCount() override { return static_cast<int>(mesh_.positions.size()); }

  const MeshData& Mesh() const { return mesh_; }
  void SetMesh(MeshData mesh) { mesh_ = std::move(mesh); }
  // The face object of face `index`, made by GetFaces and kept for reuse.
  Face* FaceObject(size_t index) const { return faceObjects_[index]; }

 protected:
  ~MeshBuilder() override;
  bool Answers(REFIID iid) const override;

 private:
  friend class Face;
  MeshData mesh_;
  BOOL perspective_ = FALSE;
  D3DRMRENDERQUALITY quality_ = D3DRMRENDER_GOURAUD;
  // Face objects handed out, kept for reuse; their references are the builder's.
  std::vector<Face*> faceObjects_;
};

// Converts a colour value (0..1 per channel, clamped) to ARGB.
D3DCOLOR ColorFromRGBA(float r, float g, float b, float a);

// --- Lights and user visuals --------------------------------------------------------------
class Light final : public Object<IDirect3DRMLight> {
 public:
  Light(D3DRMLIGHTTYPE type, D3DCOLORVALUE value);
  HRESULT SetType(D3DRMLIGHTTYPE type) override;
  D3DRMLIGHTTYPE GetType() override { return type_; }
  HRESULT SetColor(D3DCOLOR color) override;
  HRESULT SetColorRGB(D3DVALUE r, D3DVALUE g, D3DVALUE b) override;
  D3DCOLOR GetColor() override { return color_; }
  // The colour as set, before conversion to bytes.
  D3DCOLORVALUE ColorValue() const { return value_; }

 protected:
  bool Answers(REFIID iid) const override;

 private:
  D3DRMLIGHTTYPE type_;
  D3DCOLORVALUE value_;
  D3DCOLOR color_;
};

class UserVisual final : public Object<IDirect3DRMUserVisual> {
 public:
  UserVisual(D3DRMUSERVISUALCALLBACK callback, void* arg) : callback_(callback), arg_(arg) {}
  // What the renderer calls: asks the game's callback.
  int Call(D3DRMUSERVISUALREASON reason, IDirect3DRMDevice* device, IDirect3DRMViewport* viewport) {
    return callback_ ? callback_(this, arg_, reason, device, viewport) : 0;
  }
  D3DRMUSERVISUALCALLBACK Callback() const { return callback_; }
  void* Arg() const { return arg_; }

 protected:
  bool Answers(REFIID iid) const override;

 private:
  D3DRMUSERVISUALCALLBACK callback_;
  void* arg_;
};

// --- Factories the 3D module installs -------------------------------------------------------
// The viewport and the device are drawn by the 3D module. Until it installs
// its factories, CreateViewport and CreateDeviceFromD3D fail. A device factory
// must hand out objects that implement IDirect3DRMDevice2.
using ViewportFactory = std::function<HRESULT(IDirect3DRMDevice* device, IDirect3DRMFrame* camera, DWORD x,
                                              DWORD y, DWORD width, DWORD height, IDirect3DRMViewport** out)>;
using DeviceFromD3DFactory =
    std::function<HRESULT(IDirect3D2* d3d, IDirect3DDevice2* device, IDirect3DRMDevice2** out)>;
void SetViewportFactory(ViewportFactory factory);
void SetDeviceFromD3DFactory(DeviceFromD3DFactory factory);

}  // namespace rm
}  // namespace platform
