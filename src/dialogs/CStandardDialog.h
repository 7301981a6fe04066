// CStandardDialog: what the message, question, options, error and text entry dialogs share.
// Each keeps its own copy of the caller's context; the window takes the context's title (or
// the dialog's default title when it has none), owner and icon, and the dialog's icon control
// shows the context's icon or is hidden when there is none.
#pragma once

#include "corvella/CUIContext.h"
#include "framework/CDialog.h"

class CStandardDialog : public CDialog {
 public:
  // The title of a dialog whose context has none: the maker's name.
  static constexpr int kStringDefaultTitle = 9000;

  const CUIContext& GetContext() const { return m_context; }

 protected:
  // context may be null (an empty one); defaultTitleId is the string shown as the title when
  // the context has none.
  CStandardDialog(int templateId, const CUIContext* context, int defaultTitleId);

  // Puts the context onto the window; iconId is the control that shows its icon.
  void ApplyContext(int iconId);
  // The control shows the string id of the library's string table.
  void SetDlgItemString(int id, int stringId);
  // The control's name for assistive technology is the string id (a picture that tells
  // something has no text of its own to be read out).
  void SetAccessibleNameString(int id, int stringId);
  // A wrapping text control shows text, sized so that the text reads well.
  void SetWrappedText(int id, const char* text);

 private:
  CUIContext m_context;
};
