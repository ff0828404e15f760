// The RIFF reader. A file is read whole at open (wave files are small), and
// every chunk header is checked against the bytes its parent and the file
// really hold before anything is taken from it.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fault_injection.h"
#include "path_lookup.h"
#include "platform/winmm.h"
#include "regular_file.h"

namespace {

// Far above any wave file of the game; refuses to swallow a wrong file whole.
constexpr size_t kLargestFile = size_t(256) << 20;

struct MmioFile {
  std::vector<unsigned char> bytes;
  uint64_t position = 0;
};

struct MmioTable {
  std::mutex mutex;
  std::map<uintptr_t, std::unique_ptr<MmioFile>> files;
  uintptr_t next = 0x2000;
};

MmioTable& Table() {
  static MmioTable table;
  return table;
}

// The game is single-threaded; the table lock only guards the map itself.
MmioFile* Find(HMMIO handle) {
  MmioTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.files.find(reinterpret_cast<uintptr_t>(handle));
  return it == table.files.end() ? nullptr : it->second.get();
}

DWORD ReadDword(const MmioFile& file, uint64_t at) {
  const unsigned char* p = &file.bytes[at];
  return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

uint64_t PaddedEnd(uint64_t dataOffset, uint64_t size) { return dataOffset + size + (size & 1); }

}  // namespace

HMMIO mmioOpenA(LPSTR fileName, LPMMIOINFO, DWORD flags) {
  if (platform::fault::ShouldFail("mmioOpenA")) return nullptr;
  if (!fileName || (flags & (MMIO_WRITE | MMIO_READWRITE))) return nullptr;  // reading only
  // A FIFO or a folder named like a wave is refused without blocking.
  std::string data;
  if (!platform::ReadRegularFile(platform::ResolvePathNoCase(fileName), &data, kLargestFile)) return nullptr;
  auto file = std::make_unique<MmioFile>();
  file->bytes.assign(data.begin(), data.end());

  MmioTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  const uintptr_t key = table.next;
  table.next += 4;
  table.files[key] = std::move(file);
  return reinterpret_cast<HMMIO>(key);
}

MMRESULT mmioDescend(HMMIO handle, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags) {
  if (platform::fault::ShouldFail("mmioDescend")) return MMIOERR_CHUNKNOTFOUND;
  MmioFile* file = Find(handle);
  if (!file) return MMSYSERR_INVALHANDLE;
  if (!chunk) return MMSYSERR_INVALPARAM;

  const uint64_t fileSize = file->bytes.size();
  uint64_t begin = 0;
  uint64_t end = fileSize;
  if (parent) {
    begin = parent->dwDataOffset;
    end = uint64_t(parent->dwDataOffset) + parent->cksize;
    if (end > fileSize) return MMIOERR_INVALIDFILE;
  }
  if (file->position < begin || file->position > end) return MMIOERR_CHUNKNOTFOUND;

  FOURCC wantId = 0;
  bool wantType = false;
  if (flags & MMIO_FINDRIFF) {
    wantId = FOURCC_RIFF;
    wantType = true;
  } else if (flags & MMIO_FINDLIST) {
    wantId = FOURCC_LIST;
    wantType = true;
  } else if (flags & MMIO_FINDCHUNK) {
    wantId = chunk->ckid;
  }
  const bool searching = (flags & (MMIO_FINDRIFF | MMIO_FINDLIST | MMIO_FINDCHUNK)) != 0;
  const FOURCC wantForm = chunk->fccType;

  uint64_t at = file->position;
  while (at + 8 <= end) {
    const FOURCC id = ReadDword(*file, at);
    const DWORD size = ReadDword(*file, at + 4);
    const uint64_t dataOffset = at + 8;
    if (dataOffset + size > end) return MMIOERR_INVALIDFILE;  // claims more than its parent holds
    const bool hasForm = id == FOURCC_RIFF || id == FOURCC_LIST;
    if (hasForm && size < 4) return MMIOERR_INVALIDFILE;
    const FOURCC form = hasForm ? ReadDword(*file, dataOffset) : 0;

    const bool match = !searching || (id == wantId && (!wantType || form == wantForm));
    if (match) {
      chunk->ckid = id;
      chunk->cksize = size;
      chunk->fccType = form;
      chunk->dwDataOffset = static_cast<DWORD>(dataOffset);
      chunk->dwFlags = 0;
      file->position = dataOffset + (hasForm ? 4 : 0);
      return MMSYSERR_NOERROR;
    }
    at = PaddedEnd(dataOffset, size);
  }
  return MMIOERR_CHUNKNOTFOUND;
}

MMRESULT mmioAscend(HMMIO handle, LPMMCKINFO chunk, UINT) {
  if (platform::fault::ShouldFail("mmioAscend")) return MMIOERR_CANNOTSEEK;
  MmioFile* file = Find(handle);
  if (!file) return MMSYSERR_INVALHANDLE;
  if (!chunk) return MMSYSERR_INVALPARAM;
  const uint64_t after = PaddedEnd(chunk->dwDataOffset, chunk->cksize);
  // The pad byte of a chunk that ends the file may be missing.
  if (after > file->bytes.size() + 1) return MMIOERR_CANNOTSEEK;
  file->position = std::min<uint64_t>(after, file->bytes.size());
  return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO handle, HPSTR buffer, LONG bytes) {
  if (platform::fault::ShouldFail("mmioRead")) return -1;
  MmioFile* file = Find(handle);
  if (!file || bytes < 0 || (bytes > 0 && !buffer)) return -1;
  const uint64_t left = file->bytes.size() - std::min<uint64_t>(file->position, file->bytes.size());
  const uint64_t count = std::min<uint64_t>(left, static_cast<uint64_t>(bytes));
  if (count > 0) std::copy_n(file->bytes.begin() + static_cast<std::ptrdiff_t>(file->position), count, buffer);
  file->position += count;
  return static_cast<LONG>(count);
}

MMRESULT mmioClose(HMMIO handle, UINT) {
  MmioTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  return table.files.erase(reinterpret_cast<uintptr_t>(handle)) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}
