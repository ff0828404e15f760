// BMP files read into 16-bit surfaces and textures. A file is read in three
// blocks (file header, info block with the palette, pixels); each block is
// checked against the picture's dimensions before it is used, so a file whose
// sizes do not fit is refused with the box of the block it belongs to instead
// of being read past its end.
#include "media/bitmaps.h"

#include <cstring>

#include "media/graphics.h"
#include "platform/d3d.h"
#include "platform/ddraw.h"
#include "platform/windows.h"
#include "shared/graphics_slots.h"

namespace {

constexpr DWORD kFileHeaderSize = 14;
constexpr DWORD kInfoHeaderSize = 40;

void LoaderBox(const char* text) { MessageBoxA(nullptr, text, "", MB_TOPMOST); }
void WarningBox(const char* text) { MessageBoxA(nullptr, text, "警告", MB_TOPMOST); }

// The two file blocks of one BMP, released when the reader is done with them.
struct BmpBlocks {
  unsigned char* info = nullptr;
  unsigned char* pixels = nullptr;
  ~BmpBlocks() {
    if (info) GlobalFree(info);
    if (pixels) GlobalFree(pixels);
  }
  const BITMAPINFOHEADER* header() const { return reinterpret_cast<const BITMAPINFOHEADER*>(info); }
};

enum class ReadStep { Done, Open, FileHeader, Info, Pixels };

bool ReadWhole(HANDLE file, void* buffer, DWORD bytes) {
  DWORD got = 0;
  return ReadFile(file, buffer, bytes, &got, nullptr) && got == bytes;
}

// Bytes of one stored row: the pixels, padded to a multiple of 4 as BMP
// files store them (the game's own pictures have widths that need no padding).
unsigned long long RowStride(const BITMAPINFOHEADER& h) {
  const unsigned long long bytes = static_cast<unsigned long long>(h.biWidth) * (h.biBitCount / 8u);
  return (bytes + 3) & ~3ull;
}

// Whether `blockSize` bytes hold every row up to the last pixel of the top one.
bool PixelBlockHoldsPicture(DWORD blockSize, const BITMAPINFOHEADER& h) {
  const unsigned bytesPerPixel = h.biBitCount / 8u;
  if (bytesPerPixel == 0) return true;
  const unsigned long long lastRow = static_cast<unsigned long long>(h.biWidth) * bytesPerPixel;
  return RowStride(h) * static_cast<unsigned long long>(h.biHeight - 1) + lastRow <= blockSize;
}

// Where the palette starts in the info block: right after the header, whose
// own size is biSize (40, or 108 and 124 for the newer headers tools write).
DWORD PaletteOffset(const BITMAPINFOHEADER& h) { return h.biSize; }

// The depths whose codes would be drawn as pixels; others become black.
bool DecodedDepth(const BITMAPINFOHEADER& h) { return h.biBitCount == 8 || h.biBitCount == 24; }

ReadStep Refuse(HANDLE file, ReadStep step) {
  CloseHandle(file);
  return step;
}

// Reads the file's three blocks; the step that failed, or Done. The sizes the
// headers give are compared with the file's real size before any block is
// allocated. Beyond whole reads, the info block must hold its header (at
// least 40 bytes) of an uncompressed bottom-up picture (positive width and
// height) and, for 8 bits, every palette entry a pixel uses; the pixel block
// must hold every row.
ReadStep ReadBmpFile(const char* path, BmpBlocks& blocks) {
  HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ReadStep::Open;
  DWORD sizeHigh = 0;
  const DWORD fileSize = GetFileSize(file, &sizeHigh);
  const unsigned long long realSize =
      fileSize == INVALID_FILE_SIZE ? 0 : (static_cast<unsigned long long>(sizeHigh) << 32 | fileSize);

  BITMAPFILEHEADER fileHeader;
  if (!ReadWhole(file, &fileHeader, kFileHeaderSize)) return Refuse(file, ReadStep::FileHeader);

  const DWORD offBits = fileHeader.bfOffBits;
  const DWORD infoSize = offBits >= kFileHeaderSize ? offBits - kFileHeaderSize : 0;
  if (infoSize < kInfoHeaderSize || offBits > realSize) return Refuse(file, ReadStep::Info);
  blocks.info = static_cast<unsigned char*>(GlobalAlloc(GMEM_FIXED, infoSize));
  if (!blocks.info || !ReadWhole(file, blocks.info, infoSize)) return Refuse(file, ReadStep::Info);
  const BITMAPINFOHEADER& header = *blocks.header();
  if (header.biWidth <= 0 || header.biHeight <= 0) return Refuse(file, ReadStep::Info);
  if (header.biSize < kInfoHeaderSize || header.biSize > infoSize) return Refuse(file, ReadStep::Info);
  if (header.biCompression != 0 && DecodedDepth(header)) return Refuse(file, ReadStep::Info);

  if (fileHeader.bfSize < offBits || fileHeader.bfSize > realSize) return Refuse(file, ReadStep::Pixels);
  const DWORD pixelSize = fileHeader.bfSize - offBits;
  if (!PixelBlockHoldsPicture(pixelSize, header)) return Refuse(file, ReadStep::Pixels);
  // A block of at least one byte, so that a picture of no pixel bytes (a
  // depth below 8 bits) still has one to free.
  blocks.pixels = static_cast<unsigned char*>(GlobalAlloc(GMEM_FIXED, pixelSize ? pixelSize : 1));
  if (!blocks.pixels || !ReadWhole(file, blocks.pixels, pixelSize)) return Refuse(file, ReadStep::Pixels);
  CloseHandle(file);

  if (header.biBitCount == 8) {
    const unsigned long long entries = (infoSize - PaletteOffset(header)) / sizeof(RGBQUAD);
    const unsigned long long stride = RowStride(header);
    for (long y = 0; y < header.biHeight; ++y) {
      const unsigned char* row = blocks.pixels + stride * static_cast<unsigned long long>(y);
      for (long x = 0; x < header.biWidth; ++x)
        if (row[x] >= entries) return ReadStep::Info;
    }
  }
  return ReadStep::Done;
}

// The display-format value of one colour.
inline uint16_t ConvertColour(unsigned r, unsigned g, unsigned b) {
  const int* shift = g_pixelFormat.shift;
  const int* bits = g_pixelFormat.bits;
  return static_cast<uint16_t>(((b >> (8 - bits[2])) << shift[2]) + ((g >> (8 - bits[1])) << shift[1]) +
                               ((r >> (8 - bits[0])) << shift[0]));
}

typedef IDirectDrawSurface* (*SurfaceMaker)(int width, int height, int videoMemory);

// Both loaders: read, place, create, write. File failures show their letter
// box only when `fileBoxes` is set.
int LoadBmpInto(const char* path, IDirectDrawSurface** out, int colourKey, int allowVideoMemory,
                bool fileBoxes, SurfaceMaker makeSurface) {
  BmpBlocks blocks;
  switch (ReadBmpFile(path, blocks)) {
    case ReadStep::Done:
      break;
    case ReadStep::Open:
      if (fileBoxes) LoaderBox("a");
      return 0;
    case ReadStep::FileHeader:
      if (fileBoxes) LoaderBox("b");
      return 0;
    case ReadStep::Info:
      if (fileBoxes) LoaderBox("c");
      return 0;
    case ReadStep::Pixels:
      if (fileBoxes) LoaderBox("d");
      return 0;
  }
  const BITMAPINFOHEADER& header = *blocks.header();
  const DWORD pictureBytes = static_cast<DWORD>(header.biWidth) * static_cast<DWORD>(header.biHeight) * 2u;
  const int videoMemory = allowVideoMemory && GetFreeVideoMemory() > pictureBytes + 10000u ? 1 : 0;

  *out = makeSurface(header.biWidth, header.biHeight, videoMemory);
  if (!*out) {
    WarningBox("オフバッファの作成に失敗しました。");
    return 0;
  }
  if (!WriteBitmapToSurface(out, &header, blocks.pixels, colourKey)) {
    WarningBox("サーフェイスへの書き込みに失敗しました。");
    return 0;
  }
  return 1;
}

IDirectDrawSurface* CreateSurfaceWithCaps(DDSURFACEDESC& desc, int width, int height) {
  if (!g_ddraw || width <= 0 || height <= 0) return nullptr;
  desc.dwSize = DDSURFACEDESC_GAME_SIZE;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  IDirectDrawSurface* surface = nullptr;
  if (g_ddraw->CreateSurface(&desc, &surface, nullptr) != 0) return nullptr;
  return surface;
}

}  // namespace

int LoadBitmapSurface(const char* path, IDirectDrawSurface** out, int colourKey, int allowVideoMemory) {
  return LoadBmpInto(path, out, colourKey, allowVideoMemory, true, CreateOffscreenSurface);
}

int LoadBmpSurfaceForTexture(const char* path, IDirectDrawSurface** out, int colourKey, int allowVideoMemory) {
  return LoadBmpInto(path, out, colourKey, allowVideoMemory, false, CreateTextureSurface);
}

IDirectDrawSurface* CreateOffscreenSurface(int width, int height, int videoMemory) {
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof(desc));
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (videoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
  return CreateSurfaceWithCaps(desc, width, height);
}

IDirectDrawSurface* CreateTextureSurface(int width, int height, int videoMemory) {
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof(desc));
  // The format is filled in as the display's but not flagged: the surface
  // takes the display's format either way.
  if (g_primarySurface) g_primarySurface->GetPixelFormat(&desc.ddpfPixelFormat);
  desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | (videoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
  return CreateSurfaceWithCaps(desc, width, height);
}

int WriteBitmapToSurface(IDirectDrawSurface** surface, const BITMAPINFOHEADER* info, const unsigned char* pixels,
                         int colourKey) {
  if (!surface || !*surface || !info || !pixels || info->biWidth <= 0 || info->biHeight <= 0) return 0;
  const long width = info->biWidth;
  const long height = info->biHeight;
  const unsigned long long count = static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height);
  uint16_t* buffer = static_cast<uint16_t*>(GlobalAlloc(GPTR, count * 2));
  if (!buffer) return 0;

  const unsigned long long stride = RowStride(*info);
  if (info->biBitCount == 8) {
    const RGBQUAD* palette =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const unsigned char*>(info) + PaletteOffset(*info));
    for (long y = 0; y < height; ++y) {
      const unsigned char* row = pixels + stride * static_cast<unsigned long long>(y);
      for (long x = 0; x < width; ++x) {
        const RGBQUAD& entry = palette[row[x]];
        buffer[y * width + x] = ConvertColour(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
      }
    }
  } else if (info->biBitCount == 24) {
    for (long y = 0; y < height; ++y) {
      const unsigned char* row = pixels + stride * static_cast<unsigned long long>(y);
      for (long x = 0; x < width; ++x) {
        const unsigned char* bgr = row + x * 3;
        buffer[y * width + x] = ConvertColour(bgr[2], bgr[1], bgr[0]);
      }
    }
  }
  // Any other depth leaves the buffer zero: a black picture.

  IDirectDrawSurface* target = *surface;
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof(desc));
  desc.dwSize = DDSURFACEDESC_GAME_SIZE;
  if (target->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != 0) {
    GlobalFree(buffer);
    return 0;
  }
  // Rows run bottom-up in the file. Only what both the picture and the
  // surface hold is copied.
  const long copyWidth = static_cast<long>(desc.dwWidth) < width ? static_cast<long>(desc.dwWidth) : width;
  const long copyRows = static_cast<long>(desc.dwHeight) < height ? static_cast<long>(desc.dwHeight) : height;
  unsigned char* dest = static_cast<unsigned char*>(desc.lpSurface);
  if (dest) {
    for (long r = 0; r < copyRows; ++r)
      std::memcpy(dest + r * desc.lPitch, buffer + (height - 1 - r) * width, static_cast<size_t>(copyWidth) * 2);
  }
  target->Unlock(nullptr);

  if (colourKey) {
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = DDSURFACEDESC_GAME_SIZE;
    if (target->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != 0) {
      GlobalFree(buffer);
      return 0;
    }
    const DWORD corner = desc.lpSurface ? *static_cast<const uint16_t*>(desc.lpSurface) : 0;
    target->Unlock(nullptr);
    DDCOLORKEY key = {corner, corner};
    target->SetColorKey(DDCKEY_SRCBLT, &key);
  }
  GlobalFree(buffer);
  return 1;
}

int LoadTextureFromBmp(const char* path, IDirect3DDevice2* device, TextureSlot* slot) {
  IDirectDrawSurface* surface = nullptr;
  if (!LoadBmpSurfaceForTexture(path, &surface, 0, 1)) {
    // A surface made before a failed write is not kept by anyone.
    if (surface) surface->Release();
    return 0;
  }
  if (surface->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&slot->texture)) != 0) {
    slot->texture = nullptr;
    LoaderBox("テクスチャの作成に失敗しました。");
    surface->Release();
    return 0;
  }
  slot->texture->GetHandle(device, &slot->handle);
  // The texture interface holds the picture from here on; the slot keeps it.
  surface->Release();
  return 1;
}
