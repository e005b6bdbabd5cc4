#include "translations/Translation.h"

namespace dotsmith {

bool LoadTranslation(QTranslator& translator, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (translator.load(QString::fromStdString(path))) return true;
  }
  return false;
}

std::optional<QString> TranslatedText(const QTranslator& translator, const std::string& key) {
  // A file made from keys holds its texts outside any context, as the
  // toolkit's qtTrId looks them up.
  QString text = translator.translate(nullptr, key.c_str());
  if (text.isEmpty()) return std::nullopt;
  return text;
}

}  // namespace dotsmith
