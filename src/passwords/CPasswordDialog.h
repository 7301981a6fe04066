// CPasswordDialog: what the two password dialogs share. Each keeps a copy of the caller's
// context and prompt; its password fields are secret fields (CDragDropEdit in secret mode);
// the Caps Lock warning (icon 2037 and a text) shows while Caps Lock is on, checked at
// initialisation, every 100 ms on timer 100, when the window is activated and on every key
// in a password field. The password comes back only when the dialog ends with OK.
#pragma once

#include <initializer_list>
#include <vector>

#include "corvella/CUIContext.h"
#include "dialogs/CDialogEx.h"

class CDragDropEdit;

class CPasswordDialog : public CDialogEx {
 public:
  static constexpr UINT_PTR kCapsLockTimer = 100;
  static constexpr UINT kCapsLockPeriod = 100;
  static constexpr int kWarningIcon = 2037;

  // The password entered when the dialog ended with OK; empty otherwise.
  const CStr& GetPassword() const { return m_strPassword; }

 protected:
  // The controls of one template.
  struct Layout {
    int templateId;
    int promptId;
    int iconId;
    int capsLockIconId;
    int capsLockTextId;
    std::vector<int> fieldIds;  // the password fields, the first one first
  };

  // context may be null (an empty one); a null or empty prompt keeps the template's.
  CPasswordDialog(Layout layout, const CUIContext* context, const char* prompt);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;
  BOOL PreTranslateMessage(QObject* receiver, QEvent* event) override;
  BOOL OnWindowEvent(QEvent* event) override;

  // Shows or hides the warning after the key's state.
  void CheckCapsLock();
  // Password field i of the layout (bound in DoDataExchange).
  CDragDropEdit* Field(std::size_t index) const { return m_fields[index]; }
  const CUIContext& Context() const { return m_context; }
  // Ends with OK and password as the result.
  void EndWithPassword(const CStr& password);

 private:
  Layout m_layout;
  CUIContext m_context;
  CStr m_strPrompt;
  CStr m_strPassword;
  std::vector<CDragDropEdit*> m_fields;
};
