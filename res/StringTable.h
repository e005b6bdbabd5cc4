#pragma once

#include <string_view>

namespace dotsmith {

// The text of string-table entry `id`, in UTF-8; empty for an unknown number.
std::string_view LoadString(int id);

// The application's name, used as the caption of every message box.
inline constexpr std::string_view kApplicationName = "Dotsmith";

}  // namespace dotsmith
