// The driver: every family into one tree, the tree onto disk, and a contact
// sheet of all its bitmaps.
#include "content.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace contentgen {

bool PutBmp8(ContentTree& tree, const std::string& path, const Image& img) {
  std::string bytes;
  if (!EncodeBmp8(img, &bytes)) return false;
  tree[path] = std::move(bytes);
  return true;
}

bool PutBmp24(ContentTree& tree, const std::string& path, const Image& img) {
  std::string bytes;
  if (!EncodeBmp24(img, &bytes)) return false;
  tree[path] = std::move(bytes);
  return true;
}

bool BuildContent(ContentTree& tree) {
  return AddEffectTextures(tree) && AddHudImages(tree) && AddTitlePictures(tree) && AddSounds(tree) &&
         AddPlayerModels(tree) && AddEnemyModels(tree) && AddItemModels(tree) && AddStages(tree);
}

namespace {
bool MakeFolders(const std::string& path, std::string* error) {
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    const std::string folder = path.substr(0, at);
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
      *error = "cannot create " + folder + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}
}  // namespace

bool WriteContent(const ContentTree& tree, const std::string& folder, std::string* error) {
  const std::string root = folder.empty() ? std::string(".") : folder;
  if (!MakeFolders(root + "/", error)) return false;
  for (const auto& [name, bytes] : tree) {
    const std::string path = root + "/" + name;
    if (!MakeFolders(path, error)) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
      *error = "cannot write " + path + ": " + std::strerror(errno);
      return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
      *error = "cannot write " + path;
      return false;
    }
  }
  return true;
}

bool BuildContactSheet(const ContentTree& tree, Image* sheet) {
  // Pictures laid out in rows of at most 1280 pixels, each over its own name
  // on a grey ground, so black pictures and key colours both show.
  constexpr int kWidth = 1280, kLabel = 10, kGap = 6;
  struct Placed {
    DecodedBmp bmp;
    std::string name;
    int x, y;
  };
  std::vector<Placed> placed;
  int x = kGap, y = kGap, rowHeight = 0;
  for (const auto& [name, bytes] : tree) {
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".bmp") != 0) continue;
    DecodedBmp bmp;
    if (!DecodeBmp(bytes, &bmp)) return false;
    const std::string label = name.substr(name.rfind('/') + 1);
    const int w = std::max(bmp.image.width, 8 * int(label.size()));
    if (x + w + kGap > kWidth) {
      x = kGap;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    placed.push_back({bmp, label, x, y});
    x += w + kGap;
    rowHeight = std::max(rowHeight, bmp.image.height + kLabel);
  }
  const int height = ((y + rowHeight + kGap) + 3) / 4 * 4;
  *sheet = Image(kWidth, height, Rgb{96, 96, 104});
  for (const Placed& p : placed) {
    sheet->Blit(p.bmp.image, p.x, p.y + kLabel);
    // File names above the pictures (a non-ASCII byte shows as a hollow box).
    DrawTextAt(*sheet, p.name, p.x, p.y, 1, kWhite);
  }
  return true;
}

}  // namespace contentgen
