/*
 * Entry points that show an About box modally, so that they return once it has closed. Two take
 * ready texts; the third composes them from a product id and passes them on to one of the other
 * two. Each body runs inside CallGuardedVoid.
 */
#include "corvella/AboutBox.h"

#include "AboutText.h"
#include "CAboutDialog.h"
#include "CAboutExDialog.h"
#include "foundation/ExportGuard.h"
#include "framework/InternalErrorBox.h"

void Corvella_AboutDlg(CUIContext* context, const char* aboutText, const char* webAddress, const char* webCaption,
                       int showDiagnostics) {
  CallGuardedVoid([&] {
    CAboutDialog dialog(context, aboutText, webAddress, webCaption, showDiagnostics);
    dialog.DoModal();
  });
}

void Corvella_AboutExDlg(CUIContext* context, const char* heading, const char* body, const char* webAddress,
                         const char* webCaption) {
  CallGuardedVoid([&] {
    CAboutExDialog dialog(context, heading, body, webAddress, webCaption);
    dialog.DoModal();
  });
}

void Corvella_About(CUIContext* context, const char* productId) {
  CallGuardedVoid([&] {
    // The content lives until the box has closed, so the text pointers handed to the dialog
    // functions below stay valid while it is shown.
    const std::optional<AboutContent> content = ComposeAbout(productId);
    if (!content) {
      ShowInternalErrorBox(UnknownProductAboutMessage(productId));
      return;
    }
    if (content->skinned)
      Corvella_AboutExDlg(context, content->heading, content->body, content->webAddress, content->webCaption);
    else
      Corvella_AboutDlg(context, content->text, content->webAddress, content->webCaption, content->showDiagnostics);
  });
}
