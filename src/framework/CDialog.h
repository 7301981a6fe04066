// CDialog: a dialog built from a template, the base of every dialog of the library.
//
// A dialog object lives on the stack of the function that shows it. DoModal builds the window
// from the template (DialogTemplates.h) in the calling thread's language, calls OnInitDialog,
// shows the window centred on its owner (on the screen without one) unless OnInitDialog placed
// it, and runs a modal loop on the calling thread until EndDialog; then OnDestroy runs and the
// window goes. Create builds the same window modeless; DestroyWindow ends it. A product without
// an application object gets one for as long as the window exists.
//
// What reaches the dialog:
// - a click of a button, check box or radio button: OnCommand(id, BN_CLICKED); a change of an
//   edit's or spin box's text: EN_CHANGE; a change of a list's selection: LBN_SELCHANGE, a
//   double click on an item LBN_DBLCLK (by the control's ID).
// - OK (IDOK) calls OnOK, Cancel (IDCANCEL) OnCancel. Enter clicks the default button (IDOK
//   when the template has none; nothing when it is disabled); Escape is IDCANCEL; the close
//   box asks OnClose, which sends IDCANCEL.
// - F1 is WM_HELP: OnHelpInfo.
// - the pointer moving over the window's own client area (not over a control): OnMouseMove,
//   with or without a button held. Static texts and pictures let the pointer through, so their
//   area counts as the window's; buttons, edits, bars and the other controls keep it.
// - timers of SetTimer: OnTimer(id); messages sent with SendMessage/PostMessage:
//   WindowProc.
//
// Handlers run inside the modal loop; an exception thrown from one ends the dialog (result -1)
// and is thrown again from DoModal, where the export's guard catches it.
#pragma once

#include <QHash>
#include <QPointer>
#include <exception>
#include <map>
#include <memory>

#include "CDataExchange.h"
#include "CDlgItem.h"
#include "CWindowMessageEvent.h"
#include "WinDefs.h"
#include "corvella/CStr.h"

class CApplicationScope;
class CDialogWindow;
class QEvent;
class QObject;
class QTimer;

class CDialog {
 public:
  // templateId: the number of the dialog's template. owner: the window the dialog belongs to
  // (transient for it, centred on it), or null.
  explicit CDialog(int templateId, HWND owner = nullptr);
  virtual ~CDialog();
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Shows the dialog modally; returns the value given to EndDialog (IDOK, IDCANCEL, ...). -1
  // when the window cannot be made: no template of that number, no display, or a window of
  // this dialog that still exists.
  virtual int DoModal();
  // Builds the window modeless (not shown; see ShowWindow) and runs OnInitDialog. FALSE when
  // the window cannot be made.
  BOOL Create();
  // Ends the window (OnDestroy first). FALSE when there is none.
  BOOL DestroyWindow();
  // SW_HIDE hides the window, SW_SHOW / SW_SHOWNORMAL show it (and restore it when minimised).
  // Hiding a modal dialog keeps its modal loop running (DoModal returns only on EndDialog), so a
  // dialog can step aside for another one and come back. FALSE when there is no window.
  BOOL ShowWindow(int command);
  // Ends the modal loop; DoModal returns result. Before the loop runs (inside OnInitDialog)
  // the window is never shown.
  void EndDialog(int result);

  // The dialog's window; null before DoModal/Create and after it has gone.
  HWND GetSafeHwnd() const;
  // The dialog of a framework window; null for any other window.
  static CDialog* FromHandle(HWND window);
  int GetTemplateId() const { return m_templateId; }
  HWND GetOwner() const { return m_owner.data(); }
  // Makes window the owner; an existing window becomes transient for it at once.
  void SetOwner(HWND owner);
  // TRUE: the window is a top-level window of its own that is only transient for the owner's
  // window (kept above it and centred on it), not the owner's child. Qt disables every child
  // of a disabled widget, windows included, so a modeless window that must stay usable while
  // its owner is disabled needs this. Takes effect when the window is made.
  void SetTopLevelOwned(BOOL topLevel) { m_bTopLevelOwned = topLevel != FALSE; }
  // Centres the window on the owner given (the dialog's owner when null; the screen when
  // neither exists), kept inside the screen's available area.
  void CenterWindow(HWND alternateOwner = nullptr);

  // Controls by ID (see CDlgItem for the operations).
  QWidget* GetDlgItem(int id) const;
  CDlgItem Item(int id) const { return CDlgItem(GetDlgItem(id)); }
  void SetDlgItemText(int id, const char* text) { Item(id).SetText(text); }
  CStr GetDlgItemText(int id) const { return Item(id).GetText(); }
  void SetDlgItemInt(int id, int value) { Item(id).SetInt(value); }
  int GetDlgItemInt(int id, BOOL* ok = nullptr) const { return Item(id).GetInt(ok); }
  void CheckDlgButton(int id, int state) { Item(id).SetCheck(state); }
  int IsDlgButtonChecked(int id) const { return Item(id).GetCheck(); }
  void GotoDlgCtrl(int id) { Item(id).SetFocus(); }

  // TRUE: reads the controls into the members; FALSE: writes the members into the controls
  // (both through DoDataExchange). Returns FALSE when reading failed (a number field holds no
  // number, a control is missing); the focus then goes to that control.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  // Starts (or restarts with the new interval) timer id, which calls OnTimer(id) every
  // elapse milliseconds until killed or the window goes. Returns id; 0 for id 0 or without a
  // window.
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse);
  BOOL KillTimer(UINT_PTR id);

 protected:
  // After the window and its controls exist, before it shows. The default writes the members
  // into the controls (UpdateData(FALSE)) and returns TRUE.
  virtual BOOL OnInitDialog();
  virtual void DoDataExchange(CDataExchange* pDX);
  // The default reads the controls (UpdateData(TRUE)) and, when that succeeds, ends with IDOK.
  virtual void OnOK();
  // The default ends with IDCANCEL.
  virtual void OnCancel();
  // A command from control id (see above). The default calls OnOK for IDOK and OnCancel for
  // IDCANCEL clicks; overrides call it for what they do not handle.
  virtual void OnCommand(int id, int code);
  virtual void OnTimer(UINT_PTR id);
  // F1. Returns TRUE when help was given; the default gives none.
  virtual BOOL OnHelpInfo();
  // WM_MOUSEMOVE: the pointer is at point (client coordinates) over the window's own area. The
  // default does nothing.
  virtual void OnMouseMove(POINT point);
  // The close box. The default sends IDCANCEL.
  virtual void OnClose();
  // The window is about to go; its controls can still be read.
  virtual void OnDestroy();
  // A window message. The default answers WM_COMMAND (OnCommand), WM_HELP (OnHelpInfo) and
  // WM_CLOSE (OnClose) and returns 0 for everything else.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Input (keys, mouse, wheel) for one of the dialog's controls, before the control sees it.
  // TRUE swallows it. The default lets everything through.
  virtual BOOL PreTranslateMessage(QObject* receiver, QEvent* event);
  // Any event that reaches the window itself, input its controls left alone included, before
  // the framework handles it. TRUE swallows it. The default lets everything through.
  virtual BOOL OnWindowEvent(QEvent* event);

  // Runs a handler; what it throws ends the dialog and is thrown again from DoModal. Handlers a
  // dialog connects to signals itself go through it too.
  template <typename Body>
  void Dispatch(Body&& body) noexcept;

 private:
  friend class CDialogWindow;

  bool BuildWindow();
  void ConnectControls();
  void PrepareToShow();
  void ApplyTransientOwner();

  int m_templateId;
  QPointer<QWidget> m_owner;
  bool m_bTopLevelOwned = false;
  QPointer<CDialogWindow> m_window;
  QPointer<CDialogWindow> m_deferredWindow;
  QHash<int, QPointer<QWidget>> m_controls;
  std::map<UINT_PTR, QTimer*> m_timers;
  bool m_ended = false;
  int m_result = -1;
  int m_dispatchDepth = 0;
  std::exception_ptr m_failure;
  // Holds an application object for a product without one, while the window exists.
  std::unique_ptr<CApplicationScope> m_application;
};

template <typename Body>
void CDialog::Dispatch(Body&& body) noexcept {
  ++m_dispatchDepth;
  try {
    body();
  } catch (...) {
    if (!m_failure) m_failure = std::current_exception();
    EndDialog(-1);
  }
  --m_dispatchDepth;
}
