// The headless backend, visible to tests through the hooks.
#pragma once

#include "backend/backend.h"

namespace platform {

class HeadlessBackend : public Backend {
 public:
  const char* Name() const override { return "headless"; }
  bool UsesVirtualClock() const override { return true; }

  bool OpenWindow(const std::string& title, int width, int height) override;
  void CloseWindow() override;
  void SetWindowVisible(bool visible) override;
  void SetCursorVisible(bool visible) override;
  void PumpEvents(std::vector<KeyEvent>& keyEvents, bool& closeRequested) override;
  void ReadKeyboard(uint8_t state[256]) override;
  bool ReadJoystick(JoystickReading& reading) override;
  void Present(const uint16_t* pixels, int width, int height, int pitchPixels,
               PixelLayout layout) override;
  bool OpenAudio(int sampleRate, AudioSource source) override;
  void CloseAudio() override;
  void LockAudio() override {}
  void UnlockAudio() override {}
  void ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) override;

  // --- scripting and observation, for the test hooks ---
  void SetKey(int virtualKey, bool down) { keys_[virtualKey & 0xff] = down ? 0x80 : 0; }
  // Delivered by the next PumpEvents, which also holds or lets go of the key.
  void QueueKeyEvent(int virtualKey, bool down) { pendingKeys_.push_back({virtualKey, down}); }
  void RequestClose() { closeRequested_ = true; }
  void SetJoystick(bool present, const JoystickReading& reading) {
    joystickPresent_ = present;
    joystick_ = reading;
  }
  void SetAudioAvailable(bool available) { audioAvailable_ = available; }
  // Forgets scripted keys, queued events, close requests and the joystick.
  void ResetScripting();
  // Steps the mixer by hand: what the audio device would have pulled.
  void PullAudio(int16_t* interleavedStereo, int frames);
  int AudioRate() const { return audioRate_; }
  bool AudioOpen() const { return static_cast<bool>(audioSource_); }

  bool WindowOpen() const { return windowOpen_; }
  bool WindowVisible() const { return windowVisible_; }
  bool CursorVisible() const { return cursorVisible_; }
  const std::vector<uint16_t>& LastFrame() const { return lastFrame_; }
  int LastFrameWidth() const { return lastWidth_; }
  int LastFrameHeight() const { return lastHeight_; }
  PixelLayout LastFrameLayout() const { return lastLayout_; }
  int PresentCount() const { return presentCount_; }

 private:
  bool windowOpen_ = false;
  bool windowVisible_ = false;
  bool cursorVisible_ = true;
  std::string title_;
  int width_ = 0;
  int height_ = 0;
  uint8_t keys_[256] = {};
  std::vector<KeyEvent> pendingKeys_;
  bool closeRequested_ = false;
  bool joystickPresent_ = false;
  JoystickReading joystick_;
  bool audioAvailable_ = true;
  int audioRate_ = 0;
  AudioSource audioSource_;
  std::vector<uint16_t> lastFrame_;
  int lastWidth_ = 0;
  int lastHeight_ = 0;
  PixelLayout lastLayout_ = PixelLayout::RGB565;
  int presentCount_ = 0;
};

// The current backend when it is the headless one, else null.
HeadlessBackend* CurrentHeadlessBackend();

}  // namespace platform
