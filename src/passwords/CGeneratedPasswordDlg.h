// CGeneratedPasswordDlg: the generator's result page (template 108). It shows the password in a
// read-only secret field, masked; the "*" button switches between masked and plain as often as
// the user likes. Finish ends it with IDOK; Back, Escape and the close box with IDCANCEL.
#pragma once

#include "corvella/CStr.h"
#include "corvella/CUIContext.h"
#include "framework/CDialog.h"

class CProductContext;

class CGeneratedPasswordDlg : public CDialog {
 public:
  static constexpr int kTemplate = 108;

  // product may be null (then F1 gives no help).
  CGeneratedPasswordDlg(const CUIContext* context, const CStr& password, CProductContext* product);

 protected:
  BOOL OnInitDialog() override;
  void OnCommand(int id, int code) override;
  BOOL OnHelpInfo() override;

 private:
  CUIContext m_context;
  CProductContext* m_pProduct;
  CStr m_strPassword;
};
