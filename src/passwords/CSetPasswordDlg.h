// CSetPasswordDlg: asks for a new password twice (template 201) and rates the first entry as
// it is typed: the bits, a bar from 0 to 128 (full above) and the sentence of the quality
// measure. OK is offered only while the first entry holds text; it closes the dialog only when
// both entries agree, otherwise the mismatch message shows and both entries stay as they are.
#pragma once

#include "CPasswordDialog.h"

class CSetPasswordDlg : public CPasswordDialog {
 public:
  static constexpr int kTemplate = 201;
  static constexpr int kQualityRange = 128;

  // context may be null; a null or empty prompt keeps the template's.
  CSetPasswordDlg(const CUIContext* context, const char* prompt);

 protected:
  BOOL OnInitDialog() override;
  void OnCommand(int id, int code) override;
  void OnOK() override;

 private:
  void Update();
};
