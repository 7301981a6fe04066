// CMessageDialog: a message with an OK button (template 2003) and, when the caller's settings
// can remember it, the box "Do not show this message again". The box's state is read however
// the dialog ends (OK, Escape, the close box).
#pragma once

#include "CStandardDialog.h"

class CMessageDialog : public CStandardDialog {
 public:
  // context may be null. offerDontShow shows the box, ticked when checked is nonzero.
  CMessageDialog(const CUIContext* context, const char* text, int offerDontShow, int checked);

  // The box's state when the dialog ended (the initial state until then).
  int IsDontShowChecked() const { return m_nDontShow == BST_CHECKED ? 1 : 0; }

 protected:
  // The controls of a dialog of this kind, and the strings of its box and buttons.
  struct Layout {
    int templateId;
    int textId;
    int iconId;
    int iconNameStringId;  // what the icon tells a screen reader: the kind of dialog
    int checkId;
    int checkStringId;
  };
  CMessageDialog(const Layout& layout, const CUIContext* context, const char* text, int offerDontShow, int checked);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnDestroy() override;

 private:
  Layout m_layout;
  CStr m_strText;
  int m_bOfferDontShow;
  int m_nDontShow;
};
