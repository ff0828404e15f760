// Files behind handles. A handle is a key into this table, never a pointer
// we follow, so a stale or made-up handle fails instead of crashing.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "fault_injection.h"
#include "path_lookup.h"
#include "regular_file.h"
#include "platform/kernel32.h"

namespace {

// One open descriptor plus the access it was opened with. ReadFile and WriteFile test these flags
// themselves, so a call in the wrong direction fails before it reaches the system.
struct OpenFile {
  int fd;
  bool canRead;
  bool canWrite;
};

struct FileTable {
  std::mutex mutex;
  std::map<uintptr_t, OpenFile> files;
  // Keys run 0x1000, 0x1004, 0x1008 and so on. Closing a file does not give its key back, so a
  // stale handle does not come to mean the next file opened.
  uintptr_t next = 0x1000;
};

FileTable& Table() {
  static FileTable table;
  return table;
}

HANDLE Register(const OpenFile& file) {
  FileTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  const uintptr_t key = table.next;
  table.next += 4;
  table.files[key] = file;
  return reinterpret_cast<HANDLE>(key);
}

// Copies the entry out under the lock, so callers do their I/O without holding up other handles.
bool Find(HANDLE handle, OpenFile& out) {
  FileTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.files.find(reinterpret_cast<uintptr_t>(handle));
  if (it == table.files.end()) return false;
  out = it->second;
  return true;
}

// Gives only the creation bits; CreateFileA adds the access mode. Zero is a proper answer for
// OPEN_EXISTING, which is why an unknown disposition is reported through `ok` instead.
int OpenFlags(DWORD disposition, bool& ok) {
  ok = true;
  switch (disposition) {
    case CREATE_NEW: return O_CREAT | O_EXCL;
    case CREATE_ALWAYS: return O_CREAT | O_TRUNC;
    case OPEN_EXISTING: return 0;
    case OPEN_ALWAYS: return O_CREAT;
    case TRUNCATE_EXISTING: return O_TRUNC;
    default: ok = false; return 0;
  }
}

}  // namespace

HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD creationDisposition,
                   DWORD, HANDLE) {
  // Asked before the arguments are checked, so calls with bad arguments are counted too.
  if (platform::fault::ShouldFail("CreateFileA")) return INVALID_HANDLE_VALUE;
  if (!fileName || !*fileName) return INVALID_HANDLE_VALUE;
  const bool read = (access & GENERIC_READ) != 0;
  const bool write = (access & GENERIC_WRITE) != 0;
  // Without this test, a request for neither access would fall through to O_RDONLY below.
  if (!read && !write) return INVALID_HANDLE_VALUE;
  bool known = false;
  int flags = OpenFlags(creationDisposition, known);
  if (!known) return INVALID_HANDLE_VALUE;
  // Truncating needs write access, as on Windows.
  if ((flags & O_TRUNC) && !write) return INVALID_HANDLE_VALUE;
  flags |= (read && write) ? O_RDWR : write ? O_WRONLY : O_RDONLY;

  // Folders, FIFOs and devices are not files; a FIFO must not block the open.
  const int fd = platform::OpenRegularFile(platform::ResolvePathNoCase(fileName), flags);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  return Register({fd, read, write});
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED) {
  if (bytesRead) *bytesRead = 0;
  if (platform::fault::ShouldFail("ReadFile")) return FALSE;
  OpenFile open;
  if (!Find(file, open) || !open.canRead) return FALSE;
  if (bytesToRead > 0 && !buffer) return FALSE;
  auto* out = static_cast<char*>(buffer);
  DWORD total = 0;
  // One read may deliver less than asked, so it repeats until the request is filled or the file
  // ends. Asking for 100 bytes with 60 left gets 60, then 0, and returns TRUE with a count of 60.
  while (total < bytesToRead) {
    const ssize_t got = ::read(open.fd, out + total, bytesToRead - total);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // Bytes that arrived before the error are still reported, since the file position has moved
      // past them.
      if (bytesRead) *bytesRead = total;
      return FALSE;
    }
    if (got == 0) break;  // end of file: success with fewer bytes
    total += static_cast<DWORD>(got);
  }
  if (bytesRead) *bytesRead = total;
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED) {
  if (bytesWritten) *bytesWritten = 0;
  if (platform::fault::ShouldFail("WriteFile")) return FALSE;
  OpenFile open;
  if (!Find(file, open) || !open.canWrite) return FALSE;
  if (bytesToWrite > 0 && !buffer) return FALSE;
  const auto* in = static_cast<const char*>(buffer);
  DWORD total = 0;
  while (total < bytesToWrite) {
    const ssize_t put = ::write(open.fd, in + total, bytesToWrite - total);
    if (put < 0 && errno == EINTR) continue;
    // Zero counts as failure here, unlike in ReadFile: with no progress the loop could spin
    // forever.
    if (put <= 0) {
      if (bytesWritten) *bytesWritten = total;
      return FALSE;
    }
    total += static_cast<DWORD>(put);
  }
  if (bytesWritten) *bytesWritten = total;
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD high) {
  OpenFile open;
  struct stat info;
  if (!Find(file, open) || ::fstat(open.fd, &info) != 0) return INVALID_FILE_SIZE;
  const auto size = static_cast<unsigned long long>(info.st_size);
  // A size of 0x140000000 bytes (5 GiB) gives 1 here and returns 0x40000000. On failure `high` is
  // left untouched.
  if (high) *high = static_cast<DWORD>(size >> 32);
  return static_cast<DWORD>(size);
}

BOOL CloseHandle(HANDLE object) {
  FileTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.files.find(reinterpret_cast<uintptr_t>(object));
  if (it == table.files.end()) return FALSE;
  ::close(it->second.fd);
  table.files.erase(it);
  return TRUE;
}

BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
  if (platform::fault::ShouldFail("MoveFileExA")) return FALSE;
  if (!existingFileName || !*existingFileName || !newFileName || !*newFileName) return FALSE;
  const std::string from = platform::ResolvePathNoCase(existingFileName);
  const std::string to = platform::ResolvePathNoCase(newFileName);
  struct stat info;
  if (::stat(from.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return FALSE;
  // rename replaces an existing file without asking, so the flag has to be checked first. A folder
  // as target is refused even with the flag.
  if (::stat(to.c_str(), &info) == 0) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING) || !S_ISREG(info.st_mode)) return FALSE;
  }
  return ::rename(from.c_str(), to.c_str()) == 0 ? TRUE : FALSE;
}

BOOL DeleteFileA(LPCSTR fileName) {
  if (platform::fault::ShouldFail("DeleteFileA")) return FALSE;
  if (!fileName || !*fileName) return FALSE;
  const std::string path = platform::ResolvePathNoCase(fileName);
  struct stat info;
  // stat follows symbolic links but unlink does not: a link to a regular file passes, and the link
  // is removed, not its target.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return FALSE;
  return ::unlink(path.c_str()) == 0 ? TRUE : FALSE;
}
