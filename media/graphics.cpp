// The display and the 3D devices: exclusive 640x480x16 with a primary surface
// and one back buffer, Retained Mode on an Immediate-Mode device that draws
// into the back buffer, and the single release routine of the whole run.
#include "media/graphics.h"

#include <cstring>

#include "platform/d3drm.h"
#include "platform/ddraw.h"
#include "shared/release_slot.h"

namespace {

// The surface description size the game writes.
const DWORD SURFACE_DESC_SIZE = 108;

void ShowGraphicsError(const char* text) { MessageBoxA(NULL, text, "error", MB_TOPMOST); }

// Walks one channel mask: its lowest set bit gives the shift, the run of set
// bits above it the width. Either running past 16 marks the format unusable.
void ReadChannel(int channel, uint32_t mask) {
  uint32_t m = mask;
  int shift = 0;
  int bits = 0;
  // A mask of 0xF800 takes 11 steps here and leaves 0x1F, so the shift is 11. A zero mask has no
  // set bit to stop at, so the limit ends the loop: the 17th step clears the flag.
  while ((m & 1u) == 0 && g_pixelFormatValid == 1) {
    m >>= 1;
    shift += 1;
    if (shift > 16) g_pixelFormatValid = 0;
  }
  // The 0x1F left by 0xF800 takes five steps, giving a width of 5. The three channels share the
  // flag and nothing here sets it back to 1, so after one unusable channel both loops are skipped
  // for the later ones, which store shift 0 and width 0.
  while ((m & 1u) == 1 && g_pixelFormatValid == 1) {
    m >>= 1;
    bits += 1;
    if (bits > 16) g_pixelFormatValid = 0;
  }
  g_pixelFormat.mask[channel] = mask;
  g_pixelFormat.shift[channel] = shift;
  g_pixelFormat.bits[channel] = bits;
}

// Both video-memory queries go through IDirectDraw2; 0 on any failure.
bool QueryVideoMemory(DWORD* total, DWORD* free) {
  *total = 0;
  *free = 0;
  // GetFreeVideoMemory and GetTotalVideoMemory ignore the result and return what was written, so
  // both values are zeroed before the first return that can fail.
  if (g_ddraw == nullptr) return false;
  IDirectDraw2* dd2 = nullptr;
  if (g_ddraw->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&dd2)) != 0 || dd2 == nullptr)
    return false;
  DDSCAPS caps;
  caps.dwCaps = DDSCAPS_VIDEOMEMORY;
  DWORD t = 0;
  DWORD f = 0;
  const HRESULT hr = dd2->GetAvailableVidMem(&caps, &t, &f);
  // Released before the result is tested, so the failing path gives the reference back too.
  dd2->Release();
  if (hr != 0) return false;
  *total = t;
  *free = f;
  return true;
}

}  // namespace

// Slots are overwritten without a release, so whatever they still hold would leak. Call this only
// when they are empty or already released.
void ClearGraphicsGlobals() {
  g_exitAfterFailure = 0;  // a new start: no failure road taken yet
  g_ddraw = nullptr;
  g_primarySurface = nullptr;
  g_backBuffer = nullptr;
  g_zBuffer = nullptr;

  g_d3d = nullptr;
  g_d3dDevice = nullptr;
  g_d3drm = nullptr;
  g_rmDevice = nullptr;

  g_sceneFrame = nullptr;
  g_worldFrame = nullptr;
  g_playerFrame = nullptr;
  g_mapFrame = nullptr;
  g_lookTarget = nullptr;
  g_cameraRig = nullptr;
  g_cameraFrame = nullptr;
  g_lightFrame = nullptr;
  g_viewport = nullptr;
  g_ambientLight = nullptr;
  g_directionalLight = nullptr;
  g_mapMesh = nullptr;

  // The depth of 16 stands unless EnumDeviceCallback accepts a hardware device, so the software
  // devices get a 16-bit z-buffer.
  g_deviceChoice.found = 0;
  g_deviceChoice.zBufferDepth = 16;
  std::memset(&g_deviceChoice.hardwareGuid, 0, sizeof(g_deviceChoice.hardwareGuid));

  if (g_contentResets.reset) g_contentResets.reset();
}

int StartGraphics(HWND window) {
  ClearGraphicsGlobals();
  if (!StartDirectDraw(window)) {
    // The release comes before the box because it gives up exclusive mode and restores the desktop
    // mode; a box shown earlier could stay hidden behind the full screen.
    ReleaseGraphicsAfterFailure();
    ShowGraphicsError("DirectDrawの初期化に失敗しました。");
    return 0;
  }
  if (!StartDirect3D()) {
    ReleaseGraphicsAfterFailure();
    ShowGraphicsError("Direct3Dの初期化に失敗しました。");
    return 0;
  }
  return 1;
}

int StartDirectDraw(HWND window) {
  if (DirectDrawCreate(NULL, &g_ddraw, NULL) != 0) return 0;
  // DirectDraw allows a flipping primary surface only at the exclusive level, so this comes first.
  // The display mode follows before any surface is made, because the primary takes its size and
  // pixel format from the mode.
  if (g_ddraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT) != 0)
    return 0;
  if (g_ddraw->SetDisplayMode(640, 480, 16) != 0) return 0;

  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof(desc));
  desc.dwSize = SURFACE_DESC_SIZE;
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.dwBackBufferCount = 1;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE |
                        DDSCAPS_VIDEOMEMORY;
  if (g_ddraw->CreateSurface(&desc, &g_primarySurface, NULL) != 0) return 0;

  // The back buffer was created together with the primary as one complex surface and is only
  // looked up here. The lookup adds a reference, which is why ReleaseGraphics releases it
  // separately.
  DDSCAPS backCaps;
  backCaps.dwCaps = DDSCAPS_BACKBUFFER;
  if (g_primarySurface->GetAttachedSurface(&backCaps, &g_backBuffer) != 0) return 0;

  if (!ReadPrimaryPixelFormat(g_primarySurface)) return 0;
  return 1;
}

int ReadPrimaryPixelFormat(IDirectDrawSurface* primary) {
  if (primary == nullptr) return 0;
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof(desc));
  desc.dwSize = SURFACE_DESC_SIZE;
  desc.dwFlags = DDSD_PIXELFORMAT;
  if (primary->GetSurfaceDesc(&desc) != 0) return 0;

  // Index 0 is red, 1 green and 2 blue, the order the line fades rely on too. A 5-6-5 display
  // gives shifts 11, 5, 0 and widths 5, 6, 5.
  ReadChannel(0, desc.ddpfPixelFormat.dwRBitMask);
  ReadChannel(1, desc.ddpfPixelFormat.dwGBitMask);
  ReadChannel(2, desc.ddpfPixelFormat.dwBBitMask);
  return g_pixelFormatValid;
}

HRESULT CALLBACK EnumDeviceCallback(GUID* guid, char* description, char* name,
                                    D3DDEVICEDESC* hardware, D3DDEVICEDESC* software,
                                    void* choice) {
  DeviceChoice* c = static_cast<DeviceChoice*>(choice);
  if (c == nullptr || hardware == nullptr || guid == nullptr) return D3DENUMRET_OK;
  // A zero colour model in the hardware description marks a device without hardware support. Once
  // one device is accepted, later ones change nothing although the enumeration runs on.
  if (c->found == 1 || hardware->dcmColorModel == 0) return D3DENUMRET_OK;

  // Tested in this order so that 16 wins whenever the device offers it.
  const DWORD depths = hardware->dwDeviceZBufferBitDepth;
  // A device offering 32 and 24 ends with 24; one offering none of the three keeps the depth
  // already in the structure.
  if (depths & DDBD_32) c->zBufferDepth = 32;
  if (depths & DDBD_24) c->zBufferDepth = 24;
  if (depths & DDBD_16) c->zBufferDepth = 16;

  c->found = 1;
  c->hardwareGuid = *guid;
  return D3DENUMRET_OK;
}

int CreateZBuffer(int depth) {
  if (g_ddraw == nullptr || g_backBuffer == nullptr) return 0;
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof(desc));
  desc.dwSize = SURFACE_DESC_SIZE;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_ZBUFFERBITDEPTH;
  desc.dwWidth = 640;
  desc.dwHeight = 480;
  desc.dwZBufferBitDepth = static_cast<DWORD>(depth);
  // A hardware device needs its z-buffer in video memory, while the software devices draw with the
  // processor and need it in system memory.
  desc.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | (g_deviceChoice.found == 1 ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
  if (g_ddraw->CreateSurface(&desc, &g_zBuffer, NULL) != 0) return 0;
  return g_backBuffer->AddAttachedSurface(g_zBuffer) == 0 ? 1 : 0;
}

int StartDirect3D() {
  IDirect3DRM* rm = nullptr;
  if (Direct3DRMCreate(&rm) != 0 || rm == nullptr) return 0;
  const HRESULT asked = rm->QueryInterface(IID_IDirect3DRM2, reinterpret_cast<void**>(&g_d3drm));
  rm->Release();  // only the second interface is kept
  if (asked != 0) return 0;

  if (g_ddraw->QueryInterface(IID_IDirect3D2, reinterpret_cast<void**>(&g_d3d)) != 0) return 0;

  // The order matters: the enumeration fills in the depth and the memory choice that CreateZBuffer
  // reads, and the z-buffer must be attached to the back buffer before CreateDevice for the device
  // to use it.
  g_d3d->EnumDevices(EnumDeviceCallback, &g_deviceChoice);
  CreateZBuffer(g_deviceChoice.zBufferDepth);  // the game runs without one

  if (g_deviceChoice.found == 1) {
    // An enumerated hardware device that cannot be made is not swapped for a
    // software one.
    if (g_d3d->CreateDevice(g_deviceChoice.hardwareGuid, g_backBuffer, &g_d3dDevice) != 0) return 0;
  } else {
    const GUID* const softwareDevices[3] = {&IID_IDirect3DRampDevice, &IID_IDirect3DMMXDevice,
                                            &IID_IDirect3DRGBDevice};
    bool created = false;
    // The first software device that can be created is kept; start-up fails only when all three
    // refuse.
    for (const GUID* device : softwareDevices) {
      if (g_d3d->CreateDevice(*device, g_backBuffer, &g_d3dDevice) == 0) {
        created = true;
        break;
      }
    }
    if (!created) return 0;
  }

  if (g_d3drm->CreateDeviceFromD3D(g_d3d, g_d3dDevice, &g_rmDevice) != 0) return 0;
  if (g_rmDevice->SetBufferCount(2) != 0) return 0;
  return 1;
}

int ReleaseGraphics() {
  // Without a DirectDraw object no display mode was changed, so a start that failed in
  // DirectDrawCreate skips this step. A failure inside returns with all slots intact, so the call
  // can be repeated.
  if (g_ddraw != nullptr) {
    if (g_ddraw->SetCooperativeLevel(g_hwnd, DDSCL_NORMAL) != 0) return 0;
    if (g_ddraw->RestoreDisplayMode() != 0) return 0;
  }

  if (g_contentResets.release) g_contentResets.release();

  // Scene objects go first, then the devices, then the interfaces and surfaces they were built on,
  // with g_ddraw last because the surfaces came from it.
  ReleaseSlot(g_cameraFrame);
  ReleaseSlot(g_cameraRig);
  ReleaseSlot(g_lookTarget);
  ReleaseSlot(g_playerFrame);
  ReleaseSlot(g_mapFrame);
  ReleaseSlot(g_mapMesh);
  ReleaseSlot(g_ambientLight);
  ReleaseSlot(g_directionalLight);
  ReleaseSlot(g_lightFrame);
  ReleaseSlot(g_worldFrame);
  ReleaseSlot(g_sceneFrame);
  ReleaseSlot(g_viewport);
  ReleaseSlot(g_zBuffer);
  ReleaseSlot(g_rmDevice);
  ReleaseSlot(g_d3dDevice);
  ReleaseSlot(g_d3drm);
  ReleaseSlot(g_d3d);
  ReleaseSlot(g_backBuffer);
  ReleaseSlot(g_primarySurface);
  ReleaseSlot(g_ddraw);

  if (!g_exitAfterFailure) MessageBoxA(NULL, "正常に終了しました。", "", MB_TOPMOST);
  return 1;
}

int g_exitAfterFailure;
ContentResets g_contentResets;

int ReleaseGraphicsAfterFailure() {
  // Set before the release, which reads it to decide on the closing box. It stays set until
  // ClearGraphicsGlobals runs.
  g_exitAfterFailure = 1;
  return ReleaseGraphics();
}

void QuitAfterFailure() {
  // Nothing is released here; the call only marks the failure and queues the quit message.
  // PostQuitMessage needs no window, so it still works when posting to g_hwnd fails.
  g_exitAfterFailure = 1;
  // A failed scene would otherwise run again, and fail again, for ever.
  if (!PostMessageA(g_hwnd, WM_QUIT, 1, 0)) PostQuitMessage(1);
}

DWORD GetFreeVideoMemory() {
  DWORD total = 0;
  DWORD free = 0;
  QueryVideoMemory(&total, &free);
  return free;
}

DWORD GetTotalVideoMemory() {
  DWORD total = 0;
  DWORD free = 0;
  QueryVideoMemory(&total, &free);
  return total;
}

int PresentBackBuffer() {
  // Null rectangles mean both whole surfaces. Copying instead of flipping leaves the picture in
  // the back buffer, so a 2D screen can go on drawing over it.
  if (g_primarySurface != nullptr && g_backBuffer != nullptr)
    g_primarySurface->Blt(NULL, g_backBuffer, NULL, DDBLT_ASYNC, NULL);
  return 1;
}
