// DirectSound start-up, wave files loaded whole into static buffers, and the
// two play requests. Every play restarts its buffer from the beginning.
#include "media/sound.h"

#include <cstring>

#include "media/graphics.h"
#include "platform/dsound.h"
#include "platform/windows.h"

namespace {

constexpr DWORD kBufferDescSize = 36;
// DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2
constexpr DWORD kSecondaryBufferFlags = 0x18100;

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

  // The chunk is read whole into the 18-byte record; a longer one would not
  // fit and is refused. A 16-byte chunk leaves cbSize 0.
  WAVEFORMATEX format;
  std::memset(&format, 0, sizeof(format));
  if (chunk.cksize > sizeof(format) ||
      mmioRead(file, reinterpret_cast<HPSTR>(&format), static_cast<LONG>(chunk.cksize)) !=
          static_cast<LONG>(chunk.cksize))
    return FailWave(file, "FMTチャンクの読み込みに失敗しました");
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
    ReleaseGraphics();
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
    ReleaseGraphics();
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
