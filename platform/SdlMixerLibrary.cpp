/*
 * Opens the SDL and mixer libraries at run time and fills a table of function pointers from them.
 * Get triggers the loading on its first call and afterwards hands out the same table or the same
 * failure text.
 */
#include "platform/SdlMixerLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace dotsmith {
namespace {

constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

struct Loaded {
  SdlMixerLibrary table{};
  std::string failure;
  bool ok = false;
};

// The pointer type is deduced from the table's field, so a name paired with the wrong field would
// still compile and be called with the wrong signature.
template <typename Function>
bool Resolve(void* library, const char* name, Function& target, std::string& failure) {
  target = reinterpret_cast<Function>(::dlsym(library, name));
  if (target == nullptr) failure = std::string("the audio library lacks ") + name;
  return target != nullptr;
}

Loaded LoadTable() {
  Loaded loaded;
  // Neither library is ever closed: the mixer's audio thread may still run
  // when the process ends.
  void* sdl = ::dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
  // The mixer is tried only once SDL is open, so dlerror below tells of whichever of the two
  // failed.
  void* mixer = sdl != nullptr ? ::dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (mixer == nullptr) {
    const char* error = ::dlerror();
    loaded.failure = std::string("the audio library cannot be loaded: ") + (error ? error : "unknown error");
    return loaded;
  }
  SdlMixerLibrary& t = loaded.table;
  std::string& f = loaded.failure;
  // The chain stops at the first missing function, so `failure` names that one and the fields
  // after it stay null.
  loaded.ok = Resolve(sdl, "SDL_SetHint", t.SetHint, f) && Resolve(sdl, "SDL_InitSubSystem", t.InitSubSystem, f) &&
              Resolve(sdl, "SDL_QuitSubSystem", t.QuitSubSystem, f) && Resolve(sdl, "SDL_GetError", t.GetError, f) &&
              Resolve(mixer, "Mix_Init", t.Init, f) && Resolve(mixer, "Mix_Quit", t.Quit, f) &&
              Resolve(mixer, "Mix_OpenAudioDevice", t.OpenAudioDevice, f) &&
              Resolve(mixer, "Mix_CloseAudio", t.CloseAudio, f) &&
              Resolve(mixer, "Mix_HookMusicFinished", t.HookMusicFinished, f) &&
              Resolve(mixer, "Mix_VolumeMusic", t.VolumeMusic, f) && Resolve(mixer, "Mix_LoadMUS", t.LoadMUS, f) &&
              Resolve(mixer, "Mix_FreeMusic", t.FreeMusic, f) && Resolve(mixer, "Mix_HaltMusic", t.HaltMusic, f) &&
              Resolve(mixer, "Mix_PlayMusic", t.PlayMusic, f) && Resolve(mixer, "Mix_PlayingMusic", t.PlayingMusic, f);
  return loaded;
}

}  // namespace

const SdlMixerLibrary* SdlMixerLibrary::Get(std::string& failure) {
  // A static local is initialised once even when threads race here; a failed load is remembered
  // too and not tried again.
  static const Loaded loaded = LoadTable();
  if (!loaded.ok) {
    failure = loaded.failure;
    return nullptr;
  }
  return &loaded.table;
}

}  // namespace dotsmith
