// CErrorDialog: an error message (template 2004) beside the desktop's error icon, with the
// line "Errorcode: N" when the code is nonzero and the product's icon when the context has one.
// Its title is "Error" when the context gives none.
#pragma once

#include "CStandardDialog.h"

class CErrorDialog : public CStandardDialog {
 public:
  CErrorDialog(const CUIContext* context, const char* text, unsigned int code);

 protected:
  BOOL OnInitDialog() override;

 private:
  CStr m_strText;
  unsigned int m_nCode;
};
