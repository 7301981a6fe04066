/*
 * Carries the shared behaviour of the password dialogs, driven by a Layout that names the controls
 * of the derived dialog's template. OnInitDialog binds the fields through DoDataExchange, makes
 * them secret, fills in icon and prompt and starts the timer. From then on the timer, window
 * activation and keys in a field all lead to CheckCapsLock, which sets the warning from the
 * current key state. A derived OnOK ends the dialog through EndWithPassword.
 */
#include "CPasswordDialog.h"

#include <QEvent>
#include <algorithm>
#include <QLabel>
#include <memory>

#include "PasswordRules.h"
#include "controls/CDragDropEdit.h"
#include "corvella/Resources.h"
#include "dialogs/ApplyUIContext.h"
#include "dialogs/CStandardDialog.h"
#include "dialogs/WrappedText.h"
#include "framework/KeyboardState.h"

// The base takes templateId before the layout is moved away, and m_fields takes its size from
// m_layout, which works because m_layout is declared first. The field pointers stay null until
// DoDataExchange binds them.
CPasswordDialog::CPasswordDialog(Layout layout, const CUIContext* context, const char* prompt)
    : CDialogEx(layout.templateId, context != nullptr ? context->m_hOwner : nullptr),
      m_layout(std::move(layout)),
      m_context(CopyUIContext(context, CStandardDialog::kStringDefaultTitle)),
      m_strPrompt(prompt != nullptr ? prompt : ""),
      m_fields(m_layout.fieldIds.size(), nullptr) {}

void CPasswordDialog::DoDataExchange(CDataExchange* pDX) {
  for (std::size_t i = 0; i < m_fields.size(); ++i) DDX_Control(pDX, m_layout.fieldIds[i], m_fields[i]);
}

BOOL CPasswordDialog::OnInitDialog() {
  CDialogEx::OnInitDialog();
  for (CDragDropEdit* field : m_fields)
    if (field != nullptr) field->SetDragDropMode(CDragDropEdit::kModeSecret);
  ApplyUIContext(this, &m_context, 1, 1);
  if (Corvella_GetIconImage(m_context.m_hIcon, nullptr, nullptr) != nullptr)
    Item(m_layout.iconId).SetIcon(m_context.m_hIcon);
  else
    Item(m_layout.iconId).Show(FALSE);
  if (!m_strPrompt.IsEmpty()) SetDlgItemText(m_layout.promptId, m_strPrompt);
  FitWrappedText(GetDlgItem(m_layout.promptId));
  const std::unique_ptr<CorvellaIcon, void (*)(HICON)> warning(Corvella_LoadIconSmall(kWarningIcon),
                                                                 &Corvella_DestroyIcon);
  Item(m_layout.capsLockIconId).SetIcon(warning.get());
  // The warning comes and goes without the dialog changing its size.
  for (int id : {m_layout.capsLockIconId, m_layout.capsLockTextId}) {
    if (QWidget* control = GetDlgItem(id)) {
      QSizePolicy policy = control->sizePolicy();
      policy.setRetainSizeWhenHidden(true);
      control->setSizePolicy(policy);
    }
  }
  SetTimer(kCapsLockTimer, kCapsLockPeriod);
  // Checked once right away, so the warning is correct before the first timer tick.
  CheckCapsLock();
  if (!m_fields.empty() && m_fields.front() != nullptr) GotoDlgCtrl(m_layout.fieldIds.front());
  return TRUE;
}

void CPasswordDialog::CheckCapsLock() {
  const BOOL show = IsCapsLockWarningDue(GetCapsLockKeyState()) ? TRUE : FALSE;
  Item(m_layout.capsLockIconId).Show(show);
  Item(m_layout.capsLockTextId).Show(show);
}

void CPasswordDialog::OnTimer(UINT_PTR id) {
  if (id == kCapsLockTimer) {
    CheckCapsLock();
    return;
  }
  CDialogEx::OnTimer(id);
}

void CPasswordDialog::OnDestroy() {
  KillTimer(kCapsLockTimer);
  CDialogEx::OnDestroy();
}

BOOL CPasswordDialog::PreTranslateMessage(QObject* receiver, QEvent* event) {
  const QEvent::Type type = event->type();
  // The event is only observed and still goes on to the base. Checking here updates the warning at
  // the keystroke instead of up to 100 ms later.
  if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
      std::find(m_fields.begin(), m_fields.end(), receiver) != m_fields.end())
    CheckCapsLock();
  return CDialogEx::PreTranslateMessage(receiver, event);
}

BOOL CPasswordDialog::OnWindowEvent(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) CheckCapsLock();
  return CDialogEx::OnWindowEvent(event);
}

void CPasswordDialog::EndWithPassword(const CStr& password) {
  // Stored before the dialog ends, so the caller finds it as soon as DoModal returns.
  m_strPassword = password;
  EndDialog(IDOK);
}
