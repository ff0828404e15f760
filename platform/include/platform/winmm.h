// The multimedia calls the game makes: the millisecond clock, joystick 1 and
// the RIFF file reader used for wave files.
#pragma once

#include "platform/mmreg.h"
#include "platform/wintypes.h"

typedef UINT MMRESULT;
typedef DWORD FOURCC;
typedef char* HPSTR;

#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_NODRIVER 6
#define MMSYSERR_INVALPARAM 11

// --- clock ---
// Milliseconds as an unsigned 32-bit count that wraps.
DWORD timeGetTime();

// --- joystick ---
#define JOYSTICKID1 0
#define JOYERR_NOERROR 0
#define JOYERR_BASE 160
#define JOYERR_PARMS (JOYERR_BASE + 5)
#define JOYERR_NOCANDO (JOYERR_BASE + 6)
#define JOYERR_UNPLUGGED (JOYERR_BASE + 7)

#define JOY_RETURNX 0x00000001
#define JOY_RETURNY 0x00000002
#define JOY_RETURNZ 0x00000004
#define JOY_RETURNR 0x00000008
#define JOY_RETURNU 0x00000010
#define JOY_RETURNV 0x00000020
#define JOY_RETURNPOV 0x00000040
#define JOY_RETURNBUTTONS 0x00000080
#define JOY_RETURNALL 0x000000FF
#define JOY_POVCENTERED 0xFFFF

#define JOY_BUTTON1 0x0001
#define JOY_BUTTON2 0x0002
#define JOY_BUTTON3 0x0004
#define JOY_BUTTON4 0x0008
#define JOY_BUTTON5 0x0010
#define JOY_BUTTON6 0x0020
#define JOY_BUTTON7 0x0040
#define JOY_BUTTON8 0x0080

struct JOYINFOEX {
  DWORD dwSize;  // sizeof(JOYINFOEX), 52
  DWORD dwFlags;
  DWORD dwXpos;  // axes 0..65535, 32767 centred
  DWORD dwYpos;
  DWORD dwZpos;
  DWORD dwRpos;
  DWORD dwUpos;
  DWORD dwVpos;
  DWORD dwButtons;  // bit n = button n+1
  DWORD dwButtonNumber;
  DWORD dwPOV;
  DWORD dwReserved1;
  DWORD dwReserved2;
};
static_assert(sizeof(JOYINFOEX) == 52, "JOYINFOEX is 52 bytes");
typedef JOYINFOEX* LPJOYINFOEX;

// JOYERR_NOERROR, or non-zero when joystick `id` cannot be read.
MMRESULT joyGetPosEx(UINT id, LPJOYINFOEX info);

// --- RIFF files ---
#define mmioFOURCC(a, b, c, d)                                                   \
  ((FOURCC)(BYTE)(a) | ((FOURCC)(BYTE)(b) << 8) | ((FOURCC)(BYTE)(c) << 16) | \
   ((FOURCC)(BYTE)(d) << 24))
#define FOURCC_RIFF mmioFOURCC('R', 'I', 'F', 'F')
#define FOURCC_LIST mmioFOURCC('L', 'I', 'S', 'T')

#define MMIO_READ 0x00000000
#define MMIO_WRITE 0x00000001
#define MMIO_READWRITE 0x00000002
#define MMIO_ALLOCBUF 0x00010000

#define MMIO_FINDCHUNK 0x0010
#define MMIO_FINDRIFF 0x0020
#define MMIO_FINDLIST 0x0040

#define MMIOERR_BASE 256
#define MMIOERR_FILENOTFOUND (MMIOERR_BASE + 1)
#define MMIOERR_CANNOTREAD (MMIOERR_BASE + 5)
#define MMIOERR_CANNOTSEEK (MMIOERR_BASE + 7)
#define MMIOERR_CHUNKNOTFOUND (MMIOERR_BASE + 9)
#define MMIOERR_INVALIDFILE (MMIOERR_BASE + 16)

struct MMCKINFO {
  FOURCC ckid;
  DWORD cksize;   // bytes of data, not counting the 8-byte header
  FOURCC fccType;  // form type of RIFF and LIST chunks
  DWORD dwDataOffset;  // file offset of the data (of the form type, for RIFF and LIST)
  DWORD dwFlags;
};
typedef MMCKINFO* LPMMCKINFO;
typedef const MMCKINFO* LPCMMCKINFO;

// Extra open parameters; the game passes none, and any given are ignored.
struct MMIOINFO;
typedef MMIOINFO* LPMMIOINFO;

// Opens a file for reading only (MMIO_READ, MMIO_ALLOCBUF); null on failure.
HMMIO mmioOpenA(LPSTR fileName, LPMMIOINFO info, DWORD flags);
// From the current position, enters the next chunk, or with MMIO_FINDCHUNK /
// MMIO_FINDRIFF / MMIO_FINDLIST the first chunk of that id (and form type),
// searching no further than `parent`'s data (the file's end without one).
// A chunk that claims more bytes than its parent or the file holds fails
// with MMIOERR_INVALIDFILE; nothing found: MMIOERR_CHUNKNOTFOUND.
MMRESULT mmioDescend(HMMIO file, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags);
// Moves past the end of the chunk (and its pad byte).
MMRESULT mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT flags);
// Bytes read (fewer at the end of the file, 0 there), -1 on error.
LONG mmioRead(HMMIO file, HPSTR buffer, LONG bytes);
MMRESULT mmioClose(HMMIO file, UINT flags);
