// The SDL2 backend: the 640x480 picture scaled to the screen with its 4:3
// shape kept (full screen, or a window with VDV_WINDOWED=1), keys as
// virtual-key codes, the first joystick, the audio device and real dialogs.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "backend/backend.h"
#include "backend/letterbox.h"

namespace platform {
namespace {

// Virtual-key numbers the game reads (kept here so the backend needs no
// platform header).
constexpr int kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkShift = 0x10, kVkControl = 0x11,
              kVkEscape = 0x1B, kVkSpace = 0x20, kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27,
              kVkDown = 0x28, kVkNumpad0 = 0x60;

// Returns 0 for a key with no mapping, which PumpEvents takes as a sign to drop the event. The
// scancode switch comes first, so keypad and arrow keys are settled by position before the label
// is looked at.
int VirtualKeyOf(const SDL_Keysym& key) {
  // The keypad by position, so that it means the numbers whatever Num Lock says.
  switch (key.scancode) {
    case SDL_SCANCODE_KP_0: return kVkNumpad0;
    case SDL_SCANCODE_KP_1: return kVkNumpad0 + 1;
    case SDL_SCANCODE_KP_2: return kVkNumpad0 + 2;
    case SDL_SCANCODE_KP_3: return kVkNumpad0 + 3;
    case SDL_SCANCODE_KP_4: return kVkNumpad0 + 4;
    case SDL_SCANCODE_KP_5: return kVkNumpad0 + 5;
    case SDL_SCANCODE_KP_6: return kVkNumpad0 + 6;
    case SDL_SCANCODE_KP_7: return kVkNumpad0 + 7;
    case SDL_SCANCODE_KP_8: return kVkNumpad0 + 8;
    case SDL_SCANCODE_KP_9: return kVkNumpad0 + 9;
    case SDL_SCANCODE_KP_ENTER: return kVkReturn;
    case SDL_SCANCODE_LEFT: return kVkLeft;
    case SDL_SCANCODE_UP: return kVkUp;
    case SDL_SCANCODE_RIGHT: return kVkRight;
    case SDL_SCANCODE_DOWN: return kVkDown;
    default: break;
  }
  // Letters and digits by the label of the key, as Windows maps them.
  const SDL_Keycode code = key.sym;
  // SDL's letter codes run in alphabetical order, so the offset from SDLK_a carries over to the
  // capitals: the G key gives 'A' + 6 = 0x47.
  if (code >= SDLK_a && code <= SDLK_z) return 'A' + (code - SDLK_a);
  if (code >= SDLK_0 && code <= SDLK_9) return '0' + (code - SDLK_0);
  switch (code) {
    case SDLK_ESCAPE: return kVkEscape;
    case SDLK_SPACE: return kVkSpace;
    case SDLK_RETURN: return kVkReturn;
    case SDLK_BACKSPACE: return kVkBack;
    case SDLK_TAB: return kVkTab;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return kVkShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return kVkControl;
    default: return 0;
  }
}

// Only the exact value "1" selects a window; an unset variable, "0" or "true" all leave the game
// full screen.
bool Windowed() {
  const char* value = std::getenv("VDV_WINDOWED");
  return value && std::strcmp(value, "1") == 0;
}

class Sdl2Backend : public Backend {
 public:
  // Audio closes first because its callback still uses this object. SDL_Quit comes last, as it
  // shuts down SDL for the whole process and the handles must be released before that.
  ~Sdl2Backend() override {
    CloseAudio();
    CloseWindow();
    if (joystick_) SDL_JoystickClose(joystick_);
    SDL_Quit();
  }

  bool Start() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    joystickReady_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (joystickReady_) OpenFirstJoystick();
    return true;
  }

  const char* Name() const override { return "sdl2"; }
  bool UsesVirtualClock() const override { return false; }

  bool OpenWindow(const std::string& title, int width, int height) override {
    CloseWindow();
    Uint32 flags = SDL_WINDOW_HIDDEN;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = width, h = height;
    SDL_Rect screen;
    if (Windowed()) {
      flags |= SDL_WINDOW_RESIZABLE;
    } else {
      flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
      // Made at the screen's size from the start: an X server without a
      // window manager never grows a 640x480 window to full screen, while SDL
      // would take it for screen-sized and scale the picture past its edges.
      if (SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0) {
        x = screen.x;
        y = screen.y;
        w = screen.w;
        h = screen.h;
      }
    }
    window_ = SDL_CreateWindow(title.c_str(), x, y, w, h, flags);
    if (!window_) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      CloseWindow();
      return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return true;
  }

  void CloseWindow() override {
    // The texture goes before its renderer, because destroying a renderer also frees its textures
    // and would leave texture_ dangling. Nulling the pointers makes a second call harmless.
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    textureWidth_ = textureHeight_ = 0;
  }

  void SetWindowVisible(bool visible) override {
    if (!window_) return;
    if (visible) {
      SDL_ShowWindow(window_);
      SDL_RaiseWindow(window_);
    } else {
      SDL_HideWindow(window_);
    }
    visible_ = visible;
  }

  void SetCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

  void PumpEvents(std::vector<KeyEvent>& keyEvents, bool& closeRequested) override {
    closeRequested = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT: closeRequested = true; break;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested = true;
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          const int vk = VirtualKeyOf(event.key.keysym);
          if (!vk) break;
          const bool down = event.type == SDL_KEYDOWN;
          // 0x80 is the "held down" bit of a Windows keyboard state byte. The highest code
          // VirtualKeyOf returns is 0x69, well inside the 256 entries.
          keys_[vk] = down ? 0x80 : 0;
          keyEvents.push_back({vk, down});  // repeats too, as Windows sends them
          break;
        }
        case SDL_JOYDEVICEADDED:
          // A joystick already in use is kept when another is plugged in.
          if (!joystick_) OpenFirstJoystick();
          break;
        case SDL_JOYDEVICEREMOVED:
          // For a removal, `which` is an instance id, not a device index, so it is compared with
          // the id of the open joystick.
          if (joystick_ && event.jdevice.which == SDL_JoystickInstanceID(joystick_)) {
            SDL_JoystickClose(joystick_);
            joystick_ = nullptr;
          }
          break;
        default: break;
      }
    }
  }

  // Gives the state as of the last PumpEvents; `state` must have room for 256 bytes.
  void ReadKeyboard(uint8_t state[256]) override { std::memcpy(state, keys_, sizeof keys_); }

  bool ReadJoystick(JoystickReading& reading) override {
    if (!joystickReady_) return false;
    // The update also looks for sticks plugged in since the last look, so one
    // attached before any event was pumped (during start-up) is found here.
    SDL_JoystickUpdate();
    if (joystick_ && !SDL_JoystickGetAttached(joystick_)) {
      SDL_JoystickClose(joystick_);  // pulled out: the game keeps its last reading
      joystick_ = nullptr;
    }
    if (!joystick_) OpenFirstJoystick();
    if (!joystick_) return false;
    // SDL axes run -32768..32767; the game's run 0..65535 with 32767 near the middle.
    auto axis = [&](int index) {
      if (index >= SDL_JoystickNumAxes(joystick_)) return uint32_t(32767);
      return static_cast<uint32_t>(SDL_JoystickGetAxis(joystick_, index) + 32768);
    };
    reading.x = axis(0);
    reading.y = axis(1);
    reading.buttons = 0;
    const int buttons = SDL_JoystickNumButtons(joystick_);
    for (int i = 0; i < buttons && i < 32; ++i)
      if (SDL_JoystickGetButton(joystick_, i)) reading.buttons |= 1u << i;
    return true;
  }

  void Present(const uint16_t* pixels, int width, int height, int pitchPixels, PixelLayout layout) override {
    if (!renderer_ || !pixels || width <= 0 || height <= 0) return;
    if (!texture_ || width != textureWidth_ || height != textureHeight_) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
      if (!texture_) return;
      textureWidth_ = width;
      textureHeight_ = height;
    }
    // One pass from the display's 16 bits to 8 bits a channel, the top bits
    // copied into the low ones so that white stays white.
    converted_.resize(static_cast<size_t>(width) * height);
    const bool is565 = layout == PixelLayout::RGB565;
    for (int y = 0; y < height; ++y) {
      const uint16_t* row = pixels + static_cast<size_t>(y) * pitchPixels;
      uint32_t* out = &converted_[static_cast<size_t>(y) * width];
      for (int x = 0; x < width; ++x) {
        const uint32_t p = row[x];
        uint32_t r, g, b;
        if (is565) {
          r = (p >> 11) & 31;
          g = (p >> 5) & 63;
          b = p & 31;
          g = (g << 2) | (g >> 4);
        } else {
          r = (p >> 10) & 31;
          g = (p >> 5) & 31;
          b = p & 31;
          g = (g << 3) | (g >> 2);
        }
        r = (r << 3) | (r >> 2);
        b = (b << 3) | (b >> 2);
        out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
      }
    }
    SDL_UpdateTexture(texture_, nullptr, converted_.data(), width * 4);
    // Letterboxed into the drawable as it is now (full screen, a window, or a
    // window the user has resized), the 4:3 shape kept; the bars stay black.
    int drawableWidth = 0, drawableHeight = 0;
    if (SDL_GetRendererOutputSize(renderer_, &drawableWidth, &drawableHeight) != 0) return;
    const ScreenRect place = LetterboxRect(width, height, drawableWidth, drawableHeight);
    SDL_Rect target;
    target.x = place.x;
    target.y = place.y;
    target.w = place.width;
    target.h = place.height;
    SDL_RenderClear(renderer_);
    if (target.w > 0 && target.h > 0) SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
  }

  bool OpenAudio(int sampleRate, AudioSource source) override {
    CloseAudio();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Stored before the device opens, so the callback finds it from its first run.
    source_ = std::move(source);
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Sdl2Backend::AudioCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device really takes.
    audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // Zero means failure; the source and the audio subsystem are given back, leaving the state as
    // if nothing had been opened.
    if (audioDevice_ == 0) {
      source_ = nullptr;
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    // SDL opens devices paused, so sound starts only here.
    SDL_PauseAudioDevice(audioDevice_, 0);
    return true;
  }

  void CloseAudio() override {
    if (audioDevice_ == 0) return;
    // The source may be cleared only after this call, since the audio thread could still be
    // running it.
    SDL_CloseAudioDevice(audioDevice_);  // waits for the callback to finish
    audioDevice_ = 0;
    source_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void LockAudio() override {
    if (audioDevice_) SDL_LockAudioDevice(audioDevice_);
  }
  void UnlockAudio() override {
    if (audioDevice_) SDL_UnlockAudioDevice(audioDevice_);
  }

  void ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) override {
    // The box has no owner in the game; a visible window is its parent here
    // so that it shows above a full-screen picture.
    constexpr unsigned kIconMask = 0xF0, kIconError = 0x10, kIconWarning = 0x30;
    Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
    // Only the icon bits count: flags of 0x34 mask to 0x30 and give a warning. Button choices are
    // ignored and no answer is returned.
    if ((flags & kIconMask) == kIconError) kind = SDL_MESSAGEBOX_ERROR;
    else if ((flags & kIconMask) == kIconWarning) kind = SDL_MESSAGEBOX_WARNING;
    SDL_ShowSimpleMessageBox(kind, caption.c_str(), text.c_str(), visible_ ? window_ : nullptr);
  }

 private:
  static void SDLCALL AudioCallback(void* userdata, Uint8* stream, int bytes) {
    auto* self = static_cast<Sdl2Backend*>(userdata);
    // A frame is two 16-bit channels, four bytes, so a 4096-byte buffer holds 1024 frames.
    const int frames = bytes / 4;
    if (self->source_)
      self->source_(reinterpret_cast<int16_t*>(stream), frames);
    else
      std::memset(stream, 0, static_cast<size_t>(bytes));
  }

  void OpenFirstJoystick() {
    // Devices that fail to open are skipped; the loop ends at the first that opens.
    for (int i = 0; i < SDL_NumJoysticks() && !joystick_; ++i) joystick_ = SDL_JoystickOpen(i);
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  bool visible_ = false;
  std::vector<uint32_t> converted_;
  uint8_t keys_[256] = {};
  bool joystickReady_ = false;
  SDL_Joystick* joystick_ = nullptr;
  SDL_AudioDeviceID audioDevice_ = 0;
  AudioSource source_;
};

}  // namespace

// The caller owns the result; null means that SDL video could not start.
std::unique_ptr<Backend> MakeSdl2Backend() {
  auto backend = std::make_unique<Sdl2Backend>();
  if (!backend->Start()) return nullptr;
  return backend;
}

}  // namespace platform
