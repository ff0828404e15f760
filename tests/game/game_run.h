// Running the whole program in a test: generated content in a folder of its
// own, the headless backend with a script that runs at every message pump,
// and WinMain from the first step.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/headless.h"
#include "content.h"
#include "platform/test_hooks.h"
#include "platform/test_hooks_core.h"
#include "platform/windows.h"
#include "platform/winmain.h"
#include "screens/title.h"
#include "screens/title_intro.h"
#include "screens/title_menu.h"
#include "shared/scene.h"

namespace gamerun {

// The headless backend, plus a script that sees every pump of the message
// loop (one per PeekMessageA, so one per idle pass), for input that depends
// on how far the game has come.
class ScriptedBackend : public platform::HeadlessBackend {
 public:
  std::function<void(ScriptedBackend&, int pump)> script;
  // Runs just before the game reads the keyboard: a hand that plays tick by
  // tick sets its keys here, as the battle polls them once per tick.
  std::function<void()> beforeKeyboardRead;
  int pumps = 0;

  void ReadKeyboard(uint8_t state[256]) override {
    if (beforeKeyboardRead) beforeKeyboardRead();
    platform::HeadlessBackend::ReadKeyboard(state);
  }

  void PumpEvents(std::vector<platform::KeyEvent>& keyEvents, bool& closeRequested) override {
    if (script) script(*this, pumps);
    ++pumps;
    platform::HeadlessBackend::PumpEvents(keyEvents, closeRequested);
  }
};

// Writes the generated content tree under `folder`.
inline bool WriteGeneratedContent(const std::string& folder) {
  contentgen::ContentTree tree;
  std::string error;
  if (!contentgen::BuildContent(tree) || !contentgen::WriteContent(tree, folder, &error)) {
    std::fprintf(stderr, "content not written: %s\n", error.c_str());
    return false;
  }
  return true;
}

// Removes `folder` and all in it when the process exits.
inline void RemoveFolderAtExit(const std::string& folder) {
  // Made before the exit handler is registered, so still alive when it runs.
  static std::vector<std::string> folders;
  static const bool registered = [] {
    std::atexit([] {
      std::error_code ignored;
      for (const std::string& f : folders) std::filesystem::remove_all(f, ignored);
    });
    return true;
  }();
  (void)registered;
  folders.push_back(folder);
}

// The content of this process's tests, written on first use under `base`.
inline const std::string& ContentFolder(const std::string& base) {
  static const std::string folder = [&base] {
    const std::string path = base + "/game_content_" + std::to_string(getpid());
    if (!WriteGeneratedContent(path)) return std::string();
    RemoveFolderAtExit(path);
    return path;
  }();
  return folder;
}

// A fresh process as far as the platform can tell, a scripted backend, and
// the content folder as the working directory for as long as it lives.
class Run {
 public:
  // `folder`: where the content is; empty fails ok(). `backend`: a scripted
  // backend of the test's own making, for one that watches more.
  explicit Run(const std::string& folder,
               std::unique_ptr<ScriptedBackend> backend = std::make_unique<ScriptedBackend>()) {
    char cwd[4096];
    oldCwd_ = getcwd(cwd, sizeof(cwd)) ? cwd : ".";
    backend_ = backend.get();
    platform::InstallBackend(std::move(backend));
    platform::hooks::ResetAll();
    ok_ = !folder.empty() && chdir(folder.c_str()) == 0;
  }
  ~Run() {
    platform::hooks::ResetAll();
    if (chdir(oldCwd_.c_str()) != 0) std::perror("chdir");
    platform::InstallBackend(platform::MakeHeadlessBackend());
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  bool ok() const { return ok_; }
  ScriptedBackend& backend() { return *backend_; }

  // Esc at the given pump (0: before the first idle pass of the loop).
  void EscAtPump(int pump) {
    backend_->script = [pump](ScriptedBackend& b, int n) {
      if (n == pump) b.QueueKeyEvent(VK_ESCAPE, true);
    };
  }

  int RunWinMain() {
    char commandLine[1] = {0};
    return WinMain(NULL, NULL, commandLine, 1);
  }

 private:
  std::string oldCwd_;
  ScriptedBackend* backend_ = nullptr;
  bool ok_ = false;
};

// A moved-away content file, put back when this goes.
class HiddenFile {
 public:
  explicit HiddenFile(const std::string& path) : path_(path) {
    ok_ = std::rename(path.c_str(), (path + ".hidden").c_str()) == 0;
  }
  ~HiddenFile() {
    if (ok_) std::rename((path_ + ".hidden").c_str(), path_.c_str());
  }
  HiddenFile(const HiddenFile&) = delete;
  HiddenFile& operator=(const HiddenFile&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string path_;
  bool ok_;
};

// Steers the title with the keyboard, one decision per idle pass: skips the
// intro (unless told to watch it), then (when `toOptions`) moves the menu
// cursor down to the options and chooses them. Keys are let go whenever they
// would choose something else.
class TitleDriver {
 public:
  explicit TitleDriver(bool toOptions, bool watchIntro = false)
      : toOptions_(toOptions), watchIntro_(watchIntro) {}

  void Step() {
    bool skip = !watchIntro_ && g_titleState == TITLE_INTRO && IntroSkippable();
    bool down = false;
    bool choose = false;
    if (toOptions_ && g_titleState == TITLE_MENU && g_menuState == MENU_CHOOSE) {
      if (g_menuCursor < MENU_OPTIONS) {
        down = !downHeld_;  // a new press every other frame
      } else {
        choose = true;
      }
    }
    Hold('X', skip || choose);
    Hold(VK_DOWN, down);
    downHeld_ = down;
  }

 private:
  static void Hold(int key, bool held) { platform::hooks::SetKeyHeld(key, held); }
  bool toOptions_;
  bool watchIntro_;
  bool downHeld_ = false;
};

}  // namespace gamerun
