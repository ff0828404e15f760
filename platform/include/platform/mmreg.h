// The wave format record shared by the RIFF reader and the sound buffers.
#pragma once

#include "platform/wintypes.h"

#define WAVE_FORMAT_PCM 1

#pragma pack(push, 1)
// Laid out as in a wave file's "fmt " chunk (18 bytes with cbSize), so a
// chunk can be read straight into it.
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "WAVEFORMATEX is 18 bytes, as in a wave file");
typedef WAVEFORMATEX* LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;
