// Feeds arbitrary bytes to the ".x" reader: parse, build and flatten must
// either succeed or fail cleanly, never crash, hang or leak.
#include <cstddef>
#include <cstdint>

#include "xfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform;
  xfile::Document doc;
  if (!xfile::Parse(reinterpret_cast<const char*>(data), size, &doc, nullptr)) return 0;
  xfile::Scene scene;
  if (!xfile::Build(doc, xfile::TextureLoader(), &scene, nullptr)) return 0;
  const rm::MeshData mesh = xfile::Flatten(scene);
  // Every face must point inside the arrays the renderer will index.
  if (!mesh.uv.empty() && mesh.uv.size() != mesh.positions.size() * 2) __builtin_trap();
  for (const rm::MeshFace& f : mesh.faces)
    for (int j = 0; j < 3; ++j)
      if (f.vertex[j] >= mesh.positions.size() || f.normal[j] >= mesh.normals.size() ||
          (f.texture >= 0 && static_cast<size_t>(f.texture) >= mesh.textures.size()))
        __builtin_trap();
  return 0;
}
