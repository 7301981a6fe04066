#include "CProgressDialog.h"

#include <QFontMetrics>
#include <QLabel>

#include "ApplyUIContext.h"
#include "CGradientProgressCtrl.h"
#include "corvella/Resources.h"

namespace {

// The library's default title, for a context without one.
constexpr int kDefaultTitle = 9000;

}  // namespace

CProgressDialog::CProgressDialog(const CUIContext* context)
    : CDialogEx(kTemplate, context != nullptr ? context->m_hOwner : nullptr),
      m_context(CopyUIContext(context, kDefaultTitle)) {
  SetTopLevelOwned(TRUE);
}

CProgressDialog::~CProgressDialog() {
  // An object destroyed in the middle of an operation must not leave the product's window
  // disabled.
  if (m_nShowCount > 0) TakeDown();
}

void CProgressDialog::ShowProgress() {
  if (m_nShowCount == 0 && Create()) {
    ShowStatus();
    ShowWindow(SW_SHOWNORMAL);
    QWidget* owner = GetOwner() != nullptr ? GetOwner()->window() : nullptr;
    if (owner != nullptr && owner->isEnabled()) {
      owner->setEnabled(false);
      m_disabledOwner = owner;
      m_bParentDisabled = 1;
    }
  }
  ++m_nShowCount;
}

void CProgressDialog::HideProgress() {
  if (m_nShowCount == 0) {
    m_bCancel = 0;
    return;
  }
  if (--m_nShowCount == 0) TakeDown();
}

void CProgressDialog::TakeDown() {
  m_nShowCount = 0;
  // The owner is enabled before this window hides, so that it is the window activated next.
  if (m_bParentDisabled && m_disabledOwner != nullptr) m_disabledOwner->setEnabled(true);
  m_bParentDisabled = 0;
  m_disabledOwner = nullptr;
  ShowWindow(SW_HIDE);
  DestroyWindow();
  m_pIcon = nullptr;
  m_pBar = nullptr;
  m_pStatus = nullptr;
  m_bCancel = 0;
  // The next operation starts with a plain bar and the template's text, whatever this one left.
  m_bBusy = 0;
  m_strStatus.Empty();
  m_bStatusSet = 0;
}

void CProgressDialog::SetPosition(int position) {
  if (m_pBar != nullptr && !m_bBusy) m_pBar->SetPos(position);
}

void CProgressDialog::SetStatusText(const char* text) {
  m_strStatus = text != nullptr ? text : "";
  m_bStatusSet = 1;
  ShowStatus();
}

void CProgressDialog::ShowStatus() {
  if (m_pStatus == nullptr || !m_bStatusSet) return;
  // A long path keeps its start and its file name; the whole text is the tooltip.
  const QString text = QString::fromUtf8(static_cast<const char*>(m_strStatus));
  const int width = m_pStatus->contentsRect().width();
  m_pStatus->setText(width > 0 ? m_pStatus->fontMetrics().elidedText(text, Qt::ElideMiddle, width) : text);
  m_pStatus->setToolTip(m_pStatus->text() != text ? text : QString());
  // The bar is named after the whole status. (Not as the label's buddy: a status may hold an
  // '&', which a buddy label takes as a mnemonic.)
  if (m_pBar != nullptr) m_pBar->setAccessibleName(text);
}

void CProgressDialog::SetBusy(BOOL busy) {
  m_bBusy = busy ? 1 : 0;
  if (m_pBar == nullptr) return;
  if (busy) {
    m_pBar->SetColors({m_pBar->GetSecondColor(), m_pBar->GetFirstColor()});
    m_pBar->ModifyStyle(0, CGradientProgressCtrl::kStyleBusy);
  } else {
    m_pBar->SetColors({m_pBar->GetFirstColor(), m_pBar->GetSecondColor()});
    m_pBar->ModifyStyle(CGradientProgressCtrl::kStyleBusy, 0);
  }
  m_pBar->update();
}

BOOL CProgressDialog::OnInitDialog() {
  CDialogEx::OnInitDialog();
  ApplyUIContext(this, &m_context, 1, 1);
  // A handle the library no longer knows shows nothing, like no icon at all.
  if (m_pIcon != nullptr && Corvella_GetIconImage(m_context.m_hIcon, nullptr, nullptr) != nullptr)
    Item(kIcon).SetIcon(m_context.m_hIcon);
  else
    Item(kIcon).Show(FALSE);
  if (m_pBar != nullptr) m_pBar->SetStep(1);
  SetNamedTimer(kBusyTimer, kBusyInterval, 0);
  return TRUE;
}

void CProgressDialog::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, kIcon, m_pIcon);
  DDX_Control(pDX, kBar, m_pBar);
  DDX_Control(pDX, kStatus, m_pStatus);
}

void CProgressDialog::OnOK() {}

void CProgressDialog::OnCancel() { m_bCancel = 1; }

void CProgressDialog::OnNamedTimer(const CStr& name) {
  if (name == kBusyTimer && m_bBusy && !m_bCancel && m_pBar != nullptr) m_pBar->StepIt();
}
