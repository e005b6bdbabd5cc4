#pragma once

#include <map>
#include <string>

#include "commands/DialogServices.h"

namespace dotsmith {

// Dialog services over a plain table of control values, with no window: the
// command-line tool and the tests' fake dialog build on it. Every control
// starts empty, unchecked and enabled.
class ControlTable : public DialogServices {
 public:
  std::string ReadText(int id) override;
  void WriteText(int id, std::string_view text) override;
  int GetCheck(int id) override;
  void SetCheck(int id, int state) override;
  void Enable(int id, bool enabled) override;
  bool IsEnabled(int id) override;
  void SetFocus(int id) override { focus_ = id; }

  int Focus() const { return focus_; }

  // Every control's text, check state and enabled state, for comparisons.
  struct Snapshot {
    std::map<int, std::string> texts;
    std::map<int, int> checks;
    std::map<int, bool> enabled;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() const { return {texts_, checks_, enabled_}; }

 private:
  std::map<int, std::string> texts_;
  std::map<int, int> checks_;
  std::map<int, bool> enabled_;
  int focus_ = 0;
};

// Fills a table with the fields of a first start: the default settings and the
// initial digits, checksum cell and play button disabled.
void FillFirstStartDefaults(DialogServices& dialog);

}  // namespace dotsmith
