// The help viewer's argument on arbitrary text, and against the library's own composition:
// the parts of an argument always add up to the argument again, and whatever the library
// composes from a help file, a partner file name and a topic, the viewer splits back into the
// same three.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

#include "HelpArgument.h"
#include "HelpLauncher.h"

namespace {

QByteArray Rejoined(const HelpTarget& target, bool hadSeparator) {
  QByteArray text = target.file;
  if (!target.partner.isEmpty()) text += "::/" + target.partner;
  if (hadSeparator) text += "::/" + target.topic.toUtf8();
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The topic is text: only valid UTF-8 arguments rejoin byte for byte.
  const QByteArray argument = QByteArray::fromStdString(bytes);
  const HelpTarget parsed = ParseHelpArgument(argument);
  if (parsed.file.contains("::/")) __builtin_trap();
  if (QString::fromUtf8(argument).toUtf8() == argument && Rejoined(parsed, argument.contains("::/")) != argument)
    __builtin_trap();

  // The input as the three parts the library composes from: file, partner and topic separated by
  // line feeds. Only parts the library can produce count: a help file path and a topic without
  // "::/" or NUL, a partner file name ending in ".chm" without '/'.
  const std::string text = bytes.substr(0, bytes.find('\0'));
  const std::size_t first = text.find('\n');
  const std::size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
  if (second == std::string::npos) return 0;
  const std::string file = text.substr(0, first);
  const std::string partner = text.substr(first + 1, second - first - 1);
  const std::string topic = text.substr(second + 1);
  const QString qFile = QString::fromUtf8(file), qPartner = QString::fromUtf8(partner), qTopic = QString::fromUtf8(topic);
  if (qFile.contains(QStringLiteral("::/")) || qTopic.contains(QStringLiteral("::/"))) return 0;
  if (!partner.empty() && (!qPartner.endsWith(QStringLiteral(".chm"), Qt::CaseInsensitive) ||
                           qPartner.contains(QLatin1Char('/'))))
    return 0;
  // The topic's ".htm" is the viewer's page name; "::/" can only arise across that boundary.
  if ((qTopic + QStringLiteral(".htm")).contains(QStringLiteral("::/"))) return 0;

  const CStr composed = ComposeHelpArgument(file.c_str(), partner.c_str(), topic.c_str());
  const HelpTarget target = ParseHelpArgument(QByteArray(static_cast<const char*>(composed)));
  if (target.file != QByteArray::fromStdString(file)) __builtin_trap();
  if (topic.empty()) {
    if (!target.partner.isEmpty() || !target.topic.isEmpty()) __builtin_trap();
  } else {
    if (target.partner != QByteArray::fromStdString(partner) || target.topic != qTopic + QStringLiteral(".htm")) __builtin_trap();
  }
  return 0;
}
