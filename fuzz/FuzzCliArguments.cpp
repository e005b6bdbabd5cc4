// Arguments of dotsmith-cli's encode and decode subcommands: the input's first
// byte picks the subcommand, the rest is split at NUL bytes into its arguments.
// Arguments that name another subcommand are left out, so that no run writes
// files, plays sound or prints.
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "fuzz/FuzzCheck.h"

using namespace dotsmith;
using dotsmith::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::vector<std::string> args = {"dotsmith-cli", data[0] % 2 == 0 ? "encode" : "decode"};
  const std::string_view rest = fuzz::AsText(data + 1, size - 1);
  for (std::size_t start = 0; start <= rest.size();) {
    const std::size_t end = std::min(rest.find('\0', start), rest.size());
    args.emplace_back(rest.substr(start, end - start));
    start = end + 1;
  }
  for (const std::string& arg : args) {
    if (arg == "create" || arg == "select" || arg == "csv" || arg == "play" || arg == "import" || arg == "sync" ||
        arg == "print" || arg == "printers") {
      return 0;
    }
  }
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());

  std::ostringstream out;
  std::ostringstream err;
  const int status = RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
  Check(status >= 0 && status <= 2, "exit status 0, 1 or 2");
  Check(status == 0 ? err.str().empty() : !err.str().empty(), "an error status comes with a message");
  Check(status != 2 || err.str().find("Usage") != std::string::npos, "a usage error shows the usage");
  return 0;
}
