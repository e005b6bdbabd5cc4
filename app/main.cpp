/*
 * Parses the command line, then either draws a window into a file or starts the interactive
 * application. Help and version requests are handled from the raw arguments before the application
 * object exists. The exit code is 0 on success, 1 when the picture cannot be saved and 2 for bad
 * arguments.
 */
#include <QString>
#include <QStringList>
#include <cstring>
#include <iostream>

#include "app/CDotsmithApp.h"
#include "res/Version.h"

namespace {

constexpr char kUsage[] =
    "Usage: dotsmith [--help] [--version] [--screenshot FILE [--window NAME | --about]]\n"
    "Opens the dialog that makes dot-code images.\n"
    "\n"
    "Options:\n"
    "  --help             print this help and exit\n"
    "  --version          print the version and exit\n"
    "  --screenshot FILE  draw the main dialog into FILE (PNG) and exit\n"
    "  --window NAME      with --screenshot: draw that window over it instead:\n"
    "                     about, sheet, calibration, profiles or progress\n"
    "  --about            the same as --window about\n";

}  // namespace

int main(int argc, char** argv) {
  // These two need no display, so they are answered before the toolkit starts.
  for (int i = 1; i < argc; ++i) {
    // The whole line is scanned before anything else is parsed, so "--screenshot --help" prints
    // the help instead of taking "--help" as a file name. If both options are given, the first one
    // wins.
    if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << "dotsmith " << dotsmith::kVersion << '\n';
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      std::cout << kUsage;
      return 0;
    }
  }
  dotsmith::CDotsmithApp app(argc, argv);
  // The toolkit has taken its own options out of the arguments.
  const QStringList arguments = app.arguments();
  QString screenshot;
  QString window = QStringLiteral("main");
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("--screenshot")) {
      if (i + 1 == arguments.size()) {
        std::cerr << "dotsmith: --screenshot needs a FILE\n" << kUsage;
        return 2;
      }
      // The increment consumes the value, so the loop does not meet the file name again as an
      // argument.
      screenshot = arguments[++i];
    } else if (arguments[i] == QLatin1String("--about")) {
      window = QStringLiteral("about");
    } else if (arguments[i] == QLatin1String("--window") && i + 1 < arguments.size()) {
      // A "--window" at the end of the line has no name to take, so it drops to the branch below
      // and is reported as unknown. When windows are named more than once, the last one counts.
      window = arguments[++i];
    } else {
      std::cerr << "dotsmith: unknown argument " << arguments[i].toStdString() << '\n' << kUsage;
      return 2;
    }
  }
  if (!screenshot.isEmpty()) {
    if (app.SaveScreenshot(screenshot, window)) return 0;
    std::cerr << "dotsmith: cannot write " << screenshot.toStdString() << '\n';
    return 1;
  }
  app.InitInstance();
  return 0;
}
