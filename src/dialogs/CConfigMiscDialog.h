// CConfigMiscDialog: a product's start options (template 113). It offers starting the product
// when the user logs on (the autostart entry called autostartName) and, when asked to, starting
// it hidden, which it greys while autostart is off; and it lets the user show every hidden
// message again. The options are written only when the dialog ends with OK. F1 opens the
// product's help at its index.
#pragma once

#include "CDialogEx.h"
#include "corvella/CProductContext.h"
#include "corvella/CUIContext.h"

class CConfig;

class CConfigMiscDialog : public CDialogEx {
 public:
  static constexpr int kTemplate = 113;

  // context may be null; product and its CConfig must not be. An empty autostartName hides the
  // start options; offerStartHidden 0 hides the hidden start only.
  CConfigMiscDialog(const CUIContext* context, const CProductContext& product, const char* productName,
                    const char* autostartName, int offerStartHidden);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnUpdateControls() override;
  void OnCommand(int id, int code) override;
  void OnOK() override;
  void OnHelpRequest() override;

 private:
  bool ShowsStartOptions() const { return !m_strAutostartName.IsEmpty(); }
  bool ShowsStartHidden() const { return ShowsStartOptions() && m_bOfferStartHidden != 0; }

  CUIContext m_context;
  CProductContext m_product;
  CConfig* m_pConfig;
  CStr m_strProductName;
  CStr m_strAutostartName;
  int m_bOfferStartHidden;
  int m_nAutostart = BST_UNCHECKED;
  int m_nStartHidden = BST_UNCHECKED;
};
