/*
 * Runs a dialog on a Qt window with the calls and notifications of a Windows dialog class. DoModal
 * and Create both go through BuildWindow, which loads the template and connects the controls, then
 * OnInitDialog, then PrepareToShow; DestroyWindow undoes it. Control signals, timers and these
 * hooks pass through Dispatch, whose depth tells DestroyWindow whether a handler is still running.
 * A handler may end or destroy the dialog, so m_window is tested again after such calls. The
 * object can build a new window once the old one is gone.
 */
#include "CDialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include "CDialogWindow.h"
#include "CSystemSleepListener.h"
#include "CUpDownCtrl.h"
#include "DialogTemplates.h"
#include "ScreenFit.h"
#include "StartingFocus.h"
#include "UiApplication.h"
#include "corvella/Language.h"

namespace {

// The screen a dialog shows on: its owner's, else its own, else the primary screen.
QScreen* DialogScreen(QWidget* owner, QWidget* window) {
  QScreen* screen = owner != nullptr && owner->screen() != nullptr ? owner->screen() : window->screen();
  return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

QWidget* OwnerWindow(QWidget* owner) { return owner != nullptr ? owner->window() : nullptr; }

}  // namespace

CDialog::CDialog(int templateId, HWND owner) : m_templateId(templateId), m_owner(owner) {}

CDialog::~CDialog() {
  // The derived parts are gone by now: their OnDestroy cannot run, only the window goes.
  if (m_window != nullptr) {
    m_window->Detach();
    delete m_window.data();
  }
  m_window = nullptr;
  // A window left to the event loop must not outlive the application object held for it.
  delete m_deferredWindow.data();
  m_application.reset();
}

// Returns -1 when a window already exists or none can be built, otherwise the code given to
// EndDialog or the window's own exec code.
int CDialog::DoModal() {
  if (m_window != nullptr || !BuildWindow()) return -1;
  m_window->setWindowModality(Qt::ApplicationModal);
  Dispatch([&] { OnInitDialog(); });
  // OnInitDialog may already have called EndDialog; the loop is then skipped and its result
  // returned. If it destroyed the window without ending the dialog, this is still the -1 set by
  // BuildWindow.
  int result = m_result;
  if (!m_ended && m_window != nullptr) {
    PrepareToShow();
    const int code = m_window->exec();
    // A window destroyed under the loop (with its owner) counts as cancelled.
    result = m_ended ? m_result : m_window != nullptr ? code : IDCANCEL;
  }
  DestroyWindow();
  // Rethrown only once the window is gone, so the exception does not leave a modal window behind.
  // The member is cleared first, so the failure is reported once.
  if (m_failure) {
    std::exception_ptr failure = m_failure;
    m_failure = nullptr;
    std::rethrow_exception(failure);
  }
  return result;
}

// Does not show the window: the caller does so with ShowWindow. The result is FALSE as well when
// OnInitDialog destroyed the window.
BOOL CDialog::Create() {
  if (m_window != nullptr || !BuildWindow()) return FALSE;
  Dispatch([&] { OnInitDialog(); });
  if (m_window != nullptr) PrepareToShow();
  return m_window != nullptr ? TRUE : FALSE;
}

BOOL CDialog::DestroyWindow() {
  if (m_window == nullptr) return FALSE;
  // Runs while the window and its controls still exist, so an override can read them. If it calls
  // DestroyWindow itself, the window is already gone afterwards and there is nothing left to do.
  Dispatch([&] { OnDestroy(); });
  CDialogWindow* window = m_window.data();
  if (window == nullptr) return TRUE;
  // Cleared before the window is hidden, so a call that comes back in during the teardown finds no
  // window and returns.
  m_window = nullptr;
  // Timers and controls are children of the window and are deleted with it; only the pointers to
  // them are dropped here.
  m_timers.clear();
  m_controls.clear();
  window->Detach();
  window->hide();
  // Inside one of the window's own handlers it is still on the call stack (and so is the
  // application object's event loop).
  if (m_dispatchDepth > 0) {
    m_deferredWindow = window;
    window->deleteLater();
  } else {
    delete window;
    m_application.reset();
  }
  return TRUE;
}

BOOL CDialog::ShowWindow(int command) {
  if (m_window == nullptr) return FALSE;
  if (command == SW_HIDE) {
    // In Qt a plain hide ends a dialog's exec loop, which would finish a DoModal that is only
    // meant to go out of sight.
    m_window->HideKeepingLoop();
  } else {
    if (m_window->isMinimized()) m_window->showNormal();
    m_window->show();
  }
  return TRUE;
}

void CDialog::EndDialog(int result) {
  // Recorded before the loop is told to finish, because DoModal reads both members; they also
  // count when no loop runs yet.
  m_ended = true;
  m_result = result;
  if (m_window != nullptr) m_window->FinishModal(result);
}

HWND CDialog::GetSafeHwnd() const { return m_window.data(); }

CDialog* CDialog::FromHandle(HWND window) {
  auto* dialogWindow = dynamic_cast<CDialogWindow*>(window);
  return dialogWindow != nullptr ? dialogWindow->Dialog() : nullptr;
}

void CDialog::SetOwner(HWND owner) {
  m_owner = owner;
  if (m_bTopLevelOwned) {
    ApplyTransientOwner();
  } else if (m_window != nullptr && m_window->parentWidget() != owner) {
    const Qt::WindowFlags flags = m_window->windowFlags();
    // The flags are handed over because setParent without them would turn the dialog into a plain
    // child inside its owner. Qt hides a widget whose parent changes, so a visible dialog must be
    // shown again.
    m_window->setParent(owner, flags);
  }
}

void CDialog::CenterWindow(HWND alternateOwner) {
  if (m_window == nullptr) return;
  QWidget* owner = OwnerWindow(alternateOwner != nullptr ? alternateOwner : m_owner.data());
  QScreen* screen = DialogScreen(owner, m_window);
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
  const QRect around = owner != nullptr && owner->isVisible() ? owner->frameGeometry() : area;
  const QSize size = m_window->frameGeometry().size();
  QPoint topLeft = around.topLeft() + QPoint((around.width() - size.width()) / 2, (around.height() - size.height()) / 2);
  if (!area.isEmpty()) {
    // Keeps the dialog on the screen. On an area 1920 wide, a dialog of 600 centred on an owner at
    // 1700 with width 200 would start at 1500 and is held at 1320. The qMax serves a dialog wider
    // than the area: its left edge then stays visible.
    topLeft.setX(qBound(area.left(), topLeft.x(), qMax(area.left(), area.right() + 1 - size.width())));
    topLeft.setY(qBound(area.top(), topLeft.y(), qMax(area.top(), area.bottom() + 1 - size.height())));
  }
  m_window->move(topLeft);
}

QWidget* CDialog::GetDlgItem(int id) const {
  if (m_window == nullptr) return nullptr;
  const auto it = m_controls.constFind(id);
  // An entry becomes null when its control is deleted; the search below then finds a replacement
  // with the same ID, if there is one.
  if (it != m_controls.constEnd() && !it->isNull()) return it->data();
  return FindControl(m_window, id);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  if (m_window == nullptr) return FALSE;
  CDataExchange exchange(this, saveAndValidate);
  DoDataExchange(&exchange);
  // A failure does not stop the exchange, so other members may have been updated when this returns
  // FALSE. The focus goes to the control that failed first.
  if (!exchange.Failed()) return TRUE;
  Item(exchange.FailedId()).SetFocus();
  return FALSE;
}

UINT_PTR CDialog::SetTimer(UINT_PTR id, UINT elapse) {
  // An ID of 0 is refused because 0 is the return value for failure.
  if (id == 0 || m_window == nullptr) return 0;
  // A new ID gets an empty entry here and its timer below; a known ID keeps its timer and
  // connection and only restarts with the new interval, so OnTimer does not run twice per tick.
  QTimer*& timer = m_timers[id];
  if (timer == nullptr) {
    timer = new QTimer(m_window);
    QObject::connect(timer, &QTimer::timeout, m_window, [this, id] { Dispatch([&] { OnTimer(id); }); });
  }
  // QTimer takes an int, so a longer interval such as 3000000000 is held at INT_MAX instead of
  // turning negative.
  timer->start(static_cast<int>(qMin<UINT>(elapse, INT_MAX)));
  return id;
}

BOOL CDialog::KillTimer(UINT_PTR id) {
  const auto it = m_timers.find(id);
  if (it == m_timers.end()) return FALSE;
  delete it->second;
  m_timers.erase(it);
  return TRUE;
}

// Writes the members into the controls, so an override that leaves out this call starts with the
// template's contents. DoModal and Create ignore the return value.
BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
  // Input that cannot be read keeps the dialog open, with the focus on the failing control.
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnCommand(int id, int code) {
  if (code != BN_CLICKED) return;
  if (id == IDOK)
    OnOK();
  else if (id == IDCANCEL)
    OnCancel();
}

void CDialog::OnTimer(UINT_PTR) {}

BOOL CDialog::OnHelpInfo() { return FALSE; }

void CDialog::OnMouseMove(POINT) {}

// Closing the window takes the same way as a click on Cancel, so an override of OnCommand or
// OnCancel sees both.
void CDialog::OnClose() { OnCommand(IDCANCEL, BN_CLICKED); }

void CDialog::OnDestroy() {}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_COMMAND:
      // The control ID is the low 16 bits of wParam and the notification code the next 16.
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_HELP:
      return OnHelpInfo();
    case WM_CLOSE:
      OnClose();
      return 0;
    default:
      return 0;
  }
}

BOOL CDialog::PreTranslateMessage(QObject*, QEvent*) { return FALSE; }

BOOL CDialog::OnWindowEvent(QEvent*) { return FALSE; }

bool CDialog::BuildWindow() {
  if (FindDialogTemplate(m_templateId) == nullptr) return false;
  // A scope may be left from a window whose deletion was deferred; it is then used again.
  if (m_application == nullptr) m_application = std::make_unique<CApplicationScope>();
  if (m_application->Application() == nullptr) {
    m_application.reset();
    return false;
  }
  m_ended = false;
  m_result = -1;
  m_failure = nullptr;
  m_window = new CDialogWindow(this, m_bTopLevelOwned ? nullptr : m_owner.data());
  CSystemSleepListener::ListenForApplication();
  LoadDialogTemplate(m_window, m_templateId, GetCurrentLanguage());
  // Connected only after the template is loaded, so its initial texts cause no commands. Texts
  // that OnInitDialog changes do reach OnCommand as EN_CHANGE.
  ConnectControls();
  return true;
}

void CDialog::ConnectControls() {
  for (QWidget* control : m_window->findChildren<QWidget*>()) {
    control->installEventFilter(m_window);
    // Static controls let the pointer through to the window, unless the user can select their
    // text or follow a link in them.
    if (auto* label = qobject_cast<QLabel*>(control);
        label != nullptr && !(label->textInteractionFlags() & Qt::TextSelectableByMouse) && !label->openExternalLinks())
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const int id = GetDlgCtrlID(control);
    // Done before the ID test below, so an up-down control without an ID still gets its edit
    // field. If the named control is no line edit, SetBuddy receives null.
    if (auto* upDown = dynamic_cast<CUpDownCtrl*>(control)) {
      const int buddyId = upDown->property(kBuddyControlIdProperty).toInt();
      upDown->SetBuddy(qobject_cast<QLineEdit*>(FindControl(m_window, buddyId)));
    }
    if (id == 0) continue;
    // When several controls share an ID, GetDlgItem returns the first one found, while each of
    // them still sends its commands.
    if (!m_controls.contains(id)) m_controls.insert(id, control);
    // Captures the ID and code by value, because the handler runs long after this loop has ended.
    auto command = [this, id](int code) {
      return [this, id, code] { Dispatch([&] { OnCommand(id, code); }); };
    };
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      QObject::connect(button, &QAbstractButton::clicked, button, command(BN_CLICKED));
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      QObject::connect(edit, &QLineEdit::textChanged, edit, command(EN_CHANGE));
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) {
      QObject::connect(edit, &QPlainTextEdit::textChanged, edit, command(EN_CHANGE));
    } else if (auto* edit = qobject_cast<QTextEdit*>(control)) {
      QObject::connect(edit, &QTextEdit::textChanged, edit, command(EN_CHANGE));
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
      QObject::connect(spin, &QSpinBox::valueChanged, spin, command(EN_CHANGE));
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
      QObject::connect(list, &QListWidget::currentRowChanged, list, command(LBN_SELCHANGE));
      QObject::connect(list, &QListWidget::itemDoubleClicked, list, command(LBN_DBLCLK));
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
      QObject::connect(combo, &QComboBox::currentIndexChanged, combo, command(CBN_SELCHANGE));
    }
  }
}

void CDialog::PrepareToShow() {
  // Texts set in OnInitDialog may need more room than the template gave: the layout grows the
  // window to its minimum, and wrapped texts get the height they need at that width. Sizes are
  // final only once the style has polished the controls.
  m_window->ensurePolished();
  if (QLayout* layout = m_window->layout()) {
    layout->activate();
    if (layout->hasHeightForWidth()) {
      const int height = layout->totalHeightForWidth(m_window->width());
      // Only ever grows the window, and leaves layouts alone that fix the size themselves or set
      // no constraint.
      if (height > m_window->height() && layout->sizeConstraint() != QLayout::SetFixedSize &&
          layout->sizeConstraint() != QLayout::SetNoConstraint)
        m_window->resize(m_window->width(), height);
    }
  }
  // Without this the focus would go to the first control in tab order, often the "do not show
  // again" box, which a habitual Space would tick.
  if (QWidget* focus = StartingFocus(m_window, m_window->focusWidget())) focus->setFocus(Qt::OtherFocusReason);
  // The platform window knows the frame's size once it exists, so centring counts the frame.
  m_window->winId();
  if (QScreen* screen = DialogScreen(OwnerWindow(m_owner.data()), m_window))
    FitWindowToScreen(m_window, screen->availableGeometry());
  ApplyTransientOwner();
  // Qt sets WA_Moved when the window has been moved, so a position chosen in OnInitDialog is kept.
  // Centring comes after the fitting because it needs the final size.
  if (!m_window->testAttribute(Qt::WA_Moved)) CenterWindow();
}

void CDialog::ApplyTransientOwner() {
  // Before the platform window exists there is nothing to tie to the owner. SetOwner has stored
  // the owner by then, and PrepareToShow calls this again once winId has created the window.
  if (!m_bTopLevelOwned || m_window == nullptr || m_window->windowHandle() == nullptr) return;
  QWidget* owner = m_owner != nullptr ? m_owner->window() : nullptr;
  m_window->windowHandle()->setTransientParent(owner != nullptr ? owner->windowHandle() : nullptr);
}
