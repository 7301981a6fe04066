/*
 * Shows a finished password on the wizard's second page and lets the user unmask it. The
 * constructor only stores its arguments; OnInitDialog makes the field secret, masks it and only
 * then fills it. After that the field itself carries the state, and OnCommand flips its mask while
 * passing other commands to the base.
 */
#include "CGeneratedPasswordDlg.h"

#include "controls/CDragDropEdit.h"
#include "corvella/Help.h"
#include "dialogs/ApplyUIContext.h"
#include "dialogs/WindowUtils.h"

namespace {

constexpr int kPassword = 1004;
constexpr int kShowHide = 211;
constexpr int kBitmap = 2017;
constexpr char kBitmapName[] = "bitmap";
constexpr int kMask = '*';
constexpr char kHelpKey[] = "IDH_GENERATEPASSWORD";

}  // namespace

CGeneratedPasswordDlg::CGeneratedPasswordDlg(const CUIContext* context, const CStr& password, CProductContext* product)
    : CDialog(kTemplate, context != nullptr ? context->m_hOwner : nullptr),
      m_context(CopyUIContext(context)),
      m_pProduct(product),
      m_strPassword(password) {}

BOOL CGeneratedPasswordDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ApplyUIContext(this, &m_context, 1, 0);
  ShowResourceBitmap(GetSafeHwnd(), kBitmapName, kBitmap);
  // The field becomes secret before the password goes in, so that it only ever lives in
  // secure memory; read-only, it takes no typing and no drops.
  if (auto* edit = qobject_cast<CDragDropEdit*>(GetDlgItem(kPassword)))
    edit->SetDragDropMode(CDragDropEdit::kModeSecret);
  Item(kPassword).SetPasswordChar(kMask);
  Item(kPassword).SetText(m_strPassword);
  GotoDlgCtrl(IDOK);
  return TRUE;
}

void CGeneratedPasswordDlg::OnCommand(int id, int code) {
  if (id == kShowHide && code == BN_CLICKED) {
    CDlgItem field = Item(kPassword);
    // The field's mask character is the only record of the state: 0 means plain, so a click sets
    // '*', and anything else goes back to 0.
    field.SetPasswordChar(field.GetPasswordChar() == 0 ? kMask : 0);
    if (QWidget* widget = field.Widget()) widget->repaint();
    return;
  }
  CDialog::OnCommand(id, code);
}

BOOL CGeneratedPasswordDlg::OnHelpInfo() {
  if (m_pProduct != nullptr) {
    // The help call gets a context owned by this page instead of the caller's window.
    CUIContext context = OwnedUIContext(m_context, this);
    Corvella_Help(&context, kHelpKey, m_pProduct);
  }
  return TRUE;
}
