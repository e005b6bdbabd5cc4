#include <iostream>

#include "cli/Cli.h"
#include "platform/Terminal.h"

int main(int argc, char** argv) {
  return dotsmith::RunCli(argc, argv, std::cout, std::cerr, dotsmith::StandardErrorIsTerminal());
}
