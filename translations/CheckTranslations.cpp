// Fails the build when a text of the program has no English: every text of
// the string table and the dialog templates must have a finished translation
// in the translation source, made from its present built-in text, with the
// same "%1" placeholders, and the compiled file must give it.
//   dotsmith-check-translations SOURCE.ts COMPILED.qm
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTranslator>
#include <QXmlStreamReader>
#include <iostream>
#include <map>
#include <set>

#include "res/TextKeys.h"
#include "translations/Translation.h"

namespace {

struct Message {
  QString source;
  QString translation;
  QString state;  // the translation's type: "unfinished", "vanished", ... or empty
};

// Streams through the XML and keeps the id of the latest message element, so that the source and
// translation elements after it are stored under that key. On malformed XML the loop ends, `error`
// is set and the map holds only what was read before.
std::map<std::string, Message> ReadMessages(QFile& file, QString& error) {
  std::map<std::string, Message> messages;
  QXmlStreamReader xml(&file);
  std::string id;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("message")) {
      id = xml.attributes().value(QLatin1String("id")).toString().toStdString();
      // Makes the entry even if the message has no source or translation. A message without an id
      // lands under the empty key, and its texts are skipped.
      messages[id];
    } else if (xml.name() == QLatin1String("source") && !id.empty()) {
      messages[id].source = xml.readElementText();
    } else if (xml.name() == QLatin1String("translation") && !id.empty()) {
      // The attribute is read first because readElementText moves the reader on to the end tag,
      // where the attributes are gone. A child element inside the text counts as an XML error.
      messages[id].state = xml.attributes().value(QLatin1String("type")).toString();
      messages[id].translation = xml.readElementText();
    }
  }
  if (xml.hasError()) error = xml.errorString();
  return messages;
}

// As a set, the result ignores order and repetition: "%1 of %2" matches "%2: %1, %1". Only one
// digit is taken, so "%12" counts as "%1".
QSet<QString> Placeholders(const QString& text) {
  QSet<QString> found;
  static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
  for (const QRegularExpressionMatch& match : placeholder.globalMatch(text)) found.insert(match.captured());
  return found;
}

}  // namespace

// Exits with 2 for wrong arguments or files that do not load, 1 for malformed XML or any problem
// found, and 0 otherwise. Problems are collected first, so one run reports them all.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: dotsmith-check-translations SOURCE.ts COMPILED.qm\n";
    return 2;
  }
  QFile source(QString::fromLocal8Bit(argv[1]));
  QTranslator compiled;
  if (!source.open(QIODevice::ReadOnly) || !compiled.load(QString::fromLocal8Bit(argv[2]))) {
    std::cerr << "dotsmith-check-translations: cannot read " << argv[1] << " and " << argv[2] << '\n';
    return 2;
  }
  QString error;
  std::map<std::string, Message> messages = ReadMessages(source, error);
  if (!error.isEmpty()) {
    std::cerr << argv[1] << ": " << error.toStdString() << '\n';
    return 1;
  }
  std::vector<std::string> problems;
  std::set<std::string> used;
  for (const dotsmith::SourceText& text : dotsmith::TranslatableTexts()) {
    const std::string what = text.key + " \"" + std::string(text.text) + "\"";
    // The key is marked as used before its message is looked up, so the leftover check below
    // passes over it whatever this loop finds.
    if (!used.insert(text.key).second) {
      problems.push_back(what + ": a second text under this key (two controls at one place?)");
      continue;
    }
    const auto found = messages.find(text.key);
    if (found == messages.end()) {
      problems.push_back(what + ": no English (build the target update_translations, then write it)");
      continue;
    }
    const Message& message = found->second;
    const QString builtIn = QString::fromUtf8(text.text.data(), static_cast<qsizetype>(text.text.size()));
    // The first failing test decides, so each text gets at most one problem here.
    if (message.source != builtIn) {
      // A finished translation has no type attribute, so any state at all is refused.
      problems.push_back(what + ": the English was written for another text (update_translations, then revise it)");
    } else if (message.translation.isEmpty() || !message.state.isEmpty()) {
      problems.push_back(what + ": the English is empty or unfinished");
    } else if (Placeholders(message.translation) != Placeholders(builtIn)) {
      // A key absent from the compiled file gives an empty optional, which is unequal to every
      // string.
      problems.push_back(what + ": the English has other %1 placeholders");
    } else if (dotsmith::TranslatedText(compiled, text.key) != message.translation) {
      problems.push_back(what + ": the compiled translation file does not give the English");
    }
  }
  for (const auto& [key, message] : messages) {
    // Vanished and obsolete messages may stay in the source without failing the check.
    if (!used.contains(key) && message.state != QLatin1String("vanished") &&
        message.state != QLatin1String("obsolete")) {
      problems.push_back(key + ": English for a text the program no longer has (update_translations drops it)");
    }
  }
  for (const std::string& problem : problems) std::cerr << argv[1] << ": " << problem << '\n';
  return problems.empty() ? 0 : 1;
}
