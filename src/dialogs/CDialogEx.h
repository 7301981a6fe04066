// CDialogEx: the richer dialog base. On top of CDialog it remembers where the dialog was
// shown, runs named timers, updates control states from the members through one hook, answers
// F1 through OnHelpRequest, moves the window by a drag area of the client, answers a
// registered window message, and colours its controls (for skins, see BitmapDialog.h).
//
//   class CMyDialog : public CDialogEx {
//    public:
//     CMyDialog() : CDialogEx(2027, nullptr) {}
//    protected:
//     BOOL OnInitDialog() override {
//       CDialogEx::OnInitDialog();               // position, initialised flag, ...
//       ApplyUIContext(this, &m_context, 1, 1);
//       SetNamedTimer("Blink", 500, 0);
//       return TRUE;
//     }
//     void OnNamedTimer(const CStr& name) override { ... }
//     void OnHelpRequest() override { Corvella_Help(...); }
//   };
//
// Overrides of OnInitDialog, OnDestroy, OnTimer, OnHelpInfo and WindowProc call this class's
// version.
#pragma once

#include <QPoint>
#include <QPointer>
#include <vector>

#include "framework/CDialog.h"

class QBrush;

class CDialogEx : public CDialog {
 public:
  // A timer started with SetNamedTimer.
  struct NamedTimer {
    CStr name;
    UINT_PTR id = 0;
    UINT interval = 0;
    int oneShot = 0;   // the flag of SetNamedTimer
    int reserved = 0;
  };

  // The identifier of the first named timer; later ones count up from the largest in use.
  static constexpr UINT_PTR kFirstNamedTimerId = 0x7000;

  CDialogEx(int templateId, HWND owner);

  // DoModal with no position and no help argument.
  int DoModal() override;
  // Stores value; with position given and neither coordinate -1, the window's top-left corner
  // (frame included) is placed there; text is kept as the dialog's help argument. After the
  // loop, when position was given, it receives where the window's top-left corner was when it
  // closed. Returns as CDialog::DoModal.
  int DoModal(int value, POINT* position, const char* text);

  int GetModalValue() const { return m_nModalValue; }
  const CStr& GetHelpArgument() const { return m_strTextArgument; }
  BOOL IsInitialized() const { return m_bInitialized; }
  // The number of the dialog's registered message ("CDialogEx_WindowMessage_" and the template
  // number); 0 until initialised.
  UINT GetRegisteredMessage() const { return m_uRegisteredMessage; }

  // When initialised: reads the controls into the members, calls OnUpdateControls and writes
  // the members back. Does nothing before OnInitDialog has ended or once the window goes.
  void UpdateControls();
  // When initialised: reads the controls and calls OnApplyControls; writes the members back
  // only when it returns 1.
  void ApplyControls();

  // A press of the left button in rect (client coordinates) moves the window, as its title bar
  // would.
  void SetDragRect(const RECT& rect);
  // A double click in rect (client coordinates) closes the window, as its window menu box
  // would.
  void SetSystemMenuRect(const RECT& rect);

  // Starts the timer name (an existing one of that name is stopped first) every interval
  // milliseconds; it calls OnNamedTimer(name). oneShot 1 stops it after the first time.
  // Returns its identifier; 0 without a window.
  UINT_PTR SetNamedTimer(const char* name, UINT interval, int oneShot);
  // Stops the timer name; FALSE when there is none.
  BOOL KillNamedTimer(const char* name);
  const std::vector<NamedTimer>& NamedTimers() const { return m_aNamedTimers; }

  // An object that sees the input of the dialog's controls first (its eventFilter; true
  // swallows the event), or null for none. It stays the caller's.
  void SetMessageFilter(QObject* filter) { m_pMessageFilter = filter; }

  // The colour query for one control: OnCtlColorEx, else the skin's colouring
  // (BitmapDialog_CtlColor), then OnCtlColorPost.
  void ColourControl(QWidget* control);

 protected:
  BOOL OnInitDialog() override;
  void OnDestroy() override;
  void OnTimer(UINT_PTR id) override;
  BOOL OnHelpInfo() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(QObject* receiver, QEvent* event) override;
  BOOL OnWindowEvent(QEvent* event) override;

  // Enable, disable, show or hide controls from the members.
  virtual void OnUpdateControls();
  // Change members from the controls; 1 to have them written back.
  virtual int OnApplyControls();
  // F1.
  virtual void OnHelpRequest();
  // The window command 0x0010 (WM_SYSCOMMAND).
  virtual void OnSystemAbout();
  // The registered message arrived.
  virtual LRESULT OnRegisteredMessage(WPARAM wParam, LPARAM lParam);
  // Before the skin colours control: return 1 and set *brush to give it that background.
  virtual int OnCtlColorEx(QWidget* control, int type, QBrush* brush);
  // After the colouring (text colours over a skin belong here).
  virtual void OnCtlColorPost(QWidget* control, int type);
  // The session is ending; FALSE asks to keep it (WM_QUERYENDSESSION).
  virtual BOOL OnQueryEndSession(WPARAM wParam, LPARAM lParam);
  // The system is going to sleep (WM_POWERBROADCAST with PBT_APMSUSPEND, which every open
  // dialog gets when logind announces sleep on the system bus; see CSystemSleepListener).
  virtual void OnSuspend();
  // The window's size changed (type 0 restored, 2 maximised); client size cx x cy.
  virtual void OnSizeEx(int type, int cx, int cy);
  // Named timer name fired.
  virtual void OnNamedTimer(const CStr& name);

 private:
  static bool Contains(const RECT& rect, QPoint point);
  void RemoveNamedTimer(std::size_t index);

  int m_bPositionGiven = 0;
  POINT m_ptPosition;
  CStr m_strTextArgument;
  int m_bPaintPending = 0;
  std::vector<NamedTimer> m_aNamedTimers;
  int m_bDragRectSet = 0;
  RECT m_rcDrag;
  int m_bSystemMenuRectSet = 0;
  RECT m_rcSystemMenu;
  int m_bInitialized = 0;
  UINT m_uRegisteredMessage = 0;
  int m_nModalValue = 0;
  QPointer<QObject> m_pMessageFilter;
  // A move by hand, where the window system does not move windows itself.
  bool m_bDragging = false;
  QPoint m_ptDragStart;
  QPoint m_ptWindowStart;
};
