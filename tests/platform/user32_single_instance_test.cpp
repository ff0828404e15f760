// FindWindowA("TR") as the game's single-instance check uses it: it must see a
// copy of the game in another process, and must not see one that is gone.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/test_hooks_core.h"
#include "platform/windows.h"

namespace {

namespace hooks = platform::hooks;

// A copy of the holder program in another process, sharing the lock folder.
class OtherCopy {
 public:
  OtherCopy(const std::string& runtimeDir, const char* className) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(toChild[0], 0);
      ::dup2(fromChild[1], 1);
      ::close(toChild[1]);
      ::close(fromChild[0]);
      ::setenv("VDV_RUNTIME_DIR", runtimeDir.c_str(), 1);
      ::setenv("VDV_BACKEND", "headless", 1);
      ::execl(VDV_WINDOW_HOLDER, VDV_WINDOW_HOLDER, className, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    stdin_ = toChild[1];
    stdout_ = fromChild[0];
  }
  ~OtherCopy() {
    if (stdin_ >= 0) ::close(stdin_);
    if (stdout_ >= 0) ::close(stdout_);
    if (pid_ > 0) Wait();
  }

  // "ready" once its window is open, "found" when it saw a running copy.
  std::string Says() {
    std::string line;
    char c;
    while (::read(stdout_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  bool Ready() { return Says() == "ready"; }
  // Ends it normally: its stdin closes, it destroys its window and exits.
  int Quit() {
    ::close(stdin_);
    stdin_ = -1;
    return Wait();
  }
  void Kill() {
    ::kill(pid_, SIGKILL);
    Wait();
  }

 private:
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
};

class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    hooks::ResetAll();
    char pattern[] = "/tmp/vdv-instance-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    hooks::SetRuntimeDir(dir_);
  }
  void TearDown() override {
    hooks::ResetAll();
    std::string command = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  std::string dir_;
};

TEST_F(SingleInstance, ASecondCopyFindsTheFirstWhileItsWindowIsOpen) {
  EXPECT_EQ(FindWindowA("TR", nullptr), nullptr);  // nobody runs yet
  OtherCopy first(dir_, "TR");
  ASSERT_TRUE(first.Ready());
  {
    OtherCopy second(dir_, "TR");  // a third process sees it too
    EXPECT_EQ(second.Says(), "found");
    EXPECT_EQ(second.Quit(), 1);
  }
  EXPECT_NE(FindWindowA("TR", nullptr), nullptr);
  EXPECT_NE(FindWindowA("tr", nullptr), nullptr);  // class names ignore case
  EXPECT_NE(FindWindowA("TR", "holder"), nullptr);
  EXPECT_EQ(FindWindowA("TR", "another title"), nullptr);
  EXPECT_EQ(FindWindowA("OtherClass", nullptr), nullptr);
  // Looking twice does not disturb the lock of the other copy.
  EXPECT_NE(FindWindowA("TR", nullptr), nullptr);

  EXPECT_EQ(first.Quit(), 0);
  EXPECT_EQ(FindWindowA("TR", nullptr), nullptr);  // its window closed with it
}

TEST_F(SingleInstance, ACrashedCopyDoesNotBlockTheNextStart) {
  {
    OtherCopy crashing(dir_, "TR");
    ASSERT_TRUE(crashing.Ready());
    crashing.Kill();
  }
  EXPECT_EQ(FindWindowA("TR", nullptr), nullptr);

  // This process can now be the running copy, and a later one sees it.
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = "TR";
  ASSERT_NE(RegisterClassA(&windowClass), 0);
  HWND window = CreateWindowExA(0, "TR", "Vuro Dava Vazu!", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                                nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(FindWindowA("TR", nullptr), window);  // its own window, within the process
  EXPECT_EQ(FindWindowA(nullptr, "Vuro Dava Vazu!"), window);
  {
    OtherCopy second(dir_, "TR");
    EXPECT_EQ(second.Says(), "found");
    EXPECT_EQ(second.Quit(), 1);
  }
  DestroyWindow(window);
  EXPECT_EQ(FindWindowA("TR", nullptr), nullptr);
}

TEST(SingleInstanceFolder, TestsGetAFolderOfTheirOwnAfterAReset) {
  hooks::ResetAll();
  const std::string privateDir = hooks::RuntimeDir();
  EXPECT_NE(privateDir.find(std::to_string(::getpid())), std::string::npos) << privateDir;
  hooks::SetRuntimeDir("");
  ::setenv("VDV_RUNTIME_DIR", "/some/where", 1);
  EXPECT_EQ(hooks::RuntimeDir(), "/some/where");
  ::unsetenv("VDV_RUNTIME_DIR");
  hooks::ResetAll();
}

}  // namespace
