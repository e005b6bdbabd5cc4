#pragma once

#include <QString>
#include <QTranslator>
#include <optional>
#include <string>
#include <vector>

// Reading the English texts with the toolkit's translator: the translation
// file holds each text under the key that res/TextKeys.h gives it.
namespace dotsmith {

// Loads the first of `paths` that is a translation file; false when none is.
bool LoadTranslation(QTranslator& translator, const std::vector<std::string>& paths);

// The translation of the text under `key`; nothing when the file has none.
std::optional<QString> TranslatedText(const QTranslator& translator, const std::string& key);

}  // namespace dotsmith
