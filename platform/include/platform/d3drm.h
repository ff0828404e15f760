// Retained-Mode 3D: the scene graph of frames, mesh builders read from ".x"
// files, animation sets, lights, user visuals, and the device and viewport
// that draw them.
//
// Matrices follow the row-vector convention of d3dtypes.h: a point p in a
// frame's own coordinates is p * M in its parent's, and the bottom row
// (_41, _42, _43) is the translation. The coordinate system is left-handed:
// +x right, +y up, +z into the screen. A model faces its own -z.
#pragma once

#include "platform/d3dtypes.h"

// Immediate-Mode objects, declared by the Direct3D header.
struct IDirect3D2;
struct IDirect3DDevice2;
struct IDirectDrawSurface;
struct IDirect3DViewport;

struct IDirect3DRM;
struct IDirect3DRM2;
struct IDirect3DRMObject;
struct IDirect3DRMVisual;
struct IDirect3DRMFrame;
struct IDirect3DRMFrame2;
struct IDirect3DRMFrameArray;
struct IDirect3DRMMeshBuilder;
struct IDirect3DRMMeshBuilder2;
struct IDirect3DRMFace;
struct IDirect3DRMFaceArray;
struct IDirect3DRMAnimationSet;
struct IDirect3DRMLight;
struct IDirect3DRMUserVisual;
struct IDirect3DRMDevice;
struct IDirect3DRMDevice2;
struct IDirect3DRMViewport;
struct IDirect3DRMTexture;

typedef IDirect3DRM* LPDIRECT3DRM;
typedef IDirect3DRM2* LPDIRECT3DRM2;
typedef IDirect3DRMObject* LPDIRECT3DRMOBJECT;
typedef IDirect3DRMVisual* LPDIRECT3DRMVISUAL;
typedef IDirect3DRMFrame* LPDIRECT3DRMFRAME;
typedef IDirect3DRMFrame2* LPDIRECT3DRMFRAME2;
typedef IDirect3DRMFrameArray* LPDIRECT3DRMFRAMEARRAY;
typedef IDirect3DRMMeshBuilder* LPDIRECT3DRMMESHBUILDER;
typedef IDirect3DRMMeshBuilder2* LPDIRECT3DRMMESHBUILDER2;
typedef IDirect3DRMFace* LPDIRECT3DRMFACE;
typedef IDirect3DRMFaceArray* LPDIRECT3DRMFACEARRAY;
typedef IDirect3DRMAnimationSet* LPDIRECT3DRMANIMATIONSET;
typedef IDirect3DRMLight* LPDIRECT3DRMLIGHT;
typedef IDirect3DRMUserVisual* LPDIRECT3DRMUSERVISUAL;
typedef IDirect3DRMDevice* LPDIRECT3DRMDEVICE;
typedef IDirect3DRMDevice2* LPDIRECT3DRMDEVICE2;
typedef IDirect3DRMViewport* LPDIRECT3DRMVIEWPORT;
typedef IDirect3DRMTexture* LPDIRECT3DRMTEXTURE;

// --- Interface identifiers ------------------------------------------------
extern const GUID IID_IDirect3DRM;
extern const GUID IID_IDirect3DRM2;
extern const GUID IID_IDirect3DRMObject;
extern const GUID IID_IDirect3DRMVisual;
extern const GUID IID_IDirect3DRMFrame;
extern const GUID IID_IDirect3DRMFrame2;
extern const GUID IID_IDirect3DRMFrameArray;
extern const GUID IID_IDirect3DRMMeshBuilder;
extern const GUID IID_IDirect3DRMMeshBuilder2;
extern const GUID IID_IDirect3DRMFace;
extern const GUID IID_IDirect3DRMFaceArray;
extern const GUID IID_IDirect3DRMAnimationSet;
extern const GUID IID_IDirect3DRMLight;
extern const GUID IID_IDirect3DRMUserVisual;
extern const GUID IID_IDirect3DRMDevice;
extern const GUID IID_IDirect3DRMDevice2;
extern const GUID IID_IDirect3DRMViewport;

// --- Result codes -----------------------------------------------------------
#define D3DRM_OK ((HRESULT)0)
#define VDV_D3DRMERR(code) ((HRESULT)(0x88760000u | (code)))
#define D3DRMERR_BADOBJECT VDV_D3DRMERR(781)
#define D3DRMERR_BADTYPE VDV_D3DRMERR(782)
#define D3DRMERR_BADALLOC VDV_D3DRMERR(783)
#define D3DRMERR_FACEUSED VDV_D3DRMERR(784)
#define D3DRMERR_NOTFOUND VDV_D3DRMERR(785)
#define D3DRMERR_NOTDONEYET VDV_D3DRMERR(786)
#define D3DRMERR_FILENOTFOUND VDV_D3DRMERR(787)
#define D3DRMERR_BADFILE VDV_D3DRMERR(788)
#define D3DRMERR_BADDEVICE VDV_D3DRMERR(789)
#define D3DRMERR_BADVALUE VDV_D3DRMERR(790)
#define D3DRMERR_BADMAJORVERSION VDV_D3DRMERR(791)
#define D3DRMERR_BADMINORVERSION VDV_D3DRMERR(792)
#define D3DRMERR_UNABLETOEXECUTE VDV_D3DRMERR(793)

// --- Value types and constants ----------------------------------------------
typedef D3DVALUE D3DRMMATRIX4D[4][4];

struct D3DRMBOX {
  D3DVECTOR min;
  D3DVECTOR max;
};
typedef D3DRMBOX* LPD3DRMBOX;

// Render quality: shade mode | lighting | fill mode.
typedef DWORD D3DRMRENDERQUALITY;
#define D3DRMSHADE_FLAT 0u
#define D3DRMSHADE_GOURAUD 1u
#define D3DRMSHADE_PHONG 2u
#define D3DRMSHADE_MASK 7u
#define D3DRMLIGHT_OFF 0u
#define D3DRMLIGHT_ON 8u
#define D3DRMLIGHT_MASK 56u
#define D3DRMFILL_POINTS 0u
#define D3DRMFILL_WIREFRAME 64u
#define D3DRMFILL_SOLID 128u
#define D3DRMFILL_MASK 448u
#define D3DRMRENDER_WIREFRAME (D3DRMSHADE_FLAT | D3DRMLIGHT_OFF | D3DRMFILL_WIREFRAME)
#define D3DRMRENDER_UNLITFLAT (D3DRMSHADE_FLAT | D3DRMLIGHT_OFF | D3DRMFILL_SOLID)
#define D3DRMRENDER_FLAT (D3DRMSHADE_FLAT | D3DRMLIGHT_ON | D3DRMFILL_SOLID)
#define D3DRMRENDER_GOURAUD (D3DRMSHADE_GOURAUD | D3DRMLIGHT_ON | D3DRMFILL_SOLID)  // 137
#define D3DRMRENDER_PHONG (D3DRMSHADE_PHONG | D3DRMLIGHT_ON | D3DRMFILL_SOLID)

// Device render modes; the game sets both (3).
#define D3DRMRENDERMODE_BLENDEDTRANSPARENCY 1u
#define D3DRMRENDERMODE_SORTEDTRANSPARENCY 2u

enum D3DRMTEXTUREQUALITY {
  D3DRMTEXTURE_NEAREST = 0,
  D3DRMTEXTURE_LINEAR = 1,
};

enum D3DRMLIGHTTYPE {
  D3DRMLIGHT_AMBIENT = 0,
  D3DRMLIGHT_POINT = 1,
  D3DRMLIGHT_SPOT = 2,
  D3DRMLIGHT_DIRECTIONAL = 3,
  D3DRMLIGHT_PARALLELPOINT = 4,
};

enum D3DRMCOMBINETYPE {
  D3DRMCOMBINE_REPLACE = 0,  // the new transform replaces the frame's whole transform
  D3DRMCOMBINE_BEFORE = 1,   // applied before (in the frame's own axes)
  D3DRMCOMBINE_AFTER = 2,    // applied after (in the parent's axes)
};

enum D3DRMFRAMECONSTRAINT {
  D3DRMCONSTRAIN_Z = 0,  // no roll: the turn keeps the reference's up
  D3DRMCONSTRAIN_Y = 1,
  D3DRMCONSTRAIN_X = 2,
};

typedef DWORD D3DRMLOADOPTIONS;
#define D3DRMLOAD_FROMFILE 0x00u

// As wide as an int, so any reason a caller passes is a value of the type
// and a callback can answer reasons it does not know.
enum D3DRMUSERVISUALREASON : int {
  D3DRMUSERVISUAL_CANSEE = 0,
  D3DRMUSERVISUAL_RENDER = 1,
};

// Called when an object really dies (its last reference released).
typedef void (*D3DRMOBJECTCALLBACK)(IDirect3DRMObject* object, void* arg);
// Asked by a texture-loading Load for each texture name; the game passes none.
typedef HRESULT (*D3DRMLOADTEXTURECALLBACK)(char* name, void* arg, IDirect3DRMTexture** texture);
// A user visual's code: asked whether it can be seen, and to draw itself.
typedef int (*D3DRMUSERVISUALCALLBACK)(IDirect3DRMUserVisual* visual, void* arg,
                                       D3DRMUSERVISUALREASON reason, IDirect3DRMDevice* device,
                                       IDirect3DRMViewport* viewport);

// --- Objects ----------------------------------------------------------------

// Every Retained-Mode object: a name, application data and destroy callbacks.
struct IDirect3DRMObject : IUnknown {
  virtual HRESULT AddDestroyCallback(D3DRMOBJECTCALLBACK callback, void* arg) = 0;
  virtual HRESULT DeleteDestroyCallback(D3DRMOBJECTCALLBACK callback, void* arg) = 0;
  virtual HRESULT SetAppData(DWORD data) = 0;
  virtual DWORD GetAppData() = 0;
  // The name is copied. A null or empty name clears it.
  virtual HRESULT SetName(LPCSTR name) = 0;
  // With a null buffer, *size receives the length needed including the zero.
  // Otherwise the name is copied when it fits in *size bytes.
  virtual HRESULT GetName(LPDWORD size, LPSTR buffer) = 0;
};

// Anything a frame can hold as a visual: mesh builders, user visuals, frames.
struct IDirect3DRMVisual : IDirect3DRMObject {};

struct IDirect3DRMFrameArray : IUnknown {
  virtual DWORD GetSize() = 0;
  // Adds a reference to the frame it gives.
  virtual HRESULT GetElement(DWORD index, IDirect3DRMFrame** frame) = 0;
};

struct IDirect3DRMFaceArray : IUnknown {
  virtual DWORD GetSize() = 0;
  virtual HRESULT GetElement(DWORD index, IDirect3DRMFace** face) = 0;
};

// A node of the scene graph. Every reference frame argument may be any frame
// (itself, a child, a sibling, the scene root); null means the parent, that is
// the frame's own local coordinates' container.
struct IDirect3DRMFrame : IDirect3DRMVisual {
  // Moves the child under this frame, keeping its place in the world.
  virtual HRESULT AddChild(IDirect3DRMFrame* child) = 0;
  virtual HRESULT DeleteChild(IDirect3DRMFrame* child) = 0;
  virtual HRESULT GetChildren(IDirect3DRMFrameArray** children) = 0;
  virtual HRESULT GetParent(IDirect3DRMFrame** parent) = 0;
  virtual HRESULT GetScene(IDirect3DRMFrame** scene) = 0;

  virtual HRESULT AddVisual(IDirect3DRMVisual* visual) = 0;
  virtual HRESULT DeleteVisual(IDirect3DRMVisual* visual) = 0;
  virtual HRESULT AddLight(IDirect3DRMLight* light) = 0;
  virtual HRESULT DeleteLight(IDirect3DRMLight* light) = 0;

  virtual HRESULT SetSceneBackground(D3DCOLOR color) = 0;
  virtual HRESULT SetSceneBackgroundRGB(D3DVALUE r, D3DVALUE g, D3DVALUE b) = 0;
  virtual D3DCOLOR GetSceneBackground() = 0;

  virtual HRESULT SetPosition(IDirect3DRMFrame* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z) = 0;
  virtual HRESULT GetPosition(IDirect3DRMFrame* reference, D3DVECTOR* position) = 0;
  // +z along dir, +y toward up; the position is kept.
  virtual HRESULT SetOrientation(IDirect3DRMFrame* reference, D3DVALUE dx, D3DVALUE dy, D3DVALUE dz,
                                 D3DVALUE ux, D3DVALUE uy, D3DVALUE uz) = 0;
  virtual HRESULT GetOrientation(IDirect3DRMFrame* reference, D3DVECTOR* dir, D3DVECTOR* up) = 0;
  // A spin of theta radians per unit of Move time about an axis given in the
  // reference's axes.
  virtual HRESULT SetRotation(IDirect3DRMFrame* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z,
                              D3DVALUE theta) = 0;
  // Applies every spin of this frame and the frames below it for delta time.
  virtual HRESULT Move(D3DVALUE delta) = 0;
  virtual HRESULT AddScale(D3DRMCOMBINETYPE combine, D3DVALUE sx, D3DVALUE sy, D3DVALUE sz) = 0;
  // A point in this frame's coordinates to the scene root's.
  virtual HRESULT Transform(D3DVECTOR* dst, D3DVECTOR* src) = 0;
  virtual HRESULT LookAt(IDirect3DRMFrame* target, IDirect3DRMFrame* reference,
                         D3DRMFRAMECONSTRAINT constraint) = 0;
};

// The same frame object; every frame answers both interfaces.
struct IDirect3DRMFrame2 : IDirect3DRMFrame {};

struct IDirect3DRMFace : IDirect3DRMObject {
  virtual int GetVertexCount() = 0;
  // Position in mesh space and the normal the file gives for that corner.
  virtual HRESULT GetVertex(DWORD index, D3DVECTOR* position, D3DVECTOR* normal) = 0;
  virtual D3DCOLOR GetColor() = 0;
  // The face's own (geometric) normal, unit length.
  virtual HRESULT GetNormal(D3DVECTOR* normal) = 0;
};

struct IDirect3DRMMeshBuilder : IDirect3DRMVisual {
  // Reads a ".x" text file; the builder's previous contents are replaced.
  virtual HRESULT Load(LPVOID source, LPVOID objectName, D3DRMLOADOPTIONS options,
                       D3DRMLOADTEXTURECALLBACK textureCallback, LPVOID arg) = 0;
  virtual HRESULT SetColor(D3DCOLOR argb) = 0;
  virtual HRESULT SetColorRGB(D3DVALUE r, D3DVALUE g, D3DVALUE b) = 0;
  virtual HRESULT SetPerspective(BOOL perspective) = 0;
  virtual BOOL GetPerspective() = 0;
  virtual HRESULT SetQuality(D3DRMRENDERQUALITY quality) = 0;
  virtual D3DRMRENDERQUALITY GetQuality() = 0;
  virtual HRESULT GetFaces(IDirect3DRMFaceArray** faces) = 0;
  virtual HRESULT GetBox(D3DRMBOX* box) = 0;
  virtual int GetFaceCount() = 0;
  virtual int GetVertexCount() = 0;
};

struct IDirect3DRMMeshBuilder2 : IDirect3DRMMeshBuilder {};

struct IDirect3DRMAnimationSet : IDirect3DRMObject {
  // Builds the file's frames under parent and binds the animations to them.
  virtual HRESULT Load(LPVOID source, LPVOID objectName, D3DRMLOADOPTIONS options,
                       D3DRMLOADTEXTURECALLBACK textureCallback, LPVOID arg,
                       IDirect3DRMFrame* parent) = 0;
  virtual HRESULT SetTime(D3DVALUE time) = 0;
};

struct IDirect3DRMLight : IDirect3DRMObject {
  virtual HRESULT SetType(D3DRMLIGHTTYPE type) = 0;
  virtual D3DRMLIGHTTYPE GetType() = 0;
  virtual HRESULT SetColor(D3DCOLOR color) = 0;
  virtual HRESULT SetColorRGB(D3DVALUE r, D3DVALUE g, D3DVALUE b) = 0;
  virtual D3DCOLOR GetColor() = 0;
};

// A visual whose drawing is the application's callback.
struct IDirect3DRMUserVisual : IDirect3DRMVisual {};

struct IDirect3DRMDevice : IDirect3DRMObject {
  virtual HRESULT SetBufferCount(DWORD count) = 0;
  virtual DWORD GetBufferCount() = 0;
  virtual HRESULT SetQuality(D3DRMRENDERQUALITY quality) = 0;
  virtual D3DRMRENDERQUALITY GetQuality() = 0;
  virtual HRESULT SetTextureQuality(D3DRMTEXTUREQUALITY quality) = 0;
  virtual D3DRMTEXTUREQUALITY GetTextureQuality() = 0;
  virtual DWORD GetWidth() = 0;
  virtual DWORD GetHeight() = 0;
  virtual HRESULT Update() = 0;
};

struct IDirect3DRMDevice2 : IDirect3DRMDevice {
  virtual HRESULT SetRenderMode(DWORD flags) = 0;
  virtual DWORD GetRenderMode() = 0;
};

struct IDirect3DRMViewport : IDirect3DRMObject {
  virtual HRESULT Clear() = 0;
  virtual HRESULT Render(IDirect3DRMFrame* scene) = 0;
  virtual HRESULT SetFront(D3DVALUE front) = 0;
  virtual HRESULT SetBack(D3DVALUE back) = 0;
  virtual HRESULT SetField(D3DVALUE field) = 0;
  virtual D3DVALUE GetFront() = 0;
  virtual D3DVALUE GetBack() = 0;
  virtual D3DVALUE GetField() = 0;
  virtual HRESULT ForceUpdate(DWORD x1, DWORD y1, DWORD x2, DWORD y2) = 0;
  virtual HRESULT GetDirect3DViewport(IDirect3DViewport** viewport) = 0;
};

// --- The Retained-Mode object factory ---------------------------------------
struct IDirect3DRM : IUnknown {
  // parent null makes a scene root.
  virtual HRESULT CreateFrame(IDirect3DRMFrame* parent, IDirect3DRMFrame** frame) = 0;
  virtual HRESULT CreateMeshBuilder(IDirect3DRMMeshBuilder** builder) = 0;
  virtual HRESULT CreateAnimationSet(IDirect3DRMAnimationSet** set) = 0;
  virtual HRESULT CreateLightRGB(D3DRMLIGHTTYPE type, D3DVALUE r, D3DVALUE g, D3DVALUE b,
                                 IDirect3DRMLight** light) = 0;
  virtual HRESULT CreateUserVisual(D3DRMUSERVISUALCALLBACK callback, void* arg,
                                   IDirect3DRMUserVisual** visual) = 0;
  virtual HRESULT CreateViewport(IDirect3DRMDevice* device, IDirect3DRMFrame* camera, DWORD x, DWORD y,
                                 DWORD width, DWORD height, IDirect3DRMViewport** viewport) = 0;
  virtual HRESULT CreateDeviceFromD3D(IDirect3D2* d3d, IDirect3DDevice2* device,
                                      IDirect3DRMDevice** rmDevice) = 0;
  // Finds a live object by its current name and adds a reference to it.
  virtual HRESULT GetNamedObject(LPCSTR name, IDirect3DRMObject** object) = 0;
};

// The second interface of the same object: its creation calls hand out the
// second interfaces of frames, mesh builders and devices as well.
struct IDirect3DRM2 : IDirect3DRM {
  using IDirect3DRM::CreateDeviceFromD3D;
  using IDirect3DRM::CreateFrame;
  using IDirect3DRM::CreateMeshBuilder;

  HRESULT CreateFrame(IDirect3DRMFrame* parent, IDirect3DRMFrame2** frame) {
    IDirect3DRMFrame* f = nullptr;
    const HRESULT hr = CreateFrame(parent, &f);
    if (frame) *frame = static_cast<IDirect3DRMFrame2*>(f);  // every frame is a Frame2
    return hr;
  }
  HRESULT CreateMeshBuilder(IDirect3DRMMeshBuilder2** builder) {
    IDirect3DRMMeshBuilder* b = nullptr;
    const HRESULT hr = CreateMeshBuilder(&b);
    if (builder) *builder = static_cast<IDirect3DRMMeshBuilder2*>(b);
    return hr;
  }
  HRESULT CreateDeviceFromD3D(IDirect3D2* d3d, IDirect3DDevice2* device, IDirect3DRMDevice2** rmDevice) {
    IDirect3DRMDevice* d = nullptr;
    const HRESULT hr = CreateDeviceFromD3D(d3d, device, &d);
    if (rmDevice) *rmDevice = static_cast<IDirect3DRMDevice2*>(d);
    return hr;
  }
};

HRESULT Direct3DRMCreate(IDirect3DRM** rm);
