// CProgressDialog: the modeless progress window of the process UI (template 2005): the
// context's icon, a status text, a gradient bar and Cancel.
//
// It is made when the first of nested begins shows it and goes when the last end hides it;
// while it shows, the owner's window is disabled. It is a top-level window transient for the
// owner's window, so its Cancel stays usable while the owner is disabled. Escape, Cancel and the
// close box only set the cancel flag; the window stays until the operation ends.
#pragma once

#include <QPointer>

#include "CDialogEx.h"
#include "corvella/CUIContext.h"

class CGradientProgressCtrl;
class QLabel;

class CProgressDialog : public CDialogEx {
 public:
  static constexpr int kTemplate = 2005;
  static constexpr int kIcon = 2011;
  static constexpr int kBar = 2006;
  static constexpr int kStatus = 2007;
  // The named timer that animates the bar in busy mode.
  static constexpr char kBusyTimer[] = "UpdateProgressBar";
  static constexpr UINT kBusyInterval = 10;

  // Copies context (null: an empty one); without a title the window shows the library's
  // default title.
  explicit CProgressDialog(const CUIContext* context);
  ~CProgressDialog() override;

  // One begin: the first makes and shows the window and disables the owner's window.
  void ShowProgress();
  // One end: the last re-enables the owner's window (when this window disabled it) and takes the
  // window down. The cancel flag is cleared in any case, also with nothing shown.
  void HideProgress();
  // The bar's position, unless the bar is busy.
  void SetPosition(int position);
  // The status text (null: empty); kept for a window made later.
  void SetStatusText(const char* text);
  // Busy look on or off (the bar animates instead of showing its position).
  void SetBusy(BOOL busy);

  int IsCancelled() const { return m_bCancel; }
  int GetShowCount() const { return m_nShowCount; }
  int IsBusy() const { return m_bBusy; }
  const CStr& GetStatusText() const { return m_strStatus; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // The window has no OK: Enter without a focused button does nothing.
  void OnOK() override;
  void OnCancel() override;
  void OnNamedTimer(const CStr& name) override;

 private:
  void TakeDown();
  void ShowStatus();

  CUIContext m_context;
  QLabel* m_pIcon = nullptr;
  CGradientProgressCtrl* m_pBar = nullptr;
  QLabel* m_pStatus = nullptr;
  CStr m_strStatus;
  // 1 once the operation gave a status text; until then the template's text shows.
  int m_bStatusSet = 0;
  int m_nShowCount = 0;
  int m_bCancel = 0;
  int m_bParentDisabled = 0;
  int m_bBusy = 0;
  // The window this one disabled, to enable exactly that one again.
  QPointer<QWidget> m_disabledOwner;
};
