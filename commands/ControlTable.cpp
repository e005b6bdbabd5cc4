/*
 * Keeps control states in maps keyed by id, where a missing entry stands for the default.
 */
#include "commands/ControlTable.h"

#include "code/DotCode.h"
#include "commands/Settings.h"
#include "res/ResourceIds.h"

namespace dotsmith {

std::string ControlTable::ReadText(int id) {
  const auto it = texts_.find(id);
  return it == texts_.end() ? std::string() : it->second;
}

// Writing an empty text still adds an entry, so a snapshot taken afterwards differs from one in
// which the control was never written.
void ControlTable::WriteText(int id, std::string_view text) { texts_[id] = std::string(text); }

int ControlTable::GetCheck(int id) {
  const auto it = checks_.find(id);
  return it == checks_.end() ? 0 : it->second;
}

void ControlTable::SetCheck(int id, int state) { checks_[id] = state; }

void ControlTable::Enable(int id, bool enabled) { enabled_[id] = enabled; }

bool ControlTable::IsEnabled(int id) {
  const auto it = enabled_.find(id);
  return it == enabled_.end() || it->second;
}

// The settings come from a default-constructed profile, and the sound root that ReadSettings takes
// is dropped on return.
void FillFirstStartDefaults(DialogServices& dialog) {
  std::string soundRoot;
  ReadSettings(IniProfile(), dialog, soundRoot);
  for (int i = 0; i < kCellCount; ++i) dialog.WriteInt(IDC_CELL_0 + i, kInitialDigits[static_cast<std::size_t>(i)]);
  dialog.Enable(IDC_CELL_15, false);
  dialog.Enable(IDC_PLAY_AUDIO, false);
}

}  // namespace dotsmith
