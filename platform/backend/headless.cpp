// The backend without a display: nothing is shown or heard, everything is kept
// so that tests can look at it.
#include "backend/headless.h"

#include <cstring>

namespace platform {

bool HeadlessBackend::OpenWindow(const std::string& title, int width, int height) {
  windowOpen_ = true;
  title_ = title;
  width_ = width;
  height_ = height;
  return true;
}

void HeadlessBackend::CloseWindow() { windowOpen_ = false; }
void HeadlessBackend::SetWindowVisible(bool visible) { windowVisible_ = visible; }
void HeadlessBackend::SetCursorVisible(bool visible) { cursorVisible_ = visible; }

void HeadlessBackend::PumpEvents(std::vector<KeyEvent>& keyEvents, bool& closeRequested) {
  // Key state changes here rather than at queueing, so ReadKeyboard agrees with the delivered
  // events. A press and release queued together are both reported, yet the key ends up.
  for (const KeyEvent& key : pendingKeys_) SetKey(key.virtualKey, key.down);
  // Appends, keeping whatever events the caller's vector already holds.
  keyEvents.insert(keyEvents.end(), pendingKeys_.begin(), pendingKeys_.end());
  pendingKeys_.clear();
  closeRequested = closeRequested_;
  // One request is reported by one pump only.
  closeRequested_ = false;
}

// Window, audio and picture state stay as they are, including whether audio is available.
void HeadlessBackend::ResetScripting() {
  std::memset(keys_, 0, sizeof keys_);
  pendingKeys_.clear();
  closeRequested_ = false;
  joystickPresent_ = false;
  joystick_ = JoystickReading{};
}

void HeadlessBackend::ReadKeyboard(uint8_t state[256]) { std::memcpy(state, keys_, 256); }

bool HeadlessBackend::ReadJoystick(JoystickReading& reading) {
  if (!joystickPresent_) return false;
  reading = joystick_;
  return true;
}

void HeadlessBackend::Present(const uint16_t* pixels, int width, int height, int pitchPixels,
                              PixelLayout layout) {
  // Every pixel is copied over, so the buffer is only sized, not cleared:
  // frames of one size reuse it as it is.
  lastFrame_.resize(static_cast<size_t>(width) * height);
  // With no padding between rows a single copy does. Otherwise each row drops its padding: at
  // width 640 and pitch 1024, row 2 is read from pixel 2048 and stored at 1280.
  if (pitchPixels == width && !lastFrame_.empty()) {
    std::memcpy(lastFrame_.data(), pixels, lastFrame_.size() * 2);
  } else {
    for (int y = 0; y < height; ++y)
      std::memcpy(&lastFrame_[static_cast<size_t>(y) * width], pixels + static_cast<size_t>(y) * pitchPixels,
                  static_cast<size_t>(width) * 2);
  }
  lastWidth_ = width;
  lastHeight_ = height;
  lastLayout_ = layout;
  ++presentCount_;
}

bool HeadlessBackend::OpenAudio(int sampleRate, AudioSource source) {
  // A refusal leaves the earlier rate and source untouched.
  if (!audioAvailable_) return false;
  audioRate_ = sampleRate;
  audioSource_ = std::move(source);
  return true;
}

// An empty source is what AudioOpen reports as closed; the rate stays readable.
void HeadlessBackend::CloseAudio() { audioSource_ = nullptr; }

void HeadlessBackend::PullAudio(int16_t* interleavedStereo, int frames) {
  // Without a source the buffer gets silence, at 4 bytes per stereo frame: 100 frames clear 400
  // bytes.
  if (audioSource_)
    audioSource_(interleavedStereo, frames);
  else
    std::memset(interleavedStereo, 0, static_cast<size_t>(frames) * 4);
}

// Returns at once, so a modal box never blocks an unattended run.
void HeadlessBackend::ShowMessageBox(const std::string&, const std::string&, unsigned) {}

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

// Asking may itself create the backend, since CurrentBackend chooses one when the slot is empty.
HeadlessBackend* CurrentHeadlessBackend() { return dynamic_cast<HeadlessBackend*>(&CurrentBackend()); }

}  // namespace platform
