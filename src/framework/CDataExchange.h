// Dialog data exchange: a dialog lists its members and the controls they belong to once, in
// DoDataExchange, with the DDX_ helpers below; CDialog::UpdateData(FALSE) then writes every
// member into its control and UpdateData(TRUE) reads every control back into its member.
//
//   void CMyDialog::DoDataExchange(CDataExchange* pDX) {
//     DDX_Text(pDX, 2055, m_strName);
//     DDX_Check(pDX, 2013, m_nDontShow);
//     DDX_Control(pDX, 22000, m_pQualityBar);
//   }
//
// A helper whose control the template lacks leaves its member unchanged and fails the
// exchange at that ID.
#pragma once

#include "corvella/CStr.h"
#include "WinDefs.h"

class CDialog;
class QWidget;

class CDataExchange {
 public:
  CDataExchange(CDialog* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

  // The control of that ID in the dialog; null when there is none.
  QWidget* Control(int id) const;
  // Marks the exchange as failed at control id (the first failure is kept).
  void Fail(int id);
  bool Failed() const { return m_failedId != 0; }
  int FailedId() const { return m_failedId; }

  CDialog* const m_pDlgWnd;
  // TRUE: controls to members (reading); FALSE: members to controls (writing).
  const BOOL m_bSaveAndValidate;

 private:
  int m_failedId = 0;
};

// The text of a control (edit, label, button, ...) and a string member.
void DDX_Text(CDataExchange* pDX, int id, CStr& value);
// The text of a control as a signed decimal number (a spin box: its value). Reading text that
// is no number fails the exchange at this control and leaves value unchanged.
void DDX_Text(CDataExchange* pDX, int id, int& value);
// The state of a check box: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void DDX_Check(CDataExchange* pDX, int id, int& value);

// Binds a control object of class T (a Qt widget class, or one of the library's custom controls
// that the template promoted the control to) to the control of that ID. When the control is
// missing or of another class, control becomes null and the exchange fails at id.
template <typename T>
void DDX_Control(CDataExchange* pDX, int id, T*& control) {
  control = dynamic_cast<T*>(pDX->Control(id));
  if (control == nullptr) pDX->Fail(id);
}
