// Sound output: a device object that makes sound buffers, and the buffers
// themselves (sample memory the game fills through Lock, played once or
// looping). The buffers are mixed to the audio device at 44100 Hz stereo.
#pragma once

#include "platform/mmreg.h"
#include "platform/wintypes.h"

// --- results ---------------------------------------------------------------
#define DS_OK ((HRESULT)0)
#define VDV_DSERR(code) ((HRESULT)(0x88780000u | (code)))
#define DSERR_ALLOCATED VDV_DSERR(10)
#define DSERR_CONTROLUNAVAIL VDV_DSERR(30)
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_INVALIDCALL VDV_DSERR(50)
#define DSERR_GENERIC E_FAIL
#define DSERR_PRIOLEVELNEEDED VDV_DSERR(70)
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_BADFORMAT VDV_DSERR(100)
#define DSERR_UNSUPPORTED E_NOTIMPL
#define DSERR_NODRIVER VDV_DSERR(120)
#define DSERR_ALREADYINITIALIZED VDV_DSERR(130)
#define DSERR_NOAGGREGATION ((HRESULT)0x80040110L)
#define DSERR_BUFFERLOST VDV_DSERR(150)
#define DSERR_OTHERAPPHASPRIO VDV_DSERR(160)
#define DSERR_UNINITIALIZED VDV_DSERR(170)

// --- cooperative levels ----------------------------------------------------
#define DSSCL_NORMAL 0x00000001
#define DSSCL_PRIORITY 0x00000002
#define DSSCL_EXCLUSIVE 0x00000003
#define DSSCL_WRITEPRIMARY 0x00000004

// --- buffer capabilities (DSBUFFERDESC::dwFlags) ---------------------------
#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_STATIC 0x00000002
#define DSBCAPS_LOCHARDWARE 0x00000004
#define DSBCAPS_LOCSOFTWARE 0x00000008
#define DSBCAPS_CTRL3D 0x00000010
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080
#define DSBCAPS_CTRLPOSITIONNOTIFY 0x00000100
#define DSBCAPS_STICKYFOCUS 0x00004000
#define DSBCAPS_GLOBALFOCUS 0x00008000
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000

// --- Play, Lock and GetStatus flags ------------------------------------------
#define DSBPLAY_LOOPING 0x00000001
#define DSBLOCK_FROMWRITECURSOR 0x00000001
#define DSBLOCK_ENTIREBUFFER 0x00000002
#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_BUFFERLOST 0x00000002
#define DSBSTATUS_LOOPING 0x00000004

// Secondary buffer sizes in bytes.
#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFF

// Describes a buffer to CreateSoundBuffer. The game fills dwSize with 36, the
// size on its original 32-bit build; sizeof(DSBUFFERDESC) is accepted too.
struct DSBUFFERDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;  // 0 for the primary buffer
  DWORD dwReserved;
  LPWAVEFORMATEX lpwfxFormat;  // null for the primary buffer
  GUID guid3DAlgorithm;
};
typedef DSBUFFERDESC* LPDSBUFFERDESC;
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;
#define VDV_DSBUFFERDESC_SIZE_32BIT 36

extern const GUID IID_IDirectSound;
extern const GUID IID_IDirectSoundBuffer;

struct IDirectSoundBuffer : IUnknown {
  // Current play and write positions in bytes (either pointer may be null).
  virtual HRESULT GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) = 0;
  virtual HRESULT GetStatus(LPDWORD status) = 0;
  // Gives up to two regions: a lock that runs past the buffer's end goes on at
  // its start in the second region; otherwise the second region is null and 0.
  virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* region1, LPDWORD bytes1, LPVOID* region2,
                       LPDWORD bytes2, DWORD flags) = 0;
  virtual HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) = 0;
  virtual HRESULT SetCurrentPosition(DWORD position) = 0;
  virtual HRESULT Stop() = 0;
  virtual HRESULT Unlock(LPVOID region1, DWORD bytes1, LPVOID region2, DWORD bytes2) = 0;
  virtual HRESULT Restore() = 0;
};
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

struct IDirectSound : IUnknown {
  virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer,
                                    IUnknown* outer) = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
};
typedef IDirectSound* LPDIRECTSOUND;

// Opens the default output device (device must be null). Fails with
// DSERR_NODRIVER when no audio output can be had, or when VDV_NO_SOUND=1.
HRESULT WINAPI DirectSoundCreate(LPGUID device, LPDIRECTSOUND* directSound, IUnknown* outer);
