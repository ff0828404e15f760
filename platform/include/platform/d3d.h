// Immediate-Mode 3D calls: the Direct3D object, its devices, materials,
// textures and viewports. Every device draws with the platform's software
// rasterizer into a 16-bit surface.
#pragma once

#include "platform/d3dtypes.h"
#include "platform/wintypes.h"

struct IDirectDrawSurface;  // declared with the DirectDraw calls

// --- Result codes ------------------------------------------------------------
#define D3D_OK ((HRESULT)0)
#define D3DERR_INVALIDDEVICE ((HRESULT)0x88760001L)
#define D3DERR_INITFAILED ((HRESULT)0x88760002L)
#define D3DERR_INVALIDPRIMITIVETYPE ((HRESULT)0x88760003L)
#define D3DERR_INVALIDVERTEXTYPE ((HRESULT)0x88760004L)
#define D3DERR_INVALIDRENDERSTATE ((HRESULT)0x88760005L)
#define D3DERR_INVALIDLIGHTSTATE ((HRESULT)0x88760006L)
#define D3DERR_INVALIDTRANSFORMSTATE ((HRESULT)0x88760007L)
#define D3DERR_MATERIAL_GETDATA_FAILED ((HRESULT)0x88760008L)
#define D3DERR_TEXTURE_BADSIZE ((HRESULT)0x88760009L)
#define D3DERR_SCENE_IN_SCENE ((HRESULT)0x8876000AL)
#define D3DERR_SCENE_NOT_IN_SCENE ((HRESULT)0x8876000BL)
#define D3DERR_NOCURRENTVIEWPORT ((HRESULT)0x8876000CL)
#define D3DERR_CLIPSTATUS_FAILED ((HRESULT)0x8876000DL)
#define D3DERR_INVALIDHANDLE ((HRESULT)0x8876000EL)

// --- Enumeration -------------------------------------------------------------
#define D3DENUMRET_CANCEL 0
#define D3DENUMRET_OK 1

// Colour models a device draws with; 0 in the hardware description marks a
// software device.
typedef DWORD D3DCOLORMODEL;
#define D3DCOLOR_MONO 1
#define D3DCOLOR_RGB 2

// Bit depths (render target and z-buffer) a device can work with.
#ifndef DDBD_16  // the DirectDraw declarations carry the same values
#define DDBD_8 0x00000800u
#define DDBD_16 0x00000400u
#define DDBD_24 0x00000200u
#define DDBD_32 0x00000100u
#endif

#define D3DDD_COLORMODEL 0x00000001
#define D3DDD_DEVICERENDERBITDEPTH 0x00000080
#define D3DDD_DEVICEZBUFFERBITDEPTH 0x00000100

struct D3DDEVICEDESC {
  DWORD dwSize;
  DWORD dwFlags;                  // D3DDD_ bits: which members are valid
  D3DCOLORMODEL dcmColorModel;    // 0 in a hardware description: no hardware
  DWORD dwDevCaps;
  DWORD dwDeviceRenderBitDepth;   // DDBD_ bits
  DWORD dwDeviceZBufferBitDepth;  // DDBD_ bits
  DWORD dwMaxBufferSize;
  DWORD dwMaxVertexCount;
};
typedef D3DDEVICEDESC* LPD3DDEVICEDESC;

typedef HRESULT(CALLBACK* LPD3DENUMDEVICESCALLBACK)(GUID* guid, LPSTR description, LPSTR name,
                                                     LPD3DDEVICEDESC hardware, LPD3DDEVICEDESC software,
                                                     LPVOID context);

// --- Render, light and transform states --------------------------------------
typedef enum D3DRENDERSTATETYPE {
  D3DRENDERSTATE_TEXTUREHANDLE = 1,
  D3DRENDERSTATE_TEXTUREPERSPECTIVE = 4,
  D3DRENDERSTATE_ZENABLE = 7,
  D3DRENDERSTATE_ZWRITEENABLE = 14,
  D3DRENDERSTATE_TEXTUREMAG = 17,
  D3DRENDERSTATE_TEXTUREMIN = 18,
  D3DRENDERSTATE_SRCBLEND = 19,
  D3DRENDERSTATE_DESTBLEND = 20,
  D3DRENDERSTATE_CULLMODE = 22,
  D3DRENDERSTATE_ALPHABLENDENABLE = 27,
  D3DRENDERSTATE_SPECULARENABLE = 29,
} D3DRENDERSTATETYPE;

typedef enum D3DBLEND {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCCOLOR = 3,
  D3DBLEND_INVSRCCOLOR = 4,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
  D3DBLEND_DESTALPHA = 7,
  D3DBLEND_INVDESTALPHA = 8,
  D3DBLEND_DESTCOLOR = 9,
  D3DBLEND_INVDESTCOLOR = 10,
} D3DBLEND;

typedef enum D3DCULL {
  D3DCULL_NONE = 1,
  D3DCULL_CW = 2,   // removes faces whose corners run clockwise on screen
  D3DCULL_CCW = 3,  // removes faces whose corners run counter-clockwise on screen
} D3DCULL;

// Texture filters for TEXTUREMAG / TEXTUREMIN.
typedef enum D3DTEXTUREFILTER {
  D3DFILTER_NEAREST = 1,
  D3DFILTER_LINEAR = 2,
} D3DTEXTUREFILTER;

typedef enum D3DLIGHTSTATETYPE {
  D3DLIGHTSTATE_MATERIAL = 1,
  D3DLIGHTSTATE_AMBIENT = 2,  // a D3DCOLOR
} D3DLIGHTSTATETYPE;

typedef enum D3DTRANSFORMSTATETYPE {
  D3DTRANSFORMSTATE_WORLD = 1,
  D3DTRANSFORMSTATE_VIEW = 2,
  D3DTRANSFORMSTATE_PROJECTION = 3,
} D3DTRANSFORMSTATETYPE;

typedef enum D3DPRIMITIVETYPE {
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
  D3DPT_TRIANGLEFAN = 6,
} D3DPRIMITIVETYPE;

typedef enum D3DVERTEXTYPE {
  D3DVT_VERTEX = 1,    // model space, transformed and lit by the device
  D3DVT_TLVERTEX = 3,  // screen pixels with their own colour
} D3DVERTEXTYPE;

#define D3DDP_WAIT 0x00000001

// --- Clip status ---------------------------------------------------------------
#define D3DCLIPSTATUS_STATUS 0x00000001
#define D3DCLIPSTATUS_EXTENTS2 0x00000002  // minx..maxy are kept up to date
#define D3DCLIPSTATUS_EXTENTS3 0x00000004

struct D3DCLIPSTATUS {
  DWORD dwFlags;
  DWORD dwStatus;
  D3DVALUE minx, maxx;
  D3DVALUE miny, maxy;
  D3DVALUE minz, maxz;
};
typedef D3DCLIPSTATUS* LPD3DCLIPSTATUS;

// --- Materials -------------------------------------------------------------------
struct D3DMATERIAL {
  DWORD dwSize;  // 80
  D3DCOLORVALUE diffuse;
  D3DCOLORVALUE ambient;
  D3DCOLORVALUE specular;
  D3DCOLORVALUE emissive;
  D3DVALUE power;
  D3DTEXTUREHANDLE hTexture;
  DWORD dwRampSize;
};
typedef D3DMATERIAL* LPD3DMATERIAL;

// --- Interfaces --------------------------------------------------------------------
struct IDirect3DDevice2;
struct IDirect3DMaterial2;
struct IDirect3DTexture2;
struct IDirect3DViewport;
struct IDirect3DViewport2;

struct IDirect3D2 : IUnknown {
  // Calls `callback` once per device until it returns D3DENUMRET_CANCEL.
  virtual HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK callback, LPVOID context) = 0;
  virtual HRESULT CreateMaterial(IDirect3DMaterial2** material, IUnknown* outer) = 0;
  // A device of kind `deviceGuid` drawing into `target`.
  virtual HRESULT CreateDevice(REFGUID deviceGuid, IDirectDrawSurface* target,
                               IDirect3DDevice2** device) = 0;
};

struct IDirect3DDevice2 : IUnknown {
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value) = 0;
  virtual HRESULT SetLightState(D3DLIGHTSTATETYPE state, DWORD value) = 0;
  virtual HRESULT GetLightState(D3DLIGHTSTATETYPE state, LPDWORD value) = 0;
  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) = 0;
  virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) = 0;
  virtual HRESULT SetCurrentViewport(IDirect3DViewport2* viewport) = 0;
  virtual HRESULT GetCurrentViewport(IDirect3DViewport2** viewport) = 0;
  virtual HRESULT SetClipStatus(LPD3DCLIPSTATUS status) = 0;
  virtual HRESULT GetClipStatus(LPD3DCLIPSTATUS status) = 0;
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, LPVOID vertices,
                                DWORD vertexCount, DWORD flags) = 0;
};

struct IDirect3DMaterial2 : IUnknown {
  virtual HRESULT SetMaterial(LPD3DMATERIAL material) = 0;
  virtual HRESULT GetMaterial(LPD3DMATERIAL material) = 0;
  // The material's handle for the light state D3DLIGHTSTATE_MATERIAL; valid
  // while the material lives.
  virtual HRESULT GetHandle(IDirect3DDevice2* device, D3DMATERIALHANDLE* handle) = 0;
};

struct IDirect3DTexture2 : IUnknown {
  // The texture's handle for D3DRENDERSTATE_TEXTUREHANDLE; valid while the
  // texture lives.
  virtual HRESULT GetHandle(IDirect3DDevice2* device, D3DTEXTUREHANDLE* handle) = 0;
};

// A rectangle of the render target that the device draws into.
struct IDirect3DViewport : IUnknown {};
struct IDirect3DViewport2 : IDirect3DViewport {};

typedef IDirect3D2* LPDIRECT3D2;
typedef IDirect3DDevice2* LPDIRECT3DDEVICE2;
typedef IDirect3DMaterial2* LPDIRECT3DMATERIAL2;
typedef IDirect3DTexture2* LPDIRECT3DTEXTURE2;
typedef IDirect3DViewport* LPDIRECT3DVIEWPORT;
typedef IDirect3DViewport2* LPDIRECT3DVIEWPORT2;

// --- Identifiers -----------------------------------------------------------------
extern const GUID IID_IDirect3D2;
extern const GUID IID_IDirect3DDevice2;
extern const GUID IID_IDirect3DMaterial2;
extern const GUID IID_IDirect3DTexture2;
extern const GUID IID_IDirect3DViewport;
extern const GUID IID_IDirect3DViewport2;
// The kinds of device EnumDevices reports and CreateDevice accepts.
extern const GUID IID_IDirect3DHALDevice;
extern const GUID IID_IDirect3DRampDevice;
extern const GUID IID_IDirect3DMMXDevice;
extern const GUID IID_IDirect3DRGBDevice;
