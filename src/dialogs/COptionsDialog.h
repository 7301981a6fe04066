// COptionsDialog: a question with three answers (template 215), the buttons 216, 217 and 218
// from left to right. DoModal gives the answer's number: 1, 2 or 3; Enter gives 1, Escape and
// the close box 3.
#pragma once

#include "CStandardDialog.h"

class COptionsDialog : public CStandardDialog {
 public:
  // Form 1 is the standard form: the buttons read Yes, No and Cancel and the option texts are
  // not used. Any other form labels the buttons with option1 to option3 (null: no text).
  COptionsDialog(const CUIContext* context, const char* text, unsigned char form, const char* option1,
                 const char* option2, const char* option3);

 protected:
  BOOL OnInitDialog() override;
  void OnCommand(int id, int code) override;

 private:
  CStr m_strText;
  unsigned char m_nForm;
  CStr m_strOptions[3];
};
