// Basic Windows-style types, result codes and the COM object base that every
// other platform header builds on. Written for this game: only what it uses.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY
#define FAR
#define NEAR
#define CONST const

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// Fixed at 32 bits because long is 64 bits wide on some platforms, which would change the size and
// field offsets of structures built from DWORD.
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint32_t UINT;
typedef int INT;
typedef char CHAR;
typedef short SHORT;
typedef unsigned short USHORT;
typedef float FLOAT;
typedef int32_t HRESULT;
// Pointer-sized, as are LPARAM and LRESULT, so a message parameter can carry a pointer without
// cutting it short.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uint16_t ATOM;
typedef int32_t MMRESULT_BASE;
typedef void VOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef BYTE* LPBYTE;
typedef BYTE* PBYTE;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef BOOL* LPBOOL;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Opaque handles: distinct pointer types so that they cannot be mixed up.
#define VDV_DECLARE_HANDLE(name) \
  struct name##__ { int unused; };   \
  typedef struct name##__* name
VDV_DECLARE_HANDLE(HWND);
VDV_DECLARE_HANDLE(HINSTANCE);
VDV_DECLARE_HANDLE(HICON);
VDV_DECLARE_HANDLE(HMENU);
VDV_DECLARE_HANDLE(HBRUSH);
VDV_DECLARE_HANDLE(HDC);
VDV_DECLARE_HANDLE(HGDIOBJ_);
VDV_DECLARE_HANDLE(HMMIO);
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
// An untyped pointer, so a handle such as HBRUSH converts to it without a cast; going back needs
// one.
typedef void* HGDIOBJ;
typedef void* HANDLE;
typedef HANDLE HGLOBAL;
typedef HANDLE* LPHANDLE;

// All bits set, not null, so a null test does not detect it.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

// Result codes. 0 is success; failures have the high bit set.
#define S_OK ((HRESULT)0)
// Counts as success: SUCCEEDED looks only at the sign, so compare with S_OK where the difference
// matters.
#define S_FALSE ((HRESULT)1)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct POINT {
  LONG x;
  LONG y;
};
typedef POINT* LPPOINT;

struct SIZE {
  LONG cx;
  LONG cy;
};

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
typedef GUID IID;
typedef const GUID& REFIID;
typedef const GUID& REFGUID;
typedef GUID* LPGUID;
typedef const GUID* LPCGUID;

// Compares contents, not addresses, so two separate copies of an identifier still match.
inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

// The base of every COM-style object: real reference counting, interfaces asked
// for by identifier.
struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  // Protected so that outside code cannot delete through an interface pointer; it has to give up
  // its reference with Release.
  virtual ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;

extern const GUID IID_IUnknown;

#define LOWORD(l) ((WORD)(((uintptr_t)(l)) & 0xffff))
// The result is unsigned: a packed -1 comes back as 65535, so signed halves need a cast to SHORT.
#define HIWORD(l) ((WORD)((((uintptr_t)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((uintptr_t)(w)) & 0xff))
// The first argument becomes the low half: MAKELONG(0x1234, 0x5678) is 0x56781234.
#define MAKELONG(a, b) ((LONG)(((WORD)(((uintptr_t)(a)) & 0xffff)) | ((DWORD)((WORD)(((uintptr_t)(b)) & 0xffff))) << 16))
// Red lands in the lowest byte: RGB(1, 2, 3) is 0x030201.
#define RGB(r, g, b) ((DWORD)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
