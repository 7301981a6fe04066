// CGeneratePasswordDlg: the generator's properties page (template 107), the first page of the
// wizard. It rates the chosen length and classes as they change; Next collects random data
// from the user's mouse, builds the password and runs the result page (CGeneratedPasswordDlg)
// while this page steps aside. Finish there ends this page with IDOK and the password; Back
// brings this page back unchanged. A cancelled mouse dialog leaves this page as it was.
#pragma once

#include "PasswordProperties.h"
#include "corvella/CStr.h"
#include "corvella/CUIContext.h"
#include "framework/CDialog.h"

class CProductContext;

class CGeneratePasswordDlg : public CDialog {
 public:
  static constexpr int kTemplate = 107;

  // product may be null (then F1 gives no help and the random pool's seed stays unsaved).
  CGeneratePasswordDlg(const CUIContext* context, CProductContext* product);

  // The password built by the last Next; empty before.
  const CStr& GetPassword() const { return m_strPassword; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCommand(int id, int code) override;
  void OnOK() override;
  BOOL OnHelpInfo() override;

 private:
  // Reads the controls, clamps the length, rates the properties and shows the rating.
  void UpdateQuality();
  // The length field's number clamped to the generator's range (0 when empty), written back
  // when the clamp changed it.
  unsigned PullLength();
  PasswordProperties Properties() const;

  CUIContext m_context;
  CProductContext* m_pProduct;
  CStr m_strPassword;
  bool m_bInitialized = false;
  int m_bNumbers = BST_CHECKED;
  int m_bLowercase = BST_CHECKED;
  int m_bSpecial = BST_CHECKED;
  int m_bUppercase = BST_CHECKED;
  CStr m_strBits;
  unsigned m_nLength = 5;
};
