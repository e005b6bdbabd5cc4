#pragma once

namespace dotsmith {

// Shows the English texts when the user's locale asks for a language other
// than Japanese (platform/MessageLanguage.h), from the module that reads the
// translation file; keeps the built-in texts, and loads nothing, otherwise or
// when the module or the file is missing.
void UseUserLanguage();

}  // namespace dotsmith
