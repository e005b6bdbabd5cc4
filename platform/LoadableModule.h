#pragma once

#include <string>
#include <vector>

// Parts of the program that live in shared modules of their own, loaded only
// when first needed, so that a program that never uses them starts without
// them and all the libraries they pull in.
namespace dotsmith {

// The address of `symbol` in the first module of `paths` that loads; the
// module stays loaded until the process ends. nullptr, with the reason in
// `failure`, when no module loads or the one that does lacks the symbol.
void* LoadModuleSymbol(const std::vector<std::string>& paths, const char* symbol, std::string& failure);

// As above for the program's own module `fileName`, found from the
// executable's folder: where an installed program keeps its modules, else the
// build's lib/ beside its bin/, tests/ and fuzz/. No absolute path is built
// in, so an installed program never falls back on a build folder that happens
// to exist.
void* LoadProgramModuleSymbol(const std::string& fileName, const char* symbol, std::string& failure);

// The file of the loaded library or program that holds `address`, as it was
// loaded; empty when none does.
std::string LibraryFileOf(const void* address);

}  // namespace dotsmith
