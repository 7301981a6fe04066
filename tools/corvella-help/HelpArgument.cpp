#include "HelpArgument.h"

namespace {

const QString kSeparator = QStringLiteral("::/");

}  // namespace

HelpTarget ParseHelpArgument(const QString& argument) {
  HelpTarget target;
  const qsizetype fileEnd = argument.indexOf(kSeparator);
  if (fileEnd < 0) {
    target.file = argument;
    return target;
  }
  target.file = argument.left(fileEnd);
  const QString rest = argument.mid(fileEnd + kSeparator.size());
  const qsizetype partnerEnd = rest.indexOf(kSeparator);
  if (partnerEnd >= 0) {
    const QString partner = rest.left(partnerEnd);
    if (partner.endsWith(QStringLiteral(".chm"), Qt::CaseInsensitive) && !partner.contains(QLatin1Char('/'))) {
      target.partner = partner;
      target.topic = rest.mid(partnerEnd + kSeparator.size());
      return target;
    }
  }
  target.topic = rest;
  return target;
}
