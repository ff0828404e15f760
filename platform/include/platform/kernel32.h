// The file and memory calls of kernel32 that the game makes: whole-file reads
// and writes through handles, and fixed memory blocks.
#pragma once

#include "platform/wintypes.h"

typedef size_t SIZE_T;

struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002

// Creation dispositions.
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_NORMAL 0x00000080

// GlobalAlloc flags: blocks are always fixed, the handle is the pointer.
#define GMEM_FIXED 0x0000
#define GMEM_ZEROINIT 0x0040
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// Paths use '/' (or '\\'); a path missing as written is looked up again
// without regard to case, folder by folder. INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped);
BOOL CloseHandle(HANDLE object);
// The low 32 bits of the open file's size (the high ones in *high when asked);
// INVALID_FILE_SIZE for a handle that is not an open file.
#define INVALID_FILE_SIZE 0xFFFFFFFFu
DWORD GetFileSize(HANDLE file, LPDWORD high);

// MoveFileExA flags.
#define MOVEFILE_REPLACE_EXISTING 0x00000001

// Renames a file in one step: readers see either the old file or the new one,
// never a mix. Without MOVEFILE_REPLACE_EXISTING an existing target fails the
// call. Both names are looked up without regard to case.
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags);
// Removes a file (not a folder).
BOOL DeleteFileA(LPCSTR fileName);

// Null when the block cannot be had (absurd sizes included).
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Null on success; the block itself when it is not a live block of GlobalAlloc.
HGLOBAL GlobalFree(HGLOBAL block);
