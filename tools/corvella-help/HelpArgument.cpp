/*
 * Cuts the argument at its "::/" separators. The file and partner keep their raw bytes, while only
 * the topic is decoded as UTF-8.
 */
#include "HelpArgument.h"

namespace {

constexpr char kSeparator[] = "::/";
constexpr qsizetype kSeparatorSize = sizeof kSeparator - 1;

}  // namespace

HelpTarget ParseHelpArgument(const QByteArray& argument) {
  HelpTarget target;
  const qsizetype fileEnd = argument.indexOf(kSeparator);
  if (fileEnd < 0) {
    target.file = argument;
    return target;
  }
  target.file = argument.left(fileEnd);
  const QByteArray rest = argument.mid(fileEnd + kSeparatorSize);
  const qsizetype partnerEnd = rest.indexOf(kSeparator);
  if (partnerEnd >= 0) {
    const QByteArray partner = rest.left(partnerEnd);
    // "a.chm::/b.chm::/c.htm" gives partner "b.chm" and topic "c.htm"; "a.chm::/x/b.chm::/c.htm"
    // keeps "x/b.chm::/c.htm" whole as the topic.
    if (partner.toLower().endsWith(".chm") && !partner.contains('/')) {
      target.partner = partner;
      target.topic = QString::fromUtf8(rest.mid(partnerEnd + kSeparatorSize));
      return target;
    }
  }
  target.topic = QString::fromUtf8(rest);
  return target;
}
