/*
 * Shows the plain About box: an icon, a text, OK and two optional buttons. The constructor takes
 * its own copy of the context, with a default title where none is given. OnInitDialog then fills
 * the controls and hides those with nothing to offer, and OnCommand offers clicks to
 * RunAboutButton first, leaving the rest to CDialog.
 */
#include "CAboutDialog.h"

#include <QLabel>
#include <QPushButton>

#include "AboutActions.h"
#include "ApplyUIContext.h"
#include "WrappedText.h"
#include "corvella/Resources.h"
#include "framework/WindowText.h"

// The base class is built before m_context, so the owner has to come from the caller's pointer,
// which may be null.
CAboutDialog::CAboutDialog(const CUIContext* context, const char* aboutText, const char* webAddress,
                           const char* webCaption, int showDiagnostics)
    : CDialog(kTemplate, context != nullptr ? context->m_hOwner : nullptr),
      m_context(CopyUIContext(context, kStringMakerName)),
      m_strText(aboutText != nullptr ? aboutText : ""),
      m_strWebAddress(webAddress != nullptr ? webAddress : ""),
      m_strWebCaption(webCaption != nullptr ? webCaption : ""),
      m_bShowDiagnostics(showDiagnostics) {}

void CAboutDialog::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, kIcon, m_pIcon);
  DDX_Control(pDX, kText, m_pText);
  DDX_Control(pDX, kWebButton, m_pWebButton);
  DDX_Control(pDX, kDiagnosticsButton, m_pDiagnosticsButton);
}

BOOL CAboutDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // The caption must hold its placeholder before ApplyUIContext runs: "About %s" with the title
  // "Editor" becomes "About Editor".
  SetWindowText(GetSafeHwnd(), FromCStr(Corvella_LoadString(kStringAboutCaption)));
  ApplyUIContext(this, &m_context, 1, 0);
  // A handle the library no longer knows shows nothing, like no icon at all.
  if (Corvella_GetIconImage(m_context.m_hIcon, nullptr, nullptr) != nullptr)
    Item(kIcon).SetIcon(m_context.m_hIcon);
  else
    Item(kIcon).Show(FALSE);

  SetDlgItemText(IDOK, Corvella_LoadString(kStringOk));
  SetDlgItemText(kDiagnosticsButton, Corvella_LoadString(kStringDiagnostics));
  SetDlgItemText(kWebButton, m_strWebCaption);
  Item(kWebButton).Show(m_strWebCaption.IsEmpty() ? FALSE : TRUE);
  Item(kDiagnosticsButton).Show(m_bShowDiagnostics != 0 ? TRUE : FALSE);

  SetDlgItemText(kText, m_strText);
  FitWrappedText(m_pText);
  return TRUE;
}

void CAboutDialog::OnCommand(int id, int code) {
  // A click handled here does not reach CDialog, so the web and diagnostics buttons leave the box
  // open.
  if (code == BN_CLICKED && RunAboutButton(id, kWebButton, kDiagnosticsButton, m_strWebAddress)) return;
  CDialog::OnCommand(id, code);
}
