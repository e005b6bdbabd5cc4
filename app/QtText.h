#pragma once

#include <QCoreApplication>
#include <QString>
#include <string>
#include <string_view>

namespace dotsmith {

// Our texts are UTF-8 throughout.
inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The text under `key` (res/TextKeys.h) in the user's language: its
// translation when the application has installed one that has it, else the
// built-in text.
inline QString LocalText(const std::string& key, std::string_view builtIn) {
  const QString translated = qtTrId(key.c_str());
  return translated == QLatin1String(key) ? ToQString(builtIn) : translated;
}

}  // namespace dotsmith
