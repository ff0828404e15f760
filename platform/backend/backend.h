// Where the platform meets the outside world: a window with a 640x480 picture,
// keys, one joystick, audio output and modal message boxes. Two backends
// exist: headless (tests, machines without a display) and SDL2.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// How the 16-bit pixels of a presented picture are packed.
enum class PixelLayout { RGB565, RGB555 };

struct KeyEvent {
  int virtualKey;  // VK_ code the game reads
  bool down;
};

struct JoystickReading {
  uint32_t x = 32767;  // 0..65535
  uint32_t y = 32767;
  uint32_t buttons = 0;  // bit n = button n+1
};

// Fills `frames` interleaved stereo 16-bit frames. May be called from the
// backend's audio thread.
using AudioSource = std::function<void(int16_t* interleavedStereo, int frames)>;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;
  // True when time only moves under the tests' control.
  virtual bool UsesVirtualClock() const = 0;

  // --- window ---
  virtual bool OpenWindow(const std::string& title, int width, int height) = 0;
  virtual void CloseWindow() = 0;
  virtual void SetWindowVisible(bool visible) = 0;
  virtual void SetCursorVisible(bool visible) = 0;

  // --- input ---
  // Collects what happened since the last call: key presses and releases
  // (mapped to virtual-key codes) and whether the user asked to close.
  virtual void PumpEvents(std::vector<KeyEvent>& keyEvents, bool& closeRequested) = 0;
  // Current state of every virtual key: 0x80 when held.
  virtual void ReadKeyboard(uint8_t state[256]) = 0;
  // False when no joystick 1 can be read.
  virtual bool ReadJoystick(JoystickReading& reading) = 0;

  // --- picture ---
  // Shows a 16-bit picture; `pitchPixels` is the row length in pixels.
  virtual void Present(const uint16_t* pixels, int width, int height, int pitchPixels,
                       PixelLayout layout) = 0;

  // --- sound ---
  virtual bool OpenAudio(int sampleRate, AudioSource source) = 0;
  virtual void CloseAudio() = 0;
  // Keeps the audio thread out while the game changes what it mixes.
  virtual void LockAudio() = 0;
  virtual void UnlockAudio() = 0;

  // --- dialogs ---
  // Modal: returns once the box is closed.
  virtual void ShowMessageBox(const std::string& text, const std::string& caption,
                              unsigned flags) = 0;
};

// The backend of this process, chosen at first use: VDV_BACKEND=headless or
// sdl2; without the variable, SDL2 where a display exists, headless otherwise.
Backend& CurrentBackend();

// Tests may install their own backend (or a fresh headless one).
void InstallBackend(std::unique_ptr<Backend> backend);

std::unique_ptr<Backend> MakeHeadlessBackend();
#if defined(VDV_HAVE_SDL2)
std::unique_ptr<Backend> MakeSdl2Backend();  // null when SDL2 cannot start video
#endif

}  // namespace platform
