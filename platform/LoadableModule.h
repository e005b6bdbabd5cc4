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

}  // namespace dotsmith
