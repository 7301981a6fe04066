/*
 * Carries a caller's title, owner and icon onto a dialog's window, and makes the copies of that
 * context which dialogs keep or pass on. ApplyUIContext needs the window to exist and its caption
 * to be set already, because the title is formatted into that caption. Raising the window is put
 * off to its first show event, through a filter object that the window owns.
 */
#include "ApplyUIContext.h"

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "WindowUtils.h"
#include "corvella/Resources.h"
#include "framework/CDialog.h"

namespace {

// Raises and activates its window once, when it first shows, then goes.
class ForegroundOnShow : public QObject {
 public:
  explicit ForegroundOnShow(QWidget* window) : QObject(window) { window->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == parent()) {
      auto* window = static_cast<QWidget*>(watched);
      window->raise();
      window->activateWindow();
      // Deletion waits for the event loop, because the object is still running its own eventFilter
      // here.
      deleteLater();
    }
    return false;
  }
};

}  // namespace

void ApplyUIContext(CDialog* dialog, const CUIContext* context, int applyIcon, int bringToFront) {
  if (dialog == nullptr || dialog->GetSafeHwnd() == nullptr) return;
  const CUIContext empty;
  if (context == nullptr) context = &empty;
  HWND window = dialog->GetSafeHwnd();
  SetCaption(window, context->m_strCaption);
  if (context->m_hOwner != nullptr && context->m_hOwner != dialog->GetOwner()) dialog->SetOwner(context->m_hOwner);
  if (applyIcon != 0 && context->m_hIcon != nullptr) {
    if (const QImage* image = Corvella_GetIconImage(context->m_hIcon, nullptr, nullptr))
      window->setWindowIcon(QIcon(QPixmap::fromImage(*image)));
  }
  if (bringToFront != 0) new ForegroundOnShow(window);
}

CUIContext CopyUIContext(const CUIContext* context, int defaultTitleId) {
  CUIContext copy;
  if (context != nullptr) copy = *context;
  if (defaultTitleId != 0 && copy.m_strCaption.IsEmpty()) copy.m_strCaption = Corvella_LoadString(defaultTitleId);
  return copy;
}

CUIContext OwnedUIContext(const CUIContext& context, const CDialog* dialog) {
  CUIContext owned = context;
  // Without a dialog the copy has no owner at all, not the caller's one.
  owned.m_hOwner = dialog != nullptr ? dialog->GetSafeHwnd() : nullptr;
  return owned;
}
