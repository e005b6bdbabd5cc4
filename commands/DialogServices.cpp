/*
 * Default replies for front ends that do not override them, naming files through ListNames, plus
 * the number parsing behind ReadInt.
 */
#include "commands/DialogServices.h"

#include "code/Numbers.h"
#include "commands/NameList.h"
#include "res/ResourceIds.h"

namespace dotsmith {

void DialogServices::ShowFilesMade(int stringId, const std::vector<std::string>& files) {
  ShowMessage(stringId, MessageStyle::kSuccess, ListNames(files));
}

bool DialogServices::ConfirmReplace(const std::vector<std::string>& ours, const std::vector<std::string>& others) {
  std::vector<std::string> files = ours;
  files.insert(files.end(), others.begin(), others.end());
  return Ask(IDS_ASK_REPLACE_FILES, ListNames(files));
}

std::int32_t ParseDialogInt(std::string_view text) {
  const LeadingNumber number = ScanLeadingNumber(text);
  // Overflow gives 0 rather than a clipped number, so the cast does not cut off high digits.
  return number.overflow ? 0 : static_cast<std::int32_t>(number.value);
}

}  // namespace dotsmith
