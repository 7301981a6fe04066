/*
 * Reports an internal error in a modal message box, or on standard error when the application
 * scope yields no application object.
 */
#include "InternalErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "UiApplication.h"

namespace {

constexpr const char* kCaption = "INTERNAL ERROR";

void PrintInstead(const char* text) { std::fprintf(stderr, "%s: %s\n", kCaption, text); }

}  // namespace

void ShowInternalErrorBox(const char* text) {
  if (text == nullptr) text = "";
  const CApplicationScope application;
  if (application.Application() == nullptr) {
    PrintInstead(text);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kCaption), QString::fromUtf8(text), QMessageBox::Ok);
  // Plain text keeps Qt from interpreting anything in the message as markup.
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}
