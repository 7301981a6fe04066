// CQuestionDialog: a yes/no question (template 2008) with, when the caller's settings can
// remember it, the box "Do not ask again". DoModal gives IDOK for Yes; No, Escape and the close
// box give IDCANCEL. The box's state is read however the dialog ends.
#pragma once

#include "CMessageDialog.h"

class CQuestionDialog : public CMessageDialog {
 public:
  CQuestionDialog(const CUIContext* context, const char* text, int offerDontAsk, int checked);

 protected:
  BOOL OnInitDialog() override;
};
