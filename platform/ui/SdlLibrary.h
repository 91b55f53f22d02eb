#pragma once

// SDL (the desktop window, sound), opened the first time either is used rather
// than linked: SDL brings some fifty libraries (X, Wayland, the sound servers)
// that commands drawing no window must not pay for at every start.
// Calls go through the table: sdl->SDL_PollEvent(&event).

#include <SDL.h>

#include <string>

#include "platform/base/SharedLibrary.h"

// Defined by SDL_syswm.h, which brings the X headers and their macros along.
struct SDL_SysWMinfo;

namespace ui {

// clang-format off
#define TAVELO_SDL_FUNCTIONS(X) \
  X(SDL_GetError) X(SDL_SetHintWithPriority) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_PollEvent) \
  X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_GetWindowSurface) \
  X(SDL_UpdateWindowSurfaceRects) X(SDL_LockSurface) X(SDL_UnlockSurface) X(SDL_ConvertPixels) X(SDL_FillRect) \
  X(SDL_StartTextInput) X(SDL_StopTextInput) X(SDL_OpenAudioDevice) X(SDL_PauseAudioDevice) \
  X(SDL_CloseAudioDevice) X(SDL_RWFromConstMem) X(SDL_LoadWAV_RW) X(SDL_FreeWAV) X(SDL_BuildAudioCVT) \
  X(SDL_ConvertAudio) X(SDL_GetClipboardText) X(SDL_SetClipboardText) X(SDL_free)
// clang-format on

struct SdlLibrary {
  TAVELO_SDL_FUNCTIONS(TAVELO_LIBRARY_FUNCTION)
  SDL_bool (*SDL_GetWindowWMInfo)(SDL_Window*, SDL_SysWMinfo*) = nullptr;

  // The library, opened on first use; an error when it cannot be.
  static base::Result<const SdlLibrary*> get() {
    return base::SharedLibrary::functions<SdlLibrary>(
        "libSDL2-2.0.so.0", [](const base::SharedLibrary& library, SdlLibrary& table) {
          return library.bind(table.SDL_GetWindowWMInfo, "SDL_GetWindowWMInfo")
              TAVELO_SDL_FUNCTIONS(TAVELO_LIBRARY_BIND);
        });
  }
};

}  // namespace ui
