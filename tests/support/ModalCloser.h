// Closes every modal window that comes up while the object lives, and remembers what each
// one said, so that a test of code which blocks in a modal box neither hangs nor loses sight
// of the box.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

class ModalCloser {
 public:
  struct Seen {
    std::string title;
    std::string text;  // the message of a QMessageBox, else empty
    bool applicationModal = false;
    bool hasOwner = false;
    bool hasIcon = false;  // a QMessageBox's standard icon
  };

  explicit ModalCloser(int intervalMs = 20) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { CloseActive(); });
    m_timer.start(intervalMs);
  }

  const std::vector<Seen>& SeenWindows() const { return m_seen; }

 private:
  void CloseActive() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    Seen seen;
    seen.title = modal->windowTitle().toStdString();
    seen.applicationModal = modal->windowModality() == Qt::ApplicationModal;
    seen.hasOwner = modal->parentWidget() != nullptr;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      seen.text = box->text().toStdString();
      seen.hasIcon = box->icon() != QMessageBox::NoIcon;
    }
    m_seen.push_back(seen);
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  }

  QTimer m_timer;
  std::vector<Seen> m_seen;
};
