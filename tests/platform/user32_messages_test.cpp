// The window, its procedure and the message queue, driven as the game's
// WinMain and message loop drive them.
#include <gtest/gtest.h>

#include <vector>

#include "backend/headless.h"
#include "platform/test_hooks_core.h"
#include "platform/windows.h"

namespace {

namespace hooks = platform::hooks;

// Window creation, posting, peeking, dispatch and destruction are exercised here against the
// headless backend. The Window fixture registers class TR with GameLikeProcedure, which logs each
// message it receives in g_seen, and opens one window. Tests then post messages or queue input,
// pump them with PeekMessageA or RunLoop, and check g_seen, return values or the backend's state.
// ResetAll before and after each fixture test lets the next one register the same class and open
// its window again.
struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
};
// The window procedure is a plain function with no access to the fixture, so its log has to be
// global.
std::vector<Seen> g_seen;

// Behaves as the game's window procedure does with destroy, Esc and keys.
LRESULT CALLBACK GameLikeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Logging comes before the switch, so messages handed on to DefWindowProcA are recorded as well.
  g_seen.push_back({window, message, wParam});
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        ShowWindow(window, SW_HIDE);
        // Esc does not destroy the window: it stays hidden but alive, and the posted WM_QUIT
        // carries wParam 0, which becomes RunLoop's result.
        PostMessageA(window, WM_QUIT, 0, 0);
      }
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    hooks::ResetAll();
    // Emptied before the window is created, so any message sent during creation would upset the
    // exact counts the tests check.
    g_seen.clear();
    WNDCLASSA windowClass{};
    windowClass.style = CS_BYTEALIGNCLIENT;
    windowClass.lpfnWndProc = GameLikeProcedure;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "TR";
    // A second registration of the same name returns 0, so this depends on the ResetAll above.
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    window_ = CreateWindowExA(0, "TR", "Vuro Dava Vazu!", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override { hooks::ResetAll(); }

  // The game's loop: one message at a time until WM_QUIT; counts idle passes.
  int RunLoop(int maxIdle, int& idlePasses) {
    MSG msg;
    idlePasses = 0;
    while (idlePasses < maxIdle) {
      if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT ends the loop before dispatch, so the procedure does not log it.
        if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
        // For a key-down this queues the matching WM_CHAR, which a later pass picks up.
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      } else {
        ++idlePasses;
      }
    }
    // Reached after maxIdle empty peeks. The limit keeps a test whose WM_QUIT fails to arrive from
    // looping for ever, and -1 differs from the quit code 0 that the callers expect.
    return -1;
  }

  HWND window_ = nullptr;
};

TEST_F(Window, PostedMessagesComeBackInOrderAndDispatchReachesTheProcedure) {
  ASSERT_TRUE(PostMessageA(window_, WM_USER + 1, 10, 0));
  ASSERT_TRUE(PostMessageA(window_, WM_USER + 2, 20, 0));
  ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 3, 30, 0));  // to the thread, no window

  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, UINT(WM_USER + 1));  // looking leaves it queued
  // The first round must return WM_USER + 1 again, which proves that the PM_NOREMOVE peek took
  // nothing out.
  for (UINT expected : {WM_USER + 1, WM_USER + 2, WM_USER + 3}) {
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, expected);
    DispatchMessageA(&msg);
  }
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

  // Only the two window messages reach the procedure; the thread message has no window.
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].window, window_);
  EXPECT_EQ(g_seen[0].wParam, WPARAM(10));
  EXPECT_EQ(g_seen[1].message, UINT(WM_USER + 2));
}

TEST_F(Window, FiltersPickMessagesByRangeAndWindow) {
  PostMessageA(window_, WM_USER + 1, 0, 0);
  PostMessageA(nullptr, WM_USER + 2, 0, 0);
  PostMessageA(window_, WM_USER + 3, 0, 0);
  MSG msg;
  // With both ends of the range equal, just one message number matches, so the message posted last
  // comes out first and the other two stay queued.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_USER + 3));
  ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(intptr_t(-1)), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_USER + 2));  // thread messages only
  // The window filter takes what is left, showing that the earlier filtered peeks skipped this
  // message without dropping it.
  ASSERT_TRUE(PeekMessageA(&msg, window_, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_USER + 1));
}

TEST_F(Window, ClosingTheWindowDestroysItAndEndsTheLoopWithTheQuitCode) {
  hooks::RequestWindowClose();
  int idle = 0;
  // WM_CLOSE goes to DefWindowProcA, which destroys the window; WM_DESTROY then calls
  // PostQuitMessage(0), and that 0 is what RunLoop returns.
  EXPECT_EQ(RunLoop(10, idle), 0);
  EXPECT_EQ(idle, 0);  // WM_QUIT came before the queue ever ran empty
  // The procedure saw WM_CLOSE (passed on to DefWindowProcA), then WM_DESTROY.
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].message, UINT(WM_CLOSE));
  EXPECT_EQ(g_seen[1].message, UINT(WM_DESTROY));
  EXPECT_EQ(g_seen[1].window, window_);
  // The window is gone: its handle is stale from now on.
  EXPECT_EQ(FindWindowA("TR", nullptr), nullptr);
  EXPECT_FALSE(PostMessageA(window_, WM_USER, 0, 0));
  EXPECT_FALSE(DestroyWindow(window_));
  EXPECT_FALSE(platform::CurrentHeadlessBackend()->WindowOpen());
}

TEST_F(Window, QuitCodeOfPostQuitMessageWaitsForPostedMessages) {
  // The quit is requested first on purpose: it must still come out after the message posted on the
  // next line.
  PostQuitMessage(7);
  PostMessageA(window_, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_USER));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
  EXPECT_EQ(msg.wParam, WPARAM(7));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // delivered once
}

TEST_F(Window, KeysArriveAsKeyMessagesAndEscapeQuitsFromTheProcedure) {
  ShowWindow(window_, SW_SHOWNORMAL);
  hooks::QueueKeyDown('X');
  hooks::QueueKeyUp('X');
  hooks::QueueKeyDown(VK_ESCAPE);
  int idle = 0;
  EXPECT_EQ(RunLoop(10, idle), 0);
  // Down, the character TranslateMessage made of it, up, then Esc and its character.
  std::vector<UINT> messages;
  for (const Seen& s : g_seen) messages.push_back(s.message);
  // WM_CHAR precedes WM_KEYUP although the key-up was queued before the loop translated anything.
  // The character for Esc still arrives because TranslateMessage runs before the dispatch that
  // posts WM_QUIT.
  EXPECT_EQ(messages, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN, WM_CHAR}));
  EXPECT_EQ(g_seen[0].wParam, WPARAM('X'));
  // The key code is the capital letter, but without Shift the character is lower case.
  EXPECT_EQ(g_seen[1].wParam, WPARAM('x'));
  EXPECT_EQ(g_seen[3].wParam, WPARAM(VK_ESCAPE));
  EXPECT_FALSE(platform::CurrentHeadlessBackend()->WindowVisible());  // hidden by the Esc path
}

TEST_F(Window, ShowWindowAndShowCursorReachTheBackend) {
  auto* backend = platform::CurrentHeadlessBackend();
  EXPECT_FALSE(backend->WindowVisible());  // created without WS_VISIBLE
  // The result is the previous visibility, not success: FALSE here means that the window was
  // hidden before.
  EXPECT_FALSE(ShowWindow(window_, SW_SHOWNORMAL));
  EXPECT_TRUE(backend->WindowVisible());
  EXPECT_TRUE(ShowWindow(window_, SW_HIDE));  // it was visible
  EXPECT_FALSE(backend->WindowVisible());
  EXPECT_TRUE(UpdateWindow(window_));

  // ShowCursor returns a display count. It goes from 0 to -1, which hides the cursor, and back to
  // 0, which shows it.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_FALSE(backend->CursorVisible());
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_TRUE(backend->CursorVisible());
  // This also returns the earlier state: enabled before the first call, disabled before the
  // second.
  EXPECT_TRUE(WINNLSEnableIME(window_, FALSE));
  EXPECT_FALSE(WINNLSEnableIME(window_, FALSE));
}

TEST_F(Window, StaleAndMadeUpHandlesFailHarmlessly) {
  HWND madeUp = reinterpret_cast<HWND>(uintptr_t(0x1234));
  EXPECT_FALSE(ShowWindow(madeUp, SW_HIDE));
  EXPECT_FALSE(UpdateWindow(madeUp));
  EXPECT_FALSE(DestroyWindow(madeUp));
  EXPECT_FALSE(PostMessageA(madeUp, WM_USER, 0, 0));
  MSG msg{};
  msg.hwnd = madeUp;
  msg.message = WM_USER;
  EXPECT_EQ(DispatchMessageA(&msg), 0);
  EXPECT_FALSE(PeekMessageA(nullptr, nullptr, 0, 0, PM_REMOVE));
  // None of these calls may fall back to the fixture's real window, whose procedure would have
  // logged it.
  EXPECT_TRUE(g_seen.empty());
}

TEST_F(Window, DestroyingDropsTheWindowsQueuedMessages) {
  PostMessageA(window_, WM_USER, 0, 0);
  PostMessageA(nullptr, WM_USER + 1, 0, 0);
  EXPECT_TRUE(DestroyWindow(window_));
  MSG msg;
  // The WM_USER posted first went with its window, while the thread message belongs to no window
  // and survives.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_USER + 1));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_QUIT));  // from WM_DESTROY
}

TEST(WindowClass, RegistrationAndCreationFailures) {
  hooks::ResetAll();
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = "TR";
  EXPECT_EQ(RegisterClassA(nullptr), 0);

  // The planned failure is used up by one call, so the same registration succeeds right after it.
  hooks::FailCall("RegisterClassA");
  EXPECT_EQ(RegisterClassA(&windowClass), 0);
  EXPECT_NE(RegisterClassA(&windowClass), 0);
  EXPECT_EQ(RegisterClassA(&windowClass), 0);  // already there

  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  hooks::FailCall("CreateWindowExA");
  EXPECT_EQ(CreateWindowExA(0, "TR", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_FALSE(platform::CurrentHeadlessBackend()->WindowOpen());
  // This also shows that the two failed attempts did not use up the single window allowed.
  HWND window = CreateWindowExA(0, "tr", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(window, nullptr);  // class names ignore case
  EXPECT_EQ(CreateWindowExA(0, "TR", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr), nullptr)
      << "one window per process";
  hooks::ResetAll();
}

TEST(MessageBox, IsLoggedRecordedAndReturnsOk) {
  hooks::ResetAll();
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "多重起動はできません。（^^;）", "Vuraver_AV", MB_OK), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "two\nlines", "", MB_TOPMOST), IDOK);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Vuraver_AV: 多重起動はできません。（^^;）\n"), std::string::npos) << err;
  // The log turns the line break into a space, so a box with several lines of text still takes one
  // log line.
  EXPECT_NE(err.find(": two lines\n"), std::string::npos) << err;

  const auto& boxes = hooks::MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "多重起動はできません。（^^;）");
  EXPECT_EQ(boxes[0].caption, "Vuraver_AV");
  EXPECT_EQ(boxes[0].flags, unsigned(MB_OK));
  EXPECT_EQ(boxes[1].text, "two\nlines");  // the record keeps the text as given
  EXPECT_EQ(boxes[1].flags, unsigned(MB_TOPMOST));
  // Clears the record through its own hook, without a full reset.
  hooks::ClearMessageBoxes();
  EXPECT_TRUE(hooks::MessageBoxes().empty());
}

TEST(SetRect, FillsAndRefusesNull) {
  RECT rect{};
  EXPECT_TRUE(SetRect(&rect, 320, 0, 352, 32));
  EXPECT_EQ(rect.left, 320);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 352);
  EXPECT_EQ(rect.bottom, 32);
  EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
}

}  // namespace
