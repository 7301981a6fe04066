// CAboutDialog: the plain About box (template 2006). The caption reads "About" and the
// context's title (the maker's name without one), the context's icon shows beside the caller's
// text, and the buttons below open the web address in the browser (shown only with a caption)
// and the diagnostics dialog (shown only when asked for). The text shows plainly: an "&" is an
// ampersand, never a mnemonic.
#pragma once

#include "corvella/CUIContext.h"
#include "framework/CDialog.h"

class QLabel;
class QPushButton;

class CAboutDialog : public CDialog {
 public:
  static constexpr int kTemplate = 2006;
  static constexpr int kText = 2032;
  static constexpr int kIcon = 2033;
  static constexpr int kWebButton = 2009;
  static constexpr int kDiagnosticsButton = 2054;

  // Null texts count as empty; context may be null.
  CAboutDialog(const CUIContext* context, const char* aboutText, const char* webAddress, const char* webCaption,
               int showDiagnostics);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCommand(int id, int code) override;

 private:
  CUIContext m_context;
  CStr m_strText;
  CStr m_strWebAddress;
  CStr m_strWebCaption;
  int m_bShowDiagnostics;
  QLabel* m_pIcon = nullptr;
  QLabel* m_pText = nullptr;
  QPushButton* m_pWebButton = nullptr;
  QPushButton* m_pDiagnosticsButton = nullptr;
};
