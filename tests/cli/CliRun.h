#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"

namespace dotsmith::testing {

// What one run of the command-line tool gave.
struct CliRun {
  int status;
  std::string out;
  std::string err;
};

// Runs "dotsmith-cli" with these arguments, capturing both output streams.
inline CliRun Cli(std::vector<std::string> args) {
  args.insert(args.begin(), "dotsmith-cli");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int status = RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

}  // namespace dotsmith::testing
