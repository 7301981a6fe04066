#include "CDialogWindow.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include "CDialog.h"
#include "CDialogWindowAccessible.h"
#include "CWindowMessageEvent.h"

CDialogWindow::CDialogWindow(CDialog* dialog, QWidget* owner) : QDialog(owner), m_dialog(dialog) {
  static const bool accessibleInstalled = (QAccessible::installFactory(&CDialogWindowAccessible::Create), true);
  (void)accessibleInstalled;
  setMouseTracking(true);
}

void CDialogWindow::FinishModal(int result) {
  if (m_hiddenKeepingLoop) {
    // QDialog leaves exec()'s loop only on the way from shown to hidden, so the window is
    // shown again for that moment, never on screen.
    setAttribute(Qt::WA_DontShowOnScreen, true);
    setVisible(true);
  }
  QDialog::done(result);
  setAttribute(Qt::WA_DontShowOnScreen, false);
}

void CDialogWindow::HideKeepingLoop() {
  m_keepingLoop = true;
  hide();
  m_keepingLoop = false;
}

void CDialogWindow::setVisible(bool visible) {
  if (!visible && m_keepingLoop) {
    // QDialog::setVisible(false) would also leave exec()'s loop.
    QWidget::setVisible(false);
    m_hiddenKeepingLoop = true;
    return;
  }
  m_hiddenKeepingLoop = false;
  QDialog::setVisible(visible);
}

void CDialogWindow::mouseMoveEvent(QMouseEvent* event) {
  // A move a control left alone travels on to the window; only one over the window's own area
  // (or a control that lets the pointer through) is the dialog's.
  const QPoint point = event->position().toPoint();
  if (m_dialog != nullptr && childAt(point) == nullptr)
    m_dialog->Dispatch([&] { m_dialog->OnMouseMove(POINT{point.x(), point.y()}); });
  QDialog::mouseMoveEvent(event);
}

void CDialogWindow::accept() {
  if (m_dialog != nullptr) m_dialog->Dispatch([&] { m_dialog->OnCommand(IDOK, BN_CLICKED); });
}

void CDialogWindow::reject() {
  if (m_dialog != nullptr) m_dialog->Dispatch([&] { m_dialog->OnCommand(IDCANCEL, BN_CLICKED); });
}

bool CDialogWindow::event(QEvent* event) {
  if (event->type() == CWindowMessageEvent::EventType()) {
    auto* message = static_cast<CWindowMessageEvent*>(event);
    if (m_dialog != nullptr)
      m_dialog->Dispatch([&] {
        message->SetResult(m_dialog->WindowProc(message->Message(), message->WParam(), message->LParam()));
      });
    return true;
  }
  if (m_dialog != nullptr) {
    BOOL handled = FALSE;
    m_dialog->Dispatch([&] { handled = m_dialog->OnWindowEvent(event); });
    if (handled) return true;
  }
  return QDialog::event(event);
}

void CDialogWindow::keyPressEvent(QKeyEvent* event) {
  if (m_dialog == nullptr || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    QDialog::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_F1:
      m_dialog->Dispatch([&] { m_dialog->WindowProc(WM_HELP, 0, 0); });
      return;
    case Qt::Key_Escape:
      reject();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // A focused push button has clicked itself already; here Enter means the default
      // button, and IDOK when the dialog has none. A disabled default button swallows it.
      for (QPushButton* button : findChildren<QPushButton*>()) {
        if (!button->isDefault() || !button->isVisible()) continue;
        if (button->isEnabled()) button->click();
        return;
      }
      m_dialog->Dispatch([&] { m_dialog->OnCommand(IDOK, BN_CLICKED); });
      return;
    }
    default:
      QDialog::keyPressEvent(event);
  }
}

void CDialogWindow::closeEvent(QCloseEvent* event) {
  // The window goes only through EndDialog or DestroyWindow; the close box is a request.
  event->ignore();
  if (m_dialog != nullptr) m_dialog->Dispatch([&] { m_dialog->WindowProc(WM_CLOSE, 0, 0); });
}

bool CDialogWindow::eventFilter(QObject* watched, QEvent* event) {
  if (m_dialog == nullptr) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel: {
      BOOL handled = FALSE;
      m_dialog->Dispatch([&] { handled = m_dialog->PreTranslateMessage(watched, event); });
      return handled != FALSE;
    }
    default:
      return false;
  }
}
