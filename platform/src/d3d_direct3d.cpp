// The Direct3D object: which devices exist, and the creation of devices and
// materials. Every kind of device is the same software rasterizer; the kinds
// exist so that the game's choice between them can run every branch.
#include <cstring>

#include "d3d_objects.h"
#include "ddraw_internal.h"
#include "fault_injection.h"
#include "platform/test_hooks_d3d.h"

// Our own identifiers (no meaning outside this program).
const GUID IID_IDirect3D2 = {0x7d3d0001, 0x5644, 0x5601, {0x80, 0x3d, 0x01, 0, 0, 0, 0, 0x01}};
const GUID IID_IDirect3DDevice2 = {0x7d3d0002, 0x5644, 0x5601, {0x80, 0x3d, 0x01, 0, 0, 0, 0, 0x02}};
const GUID IID_IDirect3DMaterial2 = {0x7d3d0003, 0x5644, 0x5601, {0x80, 0x3d, 0x01, 0, 0, 0, 0, 0x03}};
const GUID IID_IDirect3DTexture2 = {0x7d3d0004, 0x5644, 0x5601, {0x80, 0x3d, 0x01, 0, 0, 0, 0, 0x04}};
const GUID IID_IDirect3DViewport = {0x7d3d0005, 0x5644, 0x5601, {0x80, 0x3d, 0x01, 0, 0, 0, 0, 0x05}};
const GUID IID_IDirect3DViewport2 = {0x7d3d0006, 0x5644, 0x5601, {0x80, 0x3d, 0x01, 0, 0, 0, 0, 0x06}};
// These four identifiers are the device kinds that Offered and EnumDevices know; a device GUID
// outside them is refused.
const GUID IID_IDirect3DHALDevice = {0x7d3d0010, 0x5644, 0x5601, {0x80, 0x3d, 0x02, 0, 0, 0, 0, 0x10}};
const GUID IID_IDirect3DRampDevice = {0x7d3d0011, 0x5644, 0x5601, {0x80, 0x3d, 0x02, 0, 0, 0, 0, 0x11}};
const GUID IID_IDirect3DMMXDevice = {0x7d3d0012, 0x5644, 0x5601, {0x80, 0x3d, 0x02, 0, 0, 0, 0, 0x12}};
const GUID IID_IDirect3DRGBDevice = {0x7d3d0013, 0x5644, 0x5601, {0x80, 0x3d, 0x02, 0, 0, 0, 0, 0x13}};

namespace platform {
namespace hooks {
namespace {
// The offer lives inside the function so that it is built on first use, even when that use comes
// from the static initialisation of another source file.
OfferedD3DDevices& Offer() {
  static OfferedD3DDevices offer;
  return offer;
}
// The registered reset puts back a default-constructed offer, so a choice made by one test does
// not carry over once the reset has run.
const bool kResetRegistered = [] {
  fault::RegisterReset([] { Offer() = OfferedD3DDevices{}; });
  return true;
}();
}  // namespace

// Replaces the whole offer at once. Only later enumerations and creations see the change; devices
// that already exist keep working.
void SetOfferedD3DDevices(const OfferedD3DDevices& offer) {
  (void)kResetRegistered;
  Offer() = offer;
}
}  // namespace hooks

namespace d3d {
namespace {

// A surface of our DirectDraw: its pixels, and a depth buffer when a z-buffer
// is attached to it.
bool ResolveDirectDrawSurface(IDirectDrawSurface* surface, SharedPixels* pixels, bool* hasDepth) {
  *pixels = ddraw::PixelsOf(surface);
  *hasDepth = ddraw::AttachedZBuffer(surface) != nullptr;
  // Both outputs are written even when this returns false, which it does for a surface with no
  // pixels behind it.
  return *pixels != nullptr;
}

// Built on first use and starting with the default, so CreateDevice works without
// SetSurfaceResolver ever being called.
SurfaceResolver& Resolver() {
  static SurfaceResolver resolver = &ResolveDirectDrawSurface;
  return resolver;
}

// IDirectDraw answers IID_IDirect3D2 with a new Direct3D object, and a texture
// surface answers IID_IDirect3DTexture2 with a texture sharing its pixels.
// Installed when this module is linked in, which any use of its identifiers
// does; so are the Retained-Mode device and viewport.
const bool kDirectDrawExtended = [] {
  ddraw::AddDirectDrawQueryExtension([](IDirectDraw*, REFIID riid, void** object) -> HRESULT {
    if (riid != IID_IDirect3D2) return E_NOINTERFACE;
    *object = static_cast<IDirect3D2*>(CreateDirect3D());
    // The single reference of the new object passes to the caller, who has to release it.
    return S_OK;
  });
  ddraw::AddSurfaceQueryExtension(
      [](IDirectDrawSurface* surface, SharedPixels pixels, REFIID riid, void** object) -> HRESULT {
        // All three conditions must hold: the texture interface is asked for, the surface is a
        // texture, and it has pixels to share.
        if (riid != IID_IDirect3DTexture2 || !ddraw::IsTexture(surface) || !pixels) return E_NOINTERFACE;
        // A typed local is needed because CreateTextureFromPixels takes an IDirect3DTexture2**,
        // not the void** given here. It starts as null, so a failure that leaves it alone hands
        // null to the caller.
        IDirect3DTexture2* texture = nullptr;
        const HRESULT hr = CreateTextureFromPixels(std::move(pixels), &texture);
        *object = texture;
        return hr;
      });
  InstallRetainedModeFactories();
  return true;
}();

// Tells whether CreateDevice may make this kind. It reads the same offer as EnumDevices, so the
// two agree as long as the offer is not changed in between.
bool Offered(REFGUID guid) {
  const hooks::OfferedD3DDevices& o = hooks::Offer();
  if (guid == IID_IDirect3DHALDevice) return o.hardware;
  if (guid == IID_IDirect3DRampDevice) return o.ramp;
  if (guid == IID_IDirect3DMMXDevice) return o.mmx;
  if (guid == IID_IDirect3DRGBDevice) return o.rgb;
  return false;
}

// Keeps no state of its own: what it enumerates and creates depends on the shared offer and
// resolver, so two of these objects behave alike.
class Direct3DImpl final : public ComObject<IDirect3D2> {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    return AnswerQuery(riid, object, {&IID_IDirect3D2});
  }

  // Calls back once for each offered kind, in the order of the table below. With nothing offered
  // the callback is not called and the result is still D3D_OK.
  HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK callback, LPVOID context) override {
    if (fault::ShouldFail("EnumDevices")) return E_FAIL;
    if (!callback) return E_INVALIDARG;
    // A copy, so a callback that changes the offer does not alter the enumeration already running.
    const hooks::OfferedD3DDevices offer = hooks::Offer();
    struct Entry {
      bool offered;
      const GUID* guid;
      const char* description;
      const char* name;
      bool hardware;
      D3DCOLORMODEL model;
    };
    const Entry entries[] = {
        {offer.hardware, &IID_IDirect3DHALDevice, "Software rasterizer (hardware class)", "Direct3D HAL", true,
         D3DCOLOR_RGB},
        {offer.ramp, &IID_IDirect3DRampDevice, "Ramp emulation", "Ramp Emulation", false, D3DCOLOR_MONO},
        {offer.mmx, &IID_IDirect3DMMXDevice, "MMX emulation", "MMX Emulation", false, D3DCOLOR_RGB},
        {offer.rgb, &IID_IDirect3DRGBDevice, "RGB emulation", "RGB Emulation", false, D3DCOLOR_RGB},
    };
    for (const Entry& e : entries) {
      if (!e.offered) continue;
      // Both descriptions are zeroed and sized, but only one is filled in. The other keeps dwFlags
      // and dcmColorModel at 0, which is how a callback can tell a hardware device from a software
      // one.
      D3DDEVICEDESC hw{}, sw{};
      hw.dwSize = sw.dwSize = sizeof(D3DDEVICEDESC);
      D3DDEVICEDESC& own = e.hardware ? hw : sw;
      own.dwFlags = D3DDD_COLORMODEL | D3DDD_DEVICERENDERBITDEPTH | D3DDD_DEVICEZBUFFERBITDEPTH;
      own.dcmColorModel = e.model;
      own.dwDeviceRenderBitDepth = DDBD_16;
      // Only the hardware kind has adjustable depths; the others report 16, 24 and 32 bits
      // whatever the offer says.
      own.dwDeviceZBufferBitDepth = e.hardware ? offer.hardwareZBufferDepths : (DDBD_16 | DDBD_24 | DDBD_32);
      own.dwMaxBufferSize = 0;
      own.dwMaxVertexCount = 65535;
      // The callback receives writable pointers, so it gets local copies and cannot change the
      // identifiers or the table.
      GUID guid = *e.guid;
      char description[64], name[64];
      std::strncpy(description, e.description, sizeof description - 1);
      // strncpy writes no terminator when the text fills the space it was given, so the last byte
      // is set by hand; at most 63 characters survive.
      description[sizeof description - 1] = 0;
      std::strncpy(name, e.name, sizeof name - 1);
      name[sizeof name - 1] = 0;
      // Cancelling ends the loop early but counts as success.
      if (callback(&guid, description, name, &hw, &sw, context) == D3DENUMRET_CANCEL) break;
    }
    return D3D_OK;
  }

  // The result is nulled before the later checks, so a caller never finds a stale pointer after a
  // failure.
  HRESULT CreateMaterial(IDirect3DMaterial2** material, IUnknown* outer) override {
    if (!material) return E_POINTER;
    *material = nullptr;
    if (fault::ShouldFail("CreateMaterial")) return E_OUTOFMEMORY;
    if (outer) return E_INVALIDARG;  // no aggregation
    *material = new MaterialImpl();
    return D3D_OK;
  }

  // The GUID only decides whether creation is allowed. It is not passed on, so the finished device
  // does not know which kind was asked for.
  HRESULT CreateDevice(REFGUID deviceGuid, IDirectDrawSurface* target, IDirect3DDevice2** device) override {
    if (!device) return E_POINTER;
    *device = nullptr;
    if (fault::ShouldFail("CreateDevice")) return D3DERR_INITFAILED;
    if (!Offered(deviceGuid)) return D3DERR_INVALIDDEVICE;
    SharedPixels pixels;
    bool hasDepth = false;
    // Calling an empty std::function would throw, hence the test before the call. The last test
    // catches a resolver that reports success without giving pixels.
    if (!target || !Resolver() || !Resolver()(target, &pixels, &hasDepth) || !pixels) return E_INVALIDARG;
    // The device shares the surface's pixels, but of the z-buffer only its presence is passed on.
    return CreateDeviceOnPixels(std::move(pixels), hasDepth, device);
  }
};

}  // namespace

IDirect3D2* CreateDirect3D() { return new Direct3DImpl(); }

// An empty function means going back to the default, so the stored resolver stays callable.
void SetSurfaceResolver(SurfaceResolver resolver) {
  (void)kDirectDrawExtended;
  Resolver() = resolver ? std::move(resolver) : SurfaceResolver(&ResolveDirectDrawSurface);
}

}  // namespace d3d
}  // namespace platform
