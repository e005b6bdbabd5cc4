#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <filesystem>

#include "cli/Cli.h"
#include "tests/support/TempDir.h"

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

// Runs the test body inside a fresh folder, as a user in an empty folder would.
class InFreshFolder : public ::testing::Test {
 protected:
  InFreshFolder() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(dir.Path()); }
  ~InFreshFolder() override { std::filesystem::current_path(previous_); }
  TempDir dir;

 private:
  std::filesystem::path previous_;
};

}  // namespace dotsmith::testing
