// CDialogWindow: the Qt window of a CDialog. It hands what happens to the window (commands,
// keys, closing, window messages, input) to its dialog's handlers and owns nothing else;
// dialogs never derive from it (derive from CDialog).
#pragma once

#include <QDialog>

class CDialog;

class CDialogWindow : public QDialog {
 public:
  CDialogWindow(CDialog* dialog, QWidget* owner);

  // The dialog this window belongs to; null once the dialog has let go of it.
  CDialog* Dialog() const { return m_dialog; }
  void Detach() { m_dialog = nullptr; }
  // Ends the modal loop with result without asking the dialog (CDialog::EndDialog, and the
  // way out when a dialog's handlers would not close it).
  // Ends the modal loop, also of a window hidden with HideKeepingLoop.
  void FinishModal(int result);
  // Hides the window without ending its modal loop (QDialog's own hide ends it).
  void HideKeepingLoop();

  void setVisible(bool visible) override;

  // Escape, the close box and QDialog's own accept/reject paths reach the dialog as the
  // commands IDCANCEL and IDOK.
  void accept() override;
  void reject() override;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CDialog* m_dialog;
  bool m_keepingLoop = false;
  bool m_hiddenKeepingLoop = false;
};
