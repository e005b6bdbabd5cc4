#include <unistd.h>

#include <cerrno>
#include <string>

#include "scan/PdfWorker.h"

// dotsmith-pdf-worker MODULE: reads the work from its standard input, whole,
// and answers on its standard output.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string input;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return 2;
    }
    input.append(chunk, static_cast<std::size_t>(got));
  }
  return dotsmith::decode::ServePdfWork(argv[1], input, STDOUT_FILENO);
}
