// CGetTextDialog: asks for one line of text (template 2026), shown plainly or masked with a
// password character; a masked entry is a secret field (CDragDropEdit in secret mode). The text is read only when the dialog ends with OK, into a secure
// string; any other ending leaves it empty.
#pragma once

#include "CStandardDialog.h"

class CGetTextDialog : public CStandardDialog {
 public:
  // passwordChar 0 shows the text; any other character masks each letter with it.
  CGetTextDialog(const CUIContext* context, const char* prompt, const char* initialText, int passwordChar);

  // The text entered when the dialog ended with OK; empty otherwise.
  const CStr& GetText() const { return m_strResult; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

 private:
  CStr m_strPrompt;
  CStr m_strText;
  CStr m_strResult;
  int m_nPasswordChar;
};
