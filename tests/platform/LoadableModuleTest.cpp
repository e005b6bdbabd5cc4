#include "platform/LoadableModule.h"

#include <gtest/gtest.h>

namespace dotsmith {
namespace {

// The system's compression library stands in for a module: it is always there.
constexpr char kLibrary[] = "libz.so.1";

TEST(LoadableModule, TheFirstModuleThatLoadsAndHoldsTheSymbolIsUsed) {
  const struct {
    const char* name;
    std::vector<std::string> paths;
    const char* symbol;
    bool found;
    const char* failure;  // a part of the reason, when not found
  } cases[] = {
      {"found", {kLibrary}, "zlibVersion", true, ""},
      {"after a missing one", {"", "/no/such/module.so", kLibrary}, "zlibVersion", true, ""},
      {"missing", {"/no/such/module.so"}, "zlibVersion", false, "/no/such/module.so"},
      {"lacks the symbol", {kLibrary}, "no_such_function", false, "lacks no_such_function"},
      {"no paths", {}, "zlibVersion", false, "no module"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string failure;
    void* address = LoadModuleSymbol(c.paths, c.symbol, failure);
    EXPECT_EQ(address != nullptr, c.found);
    if (!c.found) {
      EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
    }
  }
}

}  // namespace
}  // namespace dotsmith
