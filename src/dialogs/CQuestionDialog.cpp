/*
 * Reuses the message dialog with its own Layout and makes the two closing buttons Yes and No; the
 * text and the box are handled by the base class.
 */
#include "CQuestionDialog.h"

namespace {

constexpr int kTemplate = 2008;
constexpr int kQuestion = 2010;
constexpr int kIcon = 2012;
constexpr int kStringQuestion = 9028;
constexpr int kDontAsk = 2014;
constexpr int kStringDontAsk = 9024;
constexpr int kStringYes = 9008;
constexpr int kStringNo = 9009;

}  // namespace

CQuestionDialog::CQuestionDialog(const CUIContext* context, const char* text, int offerDontAsk, int checked)
    : CMessageDialog(Layout{kTemplate, kQuestion, kIcon, kStringQuestion, kDontAsk, kStringDontAsk}, context, text, offerDontAsk,
                     checked) {}

BOOL CQuestionDialog::OnInitDialog() {
  CMessageDialog::OnInitDialog();
  // These labels must follow the base call, which writes string 9001 on IDOK and would overwrite
  // Yes.
  SetDlgItemString(IDOK, kStringYes);
  SetDlgItemString(IDCANCEL, kStringNo);
  return TRUE;
}
