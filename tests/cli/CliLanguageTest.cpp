#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <string>

#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

struct LanguageCase {
  const char* environment;  // as env(1) takes it
  const char* expected;     // the whole output of the refused run
};

// The real tool, as a user runs it under each locale.
TEST(CliLanguage, MessagesFollowTheLocaleOfTheEnvironment) {
  constexpr char kJapanese[] = "キードットオフセットは1～4の範囲で指定してください\n指定できる範囲: 1～5\n";
  constexpr char kEnglish[] = "Give a key dot offset from 1 to 4\nAllowed range: 1 to 5\n";
  const LanguageCase cases[] = {
      {"LC_ALL=ja_JP.UTF-8", kJapanese},
      {"LC_ALL=C.UTF-8", kJapanese},
      {"LC_ALL=en_US.UTF-8", kEnglish},
      // LC_MESSAGES before LANG, and nothing set at all.
      {"-u LC_ALL LC_MESSAGES=en_US.UTF-8 LANG=ja_JP.UTF-8", kEnglish},
      {"-u LC_ALL -u LC_MESSAGES -u LANG", kJapanese},
  };
  testing::TempDir dir;
  for (const LanguageCase& c : cases) {
    const std::string command = std::string("env ") + c.environment + " '" DOTSMITH_CLI "' create --keydot-offset 9 " +
                                "--output-folder '" + dir.Path().string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (const std::size_t n = ::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = ::pclose(pipe);
    EXPECT_EQ(output, c.expected) << c.environment;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.environment;
  }
}

}  // namespace
}  // namespace dotsmith
