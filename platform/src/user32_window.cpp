// The one window of the process, its class, and the message queue. Handles
// are numbers that are never followed; a stale or foreign handle fails.
#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "backend/headless.h"
#include "fault_injection.h"
#include "instance_lock.h"
#include "platform/test_hooks_core.h"
#include "platform/user32.h"
#include "platform/winmm.h"
#include "winmm_clock.h"

namespace {

// A window of another process, found through its lock: good for nothing but
// being non-null.
const HWND kForeignWindow = reinterpret_cast<HWND>(uintptr_t(0xF00D0000));
constexpr LPARAM kKeyUpBits = LPARAM(0xC0000001u);  // previous state down, transition up, repeat 1

// The process's single window record. A null handle means that no window exists, so assigning
// Window{} is how DestroyWindow forgets it.
struct Window {
  HWND handle = nullptr;
  std::string className;
  std::string title;
  WNDPROC procedure = nullptr;
  bool visible = false;
  // True while the procedure handles WM_DESTROY: a nested DestroyWindow fails and FindWindowA
  // skips the window, yet IsOwnWindow still accepts the handle, so the procedure can go on using
  // it.
  bool destroying = false;
};

// Everything the calls in this file remember between them. It has no lock, so they must not run on
// two threads at once.
struct User32State {
  std::map<std::string, WNDCLASSA> classes;  // by lower-case name
  ATOM nextAtom = 0xC000;
  // Counts windows ever created and is the one value that ResetUser32 carries over.
  uintptr_t nextWindow = 1;
  Window window;  // handle null when there is none
  // Posted messages and backend input in arrival order, except that TranslateMessage puts its
  // WM_CHAR at the front. PostQuitMessage sets quitPending instead of adding here.
  std::deque<MSG> queue;
  bool quitPending = false;
  int quitCode = 0;
  // The cursor shows while this is zero or more, so it starts out visible.
  int cursorCount = 0;
  BOOL imeEnabled = TRUE;
};

User32State& State() {
  static User32State state;
  return state;
}

std::string Lower(const char* text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The null test matters: without a window the stored handle is null too, and a null argument would
// otherwise count as a match.
bool IsOwnWindow(HWND handle) {
  const User32State& state = State();
  return handle && state.window.handle == handle;
}

// A name that is really a small integer (MAKEINTRESOURCE) is not a string.
bool IsIntResource(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

// A null window gives a message that belongs to no window. The time is read without a step, so
// queueing a message does not move the virtual clock.
void Enqueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg{};
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = platform::ClockNowWithoutStep();
  State().queue.push_back(msg);
}

// Moves what the backend saw since the last pump into the queue.
void PumpBackend() {
  // The backend is pumped even when there is no window; what it reports then is dropped rather
  // than kept for a later window.
  std::vector<platform::KeyEvent> keys;
  bool closeRequested = false;
  platform::CurrentBackend().PumpEvents(keys, closeRequested);
  const HWND window = State().window.handle;
  if (!window) return;
  for (const platform::KeyEvent& key : keys)
    Enqueue(window, key.down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(key.virtualKey & 0xff),
            key.down ? 1 : kKeyUpBits);
  // Queued after the keys, so the program handles the input of the same pump before it is asked to
  // close.
  if (closeRequested) Enqueue(window, WM_CLOSE, 0, 0);
}

// A filter of -1 takes only messages without a window, null takes all, and another handle takes
// just its own. A range of 0 to 0 means no range; WM_KEYDOWN to WM_KEYDOWN would let key presses
// through but hold back WM_KEYUP.
bool Matches(const MSG& msg, HWND filter, UINT low, UINT high) {
  if (filter == reinterpret_cast<HWND>(intptr_t(-1))) {
    if (msg.hwnd) return false;
  } else if (filter && msg.hwnd != filter) {
    return false;
  }
  // WM_QUIT is taken whatever the range, as on Windows.
  return (low == 0 && high == 0) || msg.message == WM_QUIT || (msg.message >= low && msg.message <= high);
}

// Returns to the startup state between tests. The lock and the headless window are given up first,
// while the handle still tells that they exist. The window procedure is not called, so no
// WM_DESTROY is seen.
void ResetUser32() {
  User32State& state = State();
  if (state.window.handle) {
    platform::instance::Release();
    if (auto* headless = platform::CurrentHeadlessBackend()) headless->CloseWindow();
  }
  const uintptr_t nextWindow = state.nextWindow;  // old handles stay stale
  state = User32State{};
  state.nextWindow = nextWindow;
  if (auto* headless = platform::CurrentHeadlessBackend()) headless->ResetScripting();
}

// The value itself is not used; initialising it is what registers the reset when the program
// starts.
const bool g_resetRegistered = [] {
  platform::fault::RegisterReset(ResetUser32);
  return true;
}();

}  // namespace

// Returns 0 on failure. Names are compared in lower case, so after "Main" a registration of "MAIN"
// fails as a duplicate.
ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  if (platform::fault::ShouldFail("RegisterClassA")) return 0;
  if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName ||
      IsIntResource(windowClass->lpszClassName) || !*windowClass->lpszClassName)
    return 0;
  User32State& state = State();
  const std::string key = Lower(windowClass->lpszClassName);
  if (state.classes.count(key)) return 0;  // already registered
  WNDCLASSA copy = *windowClass;
  copy.lpszClassName = nullptr;  // the caller's string need not outlive the call
  copy.lpszMenuName = nullptr;
  state.classes[key] = copy;
  return state.nextAtom++;
}

// Opens the backend window, takes the instance lock, and only then records the window. The
// procedure gets no message from here, WM_CREATE included. Position, parent, menu and creation
// parameter are ignored.
HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int, int, int width,
                     int height, HWND, HMENU, HINSTANCE, LPVOID) {
  if (platform::fault::ShouldFail("CreateWindowExA")) return nullptr;
  if (!className || IsIntResource(className)) return nullptr;
  User32State& state = State();
  auto found = state.classes.find(Lower(className));
  if (found == state.classes.end()) return nullptr;
  if (state.window.handle) return nullptr;  // one window per process
  const std::string title = windowName ? windowName : "";
  platform::Backend& backend = platform::CurrentBackend();
  // Leaving here keeps the state and the lock untouched, so the caller may try again.
  if (!backend.OpenWindow(title, width, height)) return nullptr;
  // The game checked FindWindowA before; when another copy holds the lock
  // after all, this window still opens, only unseen by later copies.
  platform::instance::Acquire(className, title);

  Window window;
  // The first window gets 0x10000 + 16 * 1 = 0x10010, the next 0x10020. Since the counter only
  // grows, the handle of a destroyed window does not match a later one.
  window.handle = reinterpret_cast<HWND>(0x10000 + 16 * state.nextWindow++);
  window.className = className;
  window.title = title;
  window.procedure = found->second.lpfnWndProc;
  window.visible = (style & WS_VISIBLE) != 0;
  state.window = window;
  backend.SetWindowVisible(window.visible);
  return window.handle;
}

// Looks at this process's window first, then at the lock of another copy. A null name matches
// anything, but another copy can only be found by class, because its lock file is named after the
// class. Class names ignore case; titles must match exactly.
HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  if (className && IsIntResource(className)) return nullptr;
  const Window& own = State().window;
  if (own.handle && !own.destroying) {
    const bool classOk = !className || Lower(className) == Lower(own.className.c_str());
    const bool nameOk = !windowName || own.title == windowName;
    if (classOk && nameOk) return own.handle;
  }
  if (className && platform::instance::HeldElsewhere(className, windowName)) return kForeignWindow;
  return nullptr;
}

BOOL ShowWindow(HWND window, int command) {
  if (!IsOwnWindow(window)) return FALSE;
  Window& own = State().window;
  const BOOL wasVisible = own.visible ? TRUE : FALSE;
  // Every command except SW_HIDE counts as showing, the minimising ones included.
  own.visible = command != SW_HIDE;
  platform::CurrentBackend().SetWindowVisible(own.visible);
  return wasVisible;
}

// Only reports whether the handle is valid; no WM_PAINT is sent.
BOOL UpdateWindow(HWND window) { return IsOwnWindow(window) ? TRUE : FALSE; }

// The record is cleared last, so the handle stays valid while the procedure runs. After that a new
// window may be created.
BOOL DestroyWindow(HWND window) {
  User32State& state = State();
  if (!IsOwnWindow(window) || state.window.destroying) return FALSE;
  // Must be set before the procedure is called, or a DestroyWindow from inside it would recurse.
  state.window.destroying = true;
  platform::Backend& backend = platform::CurrentBackend();
  backend.SetWindowVisible(false);
  // Sent, not posted: the procedure sees WM_DESTROY before this returns.
  state.window.procedure(window, WM_DESTROY, 0, 0);
  // Messages still queued for the window die with it.
  auto& queue = state.queue;
  // Done after the procedure has run, so messages it posted to its own window go too. Messages
  // without a window stay, and a PostQuitMessage made in WM_DESTROY survives because it is only a
  // flag.
  queue.erase(std::remove_if(queue.begin(), queue.end(), [&](const MSG& m) { return m.hwnd == window; }),
              queue.end());
  platform::instance::Release();
  backend.CloseWindow();
  state.window = Window{};
  return TRUE;
}

// Calls add up: two hides take the count from 0 to -2, and it takes two shows to bring the cursor
// back.
int ShowCursor(BOOL show) {
  User32State& state = State();
  state.cursorCount += show ? 1 : -1;
  platform::CurrentBackend().SetCursorVisible(state.cursorCount >= 0);
  return state.cursorCount;
}

// One setting serves the whole process, whichever window is named. It is only remembered so that
// the next call can return it.
BOOL WINNLSEnableIME(HWND, BOOL enable) {
  User32State& state = State();
  const BOOL previous = state.imeEnabled;
  state.imeEnabled = enable ? TRUE : FALSE;
  return previous;
}

// Only the system's own icons and cursors exist: the game has no resources.
HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  // A null name needs its own test, since IsIntResource would accept it as the integer 0.
  if (instance || !name || !IsIntResource(name)) return nullptr;
  // Names are below 0x10000, so icons stay within 0x30000 to 0x3FFFF and cannot equal a cursor
  // handle, which starts at 0x40000.
  return reinterpret_cast<HICON>(0x30000 + reinterpret_cast<uintptr_t>(name));
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (instance || !name || !IsIntResource(name)) return nullptr;
  return reinterpret_cast<HCURSOR>(0x40000 + reinterpret_cast<uintptr_t>(name));
}

// Pumps the backend, then searches the queue, then looks for a pending quit. It does not wait:
// FALSE means nothing matches now.
BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) return FALSE;
  PumpBackend();
  User32State& state = State();
  for (auto it = state.queue.begin(); it != state.queue.end(); ++it) {
    // Messages passed over keep their place for a later call with another filter.
    if (!Matches(*it, window, filterMin, filterMax)) continue;
    *msg = *it;
    // Without PM_REMOVE the message stays, and the same call would return it again.
    if (removeFlags & PM_REMOVE) state.queue.erase(it);
    return TRUE;
  }
  // WM_QUIT from PostQuitMessage comes once everything posted is through.
  if (state.quitPending) {
    *msg = MSG{};
    // The filter is not consulted here. The window stays null, so DispatchMessageA ignores this
    // message and the loop has to test for it.
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(state.quitCode);
    msg->time = platform::ClockNowWithoutStep();
    if (removeFlags & PM_REMOVE) state.quitPending = false;
    return TRUE;
  }
  return FALSE;
}

// Expects a key message already taken off the queue; if it were only peeked at, its WM_CHAR would
// land ahead of it.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  const WPARAM key = msg->wParam;
  WPARAM character = 0;
  // Letter keys carry upper-case codes. Shift and Caps Lock are not read, so key 0x41 always gives
  // 'a'.
  if (key >= 'A' && key <= 'Z')
    character = key - 'A' + 'a';
  else if ((key >= '0' && key <= '9') || key == VK_SPACE || key == VK_RETURN || key == VK_ESCAPE ||
           key == VK_BACK || key == VK_TAB)
    character = key;
  else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
    character = '0' + (key - VK_NUMPAD0);
  if (!character) return FALSE;
  // The character comes next, before anything queued after the key.
  MSG chr = *msg;
  // Window, time and lParam stay those of the key press.
  chr.message = WM_CHAR;
  chr.wParam = character;
  State().queue.push_front(chr);
  return TRUE;
}

// A null or stale window returns 0 without a call, so messages posted with no window must be
// handled by the loop itself.
LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg || !IsOwnWindow(msg->hwnd)) return 0;
  return State().window.procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (platform::fault::ShouldFail("PostMessageA")) return FALSE;
  if (window && !IsOwnWindow(window)) return FALSE;
  Enqueue(window, message, wParam, lParam);
  return TRUE;
}

// A second call before the quit is taken replaces the exit code; still only one WM_QUIT results.
void PostQuitMessage(int exitCode) {
  User32State& state = State();
  state.quitPending = true;
  state.quitCode = exitCode;
}

// Closing destroys the window, which calls the procedure again with WM_DESTROY before this
// returns. Other messages do nothing.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) DestroyWindow(window);
  return 0;
}

// The buffer must hold the 256 key bytes of the Windows call. The message queue plays no part.
BOOL GetKeyboardState(PBYTE keyState) {
  if (!keyState) return FALSE;
  platform::CurrentBackend().ReadKeyboard(keyState);
  return TRUE;
}

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  rect->left = left;
  rect->top = top;
  rect->right = right;
  rect->bottom = bottom;
  return TRUE;
}

namespace platform {
namespace hooks {

// Like the other hooks below, this does nothing unless the current backend is the headless one.
void SetKeyHeld(int virtualKey, bool held) {
  if (auto* headless = CurrentHeadlessBackend()) headless->SetKey(virtualKey, held);
}
void QueueKeyDown(int virtualKey) {
  if (auto* headless = CurrentHeadlessBackend()) headless->QueueKeyEvent(virtualKey, true);
}
void QueueKeyUp(int virtualKey) {
  if (auto* headless = CurrentHeadlessBackend()) headless->QueueKeyEvent(virtualKey, false);
}
void RequestWindowClose() {
  if (auto* headless = CurrentHeadlessBackend()) headless->RequestClose();
}
void SetJoystick(bool present, uint32_t x, uint32_t y, uint32_t buttons) {
  JoystickReading reading;
  reading.x = x;
  reading.y = y;
  reading.buttons = buttons;
  if (auto* headless = CurrentHeadlessBackend()) headless->SetJoystick(present, reading);
}

}  // namespace hooks
}  // namespace platform
