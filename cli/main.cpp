/*
 * Calls UseUserLanguage before RunCli, whose result becomes the exit status of the process.
 */
#include <iostream>

#include "cli/Cli.h"
#include "cli/CliLanguage.h"
#include "platform/Terminal.h"

int main(int argc, char** argv) {
  dotsmith::UseUserLanguage();
  return dotsmith::RunCli(argc, argv, std::cout, std::cerr, dotsmith::StandardErrorIsTerminal());
}
