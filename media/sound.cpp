// DirectSound start-up, wave files loaded whole into static buffers, and the
// two play requests. Every play restarts its buffer from the beginning.
#include "media/sound.h"

#include <cstring>

#include "media/graphics.h"
#include "platform/dsound.h"
#include "platform/windows.h"
#include "shared/release_slot.h"
#include "shared/sounds.h"

namespace {

constexpr DWORD kBufferDescSize = 36;
// DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2
constexpr DWORD kSecondaryBufferFlags = 0x18100;

// WAVE_FORMAT_EXTENSIBLE: the 18-byte record, the valid bits, the channel
// mask and the sub-format GUID. Only its PCM sub-format at 8 or 16 bits plays.
constexpr LONG kExtensibleFormatSize = 40;
constexpr WORD kFormatExtensible = 0xFFFE;
constexpr unsigned char kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                             0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

WORD Le16(const unsigned char* p) { return static_cast<WORD>(p[0] | p[1] << 8); }
DWORD Le32(const unsigned char* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }

// Fills `format` as the plain PCM record the chunk describes; 0 for any other
// extensible format.
int ReadExtensiblePcm(const unsigned char* chunk, WAVEFORMATEX* format) {
  const WORD bits = Le16(chunk + 14);
  if (Le16(chunk) != kFormatExtensible || Le16(chunk + 16) < 22) return 0;
  if (std::memcmp(chunk + 24, kPcmSubFormat, sizeof(kPcmSubFormat)) != 0) return 0;
  if (bits != 8 && bits != 16) return 0;
  format->wFormatTag = WAVE_FORMAT_PCM;
  format->nChannels = Le16(chunk + 2);
  format->nSamplesPerSec = Le32(chunk + 4);
  format->nAvgBytesPerSec = Le32(chunk + 8);
  format->nBlockAlign = Le16(chunk + 12);
  format->wBitsPerSample = bits;
  format->cbSize = 0;
  return 1;
}

void WaveBox(const char* text) { MessageBoxA(nullptr, text, "", MB_TOPMOST); }

// Shows the box of a failed step, closes the file and reports failure.
int FailWave(HMMIO file, const char* text) {
  WaveBox(text);
  mmioClose(file, 0);
  return 0;
}

IDirectSoundBuffer* BufferOf(int soundId) {
  if (soundId < 0 || soundId >= static_cast<int>(sizeof(g_soundBuffers) / sizeof(g_soundBuffers[0])))
    return nullptr;
  return g_soundBuffers[soundId];
}

void Restart(int soundId, DWORD flags) {
  if (g_soundOff) return;
  IDirectSoundBuffer* buffer = BufferOf(soundId);
  if (!buffer) return;  // never loaded (slot 24, or loading stopped early)
  buffer->Stop();
  buffer->SetCurrentPosition(0);
  buffer->Play(0, 0, flags);
}

}  // namespace

int InitSound(HWND window) {
  if (DirectSoundCreate(nullptr, &g_directSound, nullptr) != 0) return 0;
  if (g_directSound->SetCooperativeLevel(window, DSSCL_NORMAL) != 0) return 0;
  DSBUFFERDESC desc;
  std::memset(&desc, 0, sizeof(desc));
  desc.dwSize = kBufferDescSize;
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
  if (g_directSound->CreateSoundBuffer(&desc, &g_primarySoundBuffer, nullptr) != 0) return 0;
  return 1;
}

int LoadWaveBuffer(const char* path, IDirectSoundBuffer** out) {
  HMMIO file = mmioOpenA(const_cast<LPSTR>(path), nullptr, MMIO_ALLOCBUF);
  if (!file) {
    WaveBox("ファイルオープンに失敗");
    return 0;
  }

  MMCKINFO riff;
  std::memset(&riff, 0, sizeof(riff));
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != 0) return FailWave(file, "WAVEファイルとして認識できません");

  MMCKINFO chunk;
  std::memset(&chunk, 0, sizeof(chunk));
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != 0) return FailWave(file, "FMTチャンクが見つかりません");

  // The chunk is read whole into the 18-byte record; a 16-byte chunk leaves
  // cbSize 0. Sound tools also save plain PCM in the 40-byte extensible form,
  // which is taken as the PCM it is; any other longer chunk is refused.
  WAVEFORMATEX format;
  std::memset(&format, 0, sizeof(format));
  if (chunk.cksize == kExtensibleFormatSize) {
    unsigned char bytes[kExtensibleFormatSize];
    if (mmioRead(file, reinterpret_cast<HPSTR>(bytes), kExtensibleFormatSize) != kExtensibleFormatSize ||
        !ReadExtensiblePcm(bytes, &format))
      return FailWave(file, "FMTチャンクの読み込みに失敗しました");
  } else if (chunk.cksize > sizeof(format) ||
             mmioRead(file, reinterpret_cast<HPSTR>(&format), static_cast<LONG>(chunk.cksize)) !=
                 static_cast<LONG>(chunk.cksize)) {
    return FailWave(file, "FMTチャンクの読み込みに失敗しました");
  }
  mmioAscend(file, &chunk, 0);

  std::memset(&chunk, 0, sizeof(chunk));
  chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != 0) return FailWave(file, "DATAチャンクがみつかりません");

  const DWORD size = chunk.cksize;
  unsigned char* samples = static_cast<unsigned char*>(GlobalAlloc(GPTR, size ? size : 1));
  if (!samples || mmioRead(file, reinterpret_cast<HPSTR>(samples), static_cast<LONG>(size)) != static_cast<LONG>(size)) {
    if (samples) GlobalFree(samples);
    return FailWave(file, "DATAチャンクの読み込みに失敗しました");
  }
  mmioClose(file, 0);

  DSBUFFERDESC desc;
  std::memset(&desc, 0, sizeof(desc));
  desc.dwSize = kBufferDescSize;
  desc.dwFlags = kSecondaryBufferFlags;
  desc.dwBufferBytes = size;
  desc.lpwfxFormat = &format;
  if (!g_directSound || g_directSound->CreateSoundBuffer(&desc, out, nullptr) != 0) {
    WaveBox("DSOFFBUFFERの作成に失敗しました");
    ReleaseGraphicsAfterFailure();
    GlobalFree(samples);
    return 0;
  }

  IDirectSoundBuffer* buffer = *out;
  LPVOID first = nullptr;
  LPVOID second = nullptr;
  DWORD firstBytes = 0;
  DWORD secondBytes = 0;
  if (buffer->Lock(0, size, &first, &firstBytes, &second, &secondBytes, 0) != 0) {
    WaveBox("DSOFFBUFFERのロックに失敗しました");
    ReleaseGraphicsAfterFailure();
    GlobalFree(samples);
    return 0;
  }
  // The two regions together never take more than the samples hold.
  const DWORD firstCopy = firstBytes < size ? firstBytes : size;
  if (first) std::memcpy(first, samples, firstCopy);
  if (second && secondBytes != 0) {
    const DWORD rest = size - firstCopy;
    std::memcpy(second, samples + firstCopy, secondBytes < rest ? secondBytes : rest);
  }
  buffer->Unlock(first, firstBytes, second, secondBytes);
  GlobalFree(samples);

  // One play wakes the buffer (and restores it when it was lost); it is left
  // stopped at its start.
  buffer->SetCurrentPosition(0);
  if (buffer->Play(0, 0, 0) == DSERR_BUFFERLOST) buffer->Restore();
  buffer->Stop();
  buffer->SetCurrentPosition(0);
  return 1;
}

void PlaySound(int soundId) { Restart(soundId, 0); }

void PlaySoundLoop(int soundId) { Restart(soundId, DSBPLAY_LOOPING); }

void ResetSoundSlots() {
  for (IDirectSoundBuffer*& buffer : g_soundBuffers) buffer = nullptr;
  g_directSound = nullptr;
  g_primarySoundBuffer = nullptr;
}

void ReleaseSounds() {
  for (IDirectSoundBuffer*& buffer : g_soundBuffers) {
    if (buffer) {
      buffer->Stop();
      ReleaseSlot(buffer);
    }
  }
  ReleaseSlot(g_primarySoundBuffer);
  ReleaseSlot(g_directSound);
}
