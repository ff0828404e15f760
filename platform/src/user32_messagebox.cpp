// Message boxes: shown by the backend (modal), written to stderr as one line
// so that a run without a display still tells what happened, and recorded
// for the tests.
#include <cstdio>
#include <mutex>

#include "backend/backend.h"
#include "fault_injection.h"
#include "platform/test_hooks_core.h"
#include "platform/user32.h"

namespace {

std::vector<platform::hooks::MessageBoxRecord>& Log() {
  static std::vector<platform::hooks::MessageBoxRecord> log;
  return log;
}

const bool g_resetRegistered = [] {
  platform::fault::RegisterReset([] { Log().clear(); });
  return true;
}();

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  const std::string body = text ? text : "";
  const std::string title = caption ? caption : "Error";  // Windows' caption when none is given
  std::fprintf(stderr, "[message box] %s: %s\n", OneLine(title).c_str(), OneLine(body).c_str());
  std::fflush(stderr);
  Log().push_back({body, title, type});
  platform::CurrentBackend().ShowMessageBox(body, title, type);
  return IDOK;
}

namespace platform {
namespace hooks {

const std::vector<MessageBoxRecord>& MessageBoxes() { return Log(); }
void ClearMessageBoxes() { Log().clear(); }

}  // namespace hooks
}  // namespace platform
