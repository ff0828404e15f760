// A running copy of the game holds an exclusive flock on a file named after
// its window class in the user's runtime folder. The kernel drops the lock
// with the process, so a copy that crashed never blocks the next start.
// The file holds the window title, for FindWindowA with a window name.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "fault_injection.h"
#include "instance_lock.h"
#include "platform/test_hooks_core.h"

namespace platform {
namespace {

struct LockState {
  std::mutex mutex;
  bool overridden = false;
  std::string overrideDir;
  bool privateDir = false;  // the folder is this process's own: tidy it up
  int fd = -1;
  std::string heldPath;
};

LockState& State() {
  static LockState state;
  return state;
}

std::string EnvDir() {
  for (const char* name : {"VDV_RUNTIME_DIR", "XDG_RUNTIME_DIR"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "/tmp";
}

std::string DirLocked(LockState& state) { return state.overridden ? state.overrideDir : EnvDir(); }

// Class names compare without case, as window classes do; anything but
// letters and digits becomes '_' so that a name is always one file name.
std::string LockPath(const std::string& dir, const std::string& className) {
  std::string name;
  for (char c : className) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    name += plain ? c : '_';
  }
  return dir + "/vdv-window-" + name + "-" + std::to_string(::getuid()) + ".lock";
}

void ReleaseLocked(LockState& state) {
  if (state.fd < 0) return;
  if (state.privateDir) ::unlink(state.heldPath.c_str());  // nobody else uses this folder
  ::close(state.fd);  // drops the lock
  state.fd = -1;
  state.heldPath.clear();
}

const bool g_resetRegistered = [] {
  fault::RegisterReset([] {
    LockState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    ReleaseLocked(state);
    if (state.privateDir) ::rmdir(DirLocked(state).c_str());
    const char* tmp = std::getenv("TMPDIR");
    state.overridden = true;
    state.privateDir = true;
    state.overrideDir = std::string(tmp && *tmp ? tmp : "/tmp") + "/vdv-hooks-" + std::to_string(::getuid()) +
                        "-" + std::to_string(::getpid());
  });
  return true;
}();

}  // namespace

namespace instance {

bool Acquire(const std::string& className, const std::string& title) {
  LockState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  ReleaseLocked(state);
  const std::string dir = DirLocked(state);
  if (state.privateDir) ::mkdir(dir.c_str(), 0700);
  const std::string path = LockPath(dir, className);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // Another process testing the lock holds it for an instant: try again a
  // few times before taking the lock as held.
  bool locked = false;
  for (int attempt = 0; attempt < 5 && !locked; ++attempt) {
    locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!locked) ::usleep(2000);
  }
  if (!locked) {
    ::close(fd);
    return false;
  }
  if (::ftruncate(fd, 0) == 0) {
    const ssize_t written = ::write(fd, title.data(), title.size());
    (void)written;  // the title is a nicety; the lock is what counts
  }
  state.fd = fd;
  state.heldPath = path;
  return true;
}

void Release() {
  LockState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  ReleaseLocked(state);
  if (state.privateDir) ::rmdir(DirLocked(state).c_str());
}

bool HeldElsewhere(const std::string& className, const char* title) {
  LockState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const std::string path = LockPath(DirLocked(state), className);
  if (path == state.heldPath) return false;  // ours: the caller checks its own window
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;  // no copy has ever run here
  bool held = false;
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    held = true;
    if (title) {
      std::string stored;
      char buffer[256];
      ssize_t got;
      while ((got = ::read(fd, buffer, sizeof buffer)) > 0) stored.append(buffer, static_cast<size_t>(got));
      held = stored == title;
    }
  } else {
    ::flock(fd, LOCK_UN);
  }
  ::close(fd);
  return held;
}

}  // namespace instance

namespace hooks {

void SetRuntimeDir(const std::string& path) {
  LockState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.overridden = !path.empty();
  state.overrideDir = path;
  state.privateDir = false;
}

std::string RuntimeDir() {
  LockState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return DirLocked(state);
}

}  // namespace hooks
}  // namespace platform
