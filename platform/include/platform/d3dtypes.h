// Value types shared by the Immediate-Mode and Retained-Mode 3D calls.
#pragma once

#include "platform/wintypes.h"

typedef float D3DVALUE;
typedef DWORD D3DCOLOR;  // 0xAARRGGBB
typedef D3DCOLOR* LPD3DCOLOR;
typedef DWORD D3DMATERIALHANDLE;
typedef DWORD D3DTEXTUREHANDLE;

#define D3DVAL(v) ((D3DVALUE)(v))

struct D3DVECTOR {
  D3DVALUE x;
  D3DVALUE y;
  D3DVALUE z;
};
typedef D3DVECTOR* LPD3DVECTOR;

// Row-vector convention: a point p is transformed as p * M, so the bottom row
// (_41, _42, _43) is the translation.
struct D3DMATRIX {
  D3DVALUE _11, _12, _13, _14;
  D3DVALUE _21, _22, _23, _24;
  D3DVALUE _31, _32, _33, _34;
  D3DVALUE _41, _42, _43, _44;
};
typedef D3DMATRIX* LPD3DMATRIX;

struct D3DCOLORVALUE {
  D3DVALUE r;
  D3DVALUE g;
  D3DVALUE b;
  D3DVALUE a;
};

struct D3DRECT {
  LONG x1;
  LONG y1;
  LONG x2;
  LONG y2;
};
typedef D3DRECT* LPD3DRECT;

inline D3DCOLOR D3DRGBA_BYTES(unsigned r, unsigned g, unsigned b, unsigned a) {
  return (D3DCOLOR)(((a & 0xffu) << 24) | ((r & 0xffu) << 16) | ((g & 0xffu) << 8) | (b & 0xffu));
}
#define RGBA_MAKE(r, g, b, a) D3DRGBA_BYTES((r), (g), (b), (a))
#define RGB_MAKE(r, g, b) D3DRGBA_BYTES((r), (g), (b), 0xff)
#define RGBA_GETALPHA(c) (((c) >> 24) & 0xff)
#define RGBA_GETRED(c) (((c) >> 16) & 0xff)
#define RGBA_GETGREEN(c) (((c) >> 8) & 0xff)
#define RGBA_GETBLUE(c) ((c) & 0xff)

// A vertex in model space with its normal and texture coordinates.
struct D3DVERTEX {
  D3DVALUE x, y, z;
  D3DVALUE nx, ny, nz;
  D3DVALUE tu, tv;
};
typedef D3DVERTEX* LPD3DVERTEX;

// A vertex already in screen pixels: sz is the depth 0..1, rhw 1/w.
struct D3DTLVERTEX {
  D3DVALUE sx, sy, sz;
  D3DVALUE rhw;
  D3DCOLOR color;
  D3DCOLOR specular;
  D3DVALUE tu, tv;
};
typedef D3DTLVERTEX* LPD3DTLVERTEX;
