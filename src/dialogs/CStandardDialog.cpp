/*
 * Ties a copy of the caller's context to a dialog and offers helpers that fill its controls.
 * ApplyContext works on the window and its controls, so derived dialogs call it from OnInitDialog,
 * not from a constructor.
 */
#include "CStandardDialog.h"

#include <QWidget>

#include "ApplyUIContext.h"
#include "WrappedText.h"
#include "corvella/Resources.h"

// The owner comes from the parameter because m_context is not yet built when the base class is.
CStandardDialog::CStandardDialog(int templateId, const CUIContext* context, int defaultTitleId)
    : CDialog(templateId, context != nullptr ? context->m_hOwner : nullptr),
      m_context(CopyUIContext(context, defaultTitleId)) {}

void CStandardDialog::ApplyContext(int iconId) {
  ApplyUIContext(this, &m_context, 1, 1);
  // A handle the library no longer knows shows nothing, like no icon at all.
  if (Corvella_GetIconImage(m_context.m_hIcon, nullptr, nullptr) != nullptr)
    Item(iconId).SetIcon(m_context.m_hIcon);
  else
    Item(iconId).Show(FALSE);
}

void CStandardDialog::SetDlgItemString(int id, int stringId) { SetDlgItemText(id, Corvella_LoadString(stringId)); }

void CStandardDialog::SetAccessibleNameString(int id, int stringId) {
  if (QWidget* control = GetDlgItem(id)) control->setAccessibleName(QString::fromUtf8(static_cast<const char*>(Corvella_LoadString(stringId))));
}

void CStandardDialog::SetWrappedText(int id, const char* text) {
  // The text goes in first, since FitWrappedText measures what the label holds.
  SetDlgItemText(id, text);
  FitWrappedText(GetDlgItem(id));
}
