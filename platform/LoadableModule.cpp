/*
 * Finds a symbol by trying each path in turn until a module both loads and has it. `failure` keeps
 * the last reason and is filled even on success, so callers go by the returned pointer.
 */
#include "platform/LoadableModule.h"

#include <dlfcn.h>

#include "platform/ExecutablePath.h"

namespace dotsmith {

void* LoadModuleSymbol(const std::vector<std::string>& paths, const char* symbol, std::string& failure) {
  failure = "no module to load";
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* error = ::dlerror();
      failure = error != nullptr ? error : "cannot load " + path;
      continue;
    }
    void* address = ::dlsym(module, symbol);
    // The handle is never closed, which keeps the address valid.
    if (address != nullptr) return address;
    failure = path + " lacks " + symbol;
  }
  return nullptr;
}

void* LoadProgramModuleSymbol(const std::string& fileName, const char* symbol, std::string& failure) {
  return LoadModuleSymbol(ProgramFilePaths(DOTSMITH_MODULE_DIR_FROM_BINDIR, "lib", fileName), symbol, failure);
}

}  // namespace dotsmith
