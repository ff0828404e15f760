// Hooks for tests and tools only: how many of the platform's COM-style
// objects (DirectDraw and its surfaces, Direct3D and its devices, viewports,
// materials and textures, every Retained-Mode object, DirectSound and its
// buffers) are alive, that is made and not yet given their last Release.
// Nothing resets these: they count what exists.
#pragma once

#include <map>
#include <string>

namespace platform {
namespace hooks {

long LiveObjectCount();
// The same by the interface each object was made as, e.g.
// "IDirectDrawSurface", "IDirect3DRMFrame2"; kinds with none alive are left out.
std::map<std::string, long> LiveObjectCounts();

}  // namespace hooks
}  // namespace platform
