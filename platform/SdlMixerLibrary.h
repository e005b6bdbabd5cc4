#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace dotsmith {

// The audio and mixer functions the player calls, loaded from the shared
// libraries when the first player is made. Loading them only then keeps the
// start of every program that never plays sound free of the audio libraries
// and all that they pull in.
struct SdlMixerLibrary {
  decltype(&SDL_SetHint) SetHint;
  decltype(&SDL_InitSubSystem) InitSubSystem;
  decltype(&SDL_QuitSubSystem) QuitSubSystem;
  decltype(&SDL_GetError) GetError;
  decltype(&Mix_Init) Init;
  decltype(&Mix_Quit) Quit;
  decltype(&Mix_OpenAudioDevice) OpenAudioDevice;
  decltype(&Mix_CloseAudio) CloseAudio;
  decltype(&Mix_HookMusicFinished) HookMusicFinished;
  decltype(&Mix_VolumeMusic) VolumeMusic;
  decltype(&Mix_LoadMUS) LoadMUS;
  decltype(&Mix_FreeMusic) FreeMusic;
  decltype(&Mix_HaltMusic) HaltMusic;
  decltype(&Mix_PlayMusic) PlayMusic;
  decltype(&Mix_PlayingMusic) PlayingMusic;

  // The process-wide table, loaded on first use and kept until the process
  // ends; nullptr, with the reason in `failure`, when a library or one of its
  // functions cannot be found.
  static const SdlMixerLibrary* Get(std::string& failure);
};

}  // namespace dotsmith
