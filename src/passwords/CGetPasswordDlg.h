// CGetPasswordDlg: asks for an existing password (template 202) in one secret field. OK is
// offered only while the field holds text.
#pragma once

#include "CPasswordDialog.h"

class CGetPasswordDlg : public CPasswordDialog {
 public:
  static constexpr int kTemplate = 202;

  // context may be null; a null or empty prompt keeps the template's.
  CGetPasswordDlg(const CUIContext* context, const char* prompt);

 protected:
  BOOL OnInitDialog() override;
  void OnCommand(int id, int code) override;
  void OnOK() override;

 private:
  void UpdateOk();
};
