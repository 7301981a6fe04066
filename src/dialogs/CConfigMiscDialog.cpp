/*
 * Carries a product's start settings from its CConfig into two check boxes and back. OnInitDialog
 * loads the members before the base class initialises, UpdateControls keeps the second box's state
 * in step with the first, and OnOK reads the boxes and stores them. Resetting the hidden messages
 * goes to the CConfig at once, so cancelling afterwards does not undo it.
 */
#include "CConfigMiscDialog.h"

#include <QLabel>

#include "ApplyUIContext.h"
#include "CStandardDialog.h"
#include "WrappedText.h"
#include "corvella/CConfig.h"
#include "corvella/Help.h"
#include "corvella/Resources.h"
#include "corvella/StandardDialogs.h"

namespace {

constexpr int kAutostart = 1029;
constexpr int kStartHidden = 1030;
constexpr int kShowHiddenMessages = 1011;
constexpr int kStartOptionsFrame = 2066;
constexpr char kExplanation[] = "hiddenMessagesText";
constexpr char kHelpKey[] = "IDH_INDEX";

}  // namespace

// The product context is copied, but its CConfig is only pointed to and must outlive the dialog.
CConfigMiscDialog::CConfigMiscDialog(const CUIContext* context, const CProductContext& product,
                                     const char* productName, const char* autostartName, int offerStartHidden)
    : CDialogEx(kTemplate, context != nullptr ? context->m_hOwner : nullptr),
      m_context(CopyUIContext(context, CStandardDialog::kStringDefaultTitle)),
      m_product(product),
      m_pConfig(product.m_pConfig),
      m_strProductName(productName != nullptr ? productName : ""),
      m_strAutostartName(autostartName != nullptr ? autostartName : ""),
      m_bOfferStartHidden(offerStartHidden != 0 ? 1 : 0) {}

BOOL CConfigMiscDialog::OnInitDialog() {
  // The settings are loaded before the base call. UpdateControls below begins by reading the boxes
  // into the members, so values loaded after the boxes were filled would be lost.
  if (ShowsStartOptions()) m_nAutostart = m_pConfig->GetAutostart(m_strAutostartName) ? BST_CHECKED : BST_UNCHECKED;
  if (ShowsStartHidden())
    m_nStartHidden = m_pConfig->GetStartHidden(m_strProductName) ? BST_CHECKED : BST_UNCHECKED;
  CDialogEx::OnInitDialog();
  ApplyUIContext(this, &m_context, 1, 1);
  if (!ShowsStartOptions()) {
    Item(kStartOptionsFrame).Show(FALSE);
    Item(kAutostart).Show(FALSE);
  }
  // ShowsStartHidden also requires an autostart name, so an empty name hides this box along with
  // the two controls above.
  if (!ShowsStartHidden()) Item(kStartHidden).Show(FALSE);
  FitWrappedText(GetSafeHwnd()->findChild<QLabel*>(QLatin1String(kExplanation)));
  UpdateControls();
  return TRUE;
}

void CConfigMiscDialog::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, kAutostart, m_nAutostart);
  DDX_Check(pDX, kStartHidden, m_nStartHidden);
}

// Greying leaves the tick alone. With autostart off and this box still ticked, OnOK stores 0 for
// autostart and 1 for the hidden start.
void CConfigMiscDialog::OnUpdateControls() { Item(kStartHidden).Enable(m_nAutostart == BST_CHECKED); }

void CConfigMiscDialog::OnCommand(int id, int code) {
  if (id == kAutostart && code == BN_CLICKED) {
    // The member still holds the state from before the click; UpdateControls reads the new one
    // before it sets the other box.
    UpdateControls();
    return;
  }
  if (id == kShowHiddenMessages && code == BN_CLICKED) {
    // The button stands for every hidden message of the product, so no single key is named.
    CUIContext context = OwnedUIContext(m_context, this);
    Corvella_ResetDontShowOption(&context, m_pConfig, "");
    return;
  }
  CDialogEx::OnCommand(id, code);
}

void CConfigMiscDialog::OnOK() {
  // When the boxes cannot be read, the dialog stays open and nothing is stored.
  if (!UpdateData(TRUE)) return;
  if (ShowsStartOptions()) m_pConfig->SetAutostart(m_strAutostartName, m_nAutostart == BST_CHECKED ? 1 : 0);
  // A hidden box was never read from the settings, so it must not overwrite them either.
  if (ShowsStartHidden()) m_pConfig->SetStartHidden(m_strProductName, m_nStartHidden == BST_CHECKED ? 1 : 0);
  EndDialog(IDOK);
}

void CConfigMiscDialog::OnHelpRequest() {
  CUIContext context = OwnedUIContext(m_context, this);
  Corvella_Help(&context, kHelpKey, &m_product);
}
