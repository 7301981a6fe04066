/*
 * Points the mail opener setting at the demo's own script and, when the demo is started as that
 * opener, parses the handed-over arguments and shows them in a message box.
 */
#include "DemoMail.h"

#include <QFileInfo>
#include <QMessageBox>

#include "DemoPrograms.h"
#include "HandOffProgram.h"

#if !defined(CORVELLA_DEMO_MAIL_OPENER)
#error "CORVELLA_DEMO_MAIL_OPENER must be defined by the build"
#endif

void UseDemoMailOpener() { UseProgramBesideDemo(kMailOpenerSetting, {CORVELLA_DEMO_MAIL_OPENER}); }

int ShowMailHandOff(const QStringList& arguments) {
  QString subject;
  QString body;
  QString attachment;
  QStringList recipients;
  // An option takes the argument after it as its value, and ++i steps over that value so that it
  // is not read again as a recipient. For --utf8 --subject Report someone, the subject is Report
  // and the one recipient is someone.
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    // Keeps ++i inside the list when an option comes last.
    const bool hasValue = i + 1 < arguments.size();
    if (argument == QLatin1String("--utf8")) continue;
    if (argument == QLatin1String("--subject") && hasValue) {
      subject = arguments[++i];
    } else if (argument == QLatin1String("--body") && hasValue) {
      body = arguments[++i];
    } else if (argument == QLatin1String("--attach") && hasValue) {
      attachment = arguments[++i];
    } else {
      recipients << argument;
    }
  }
  const QFileInfo file(attachment);
  const QString attached = attachment.isEmpty() ? QStringLiteral("(none)")
                           : file.isFile()      ? QStringLiteral("%1 (%2 bytes)").arg(attachment).arg(file.size())
                                                : QStringLiteral("%1 (missing)").arg(attachment);
  QMessageBox box(QMessageBox::Information, QStringLiteral("corvella-demo: mail hand-off"),
                  QStringLiteral("A mail program would now open its compose window with this message.\n\n"
                                 "To: %1\nSubject: %2\nAttachment: %3")
                      .arg(recipients.isEmpty() ? QStringLiteral("(none)") : recipients.join(QLatin1String(", ")),
                           subject, attached),
                  QMessageBox::Ok);
  // The body may be long, so it goes into the box's expandable details.
  box.setDetailedText(body);
  box.exec();
  return 0;
}
