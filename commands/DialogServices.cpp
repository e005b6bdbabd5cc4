#include "commands/DialogServices.h"

#include "code/Numbers.h"

namespace dotsmith {

std::int32_t ParseDialogInt(std::string_view text) {
  const LeadingNumber number = ScanLeadingNumber(text);
  return number.overflow ? 0 : static_cast<std::int32_t>(number.value);
}

}  // namespace dotsmith
