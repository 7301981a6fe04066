/*
 * Extends CDialog by catching window messages, Qt events and timer ticks and turning them into
 * calls of virtual hooks, whose versions here do nothing or return a neutral answer.
 * m_bInitialized is set at the end of OnInitDialog and cleared in OnDestroy, and control updates
 * run only between the two. A position travels from DoModal to OnInitDialog, is replaced in
 * OnDestroy by the window's last place, and goes back to the caller when the loop ends.
 */
#include "CDialogEx.h"

#include <QBrush>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QSessionManager>
#include <QTimer>
#include <QWindow>

#include "BitmapDialog.h"
#include "WindowUtils.h"
#include "framework/CWindowMessageEvent.h"

namespace {

constexpr WPARAM kSystemCommandAbout = 0x0010;
constexpr int kSizeRestored = 0;
constexpr int kSizeMaximized = 2;

}  // namespace

CDialogEx::CDialogEx(int templateId, HWND owner) : CDialog(templateId, owner) {}

int CDialogEx::DoModal() { return DoModal(0, nullptr, nullptr); }

int CDialogEx::DoModal(int value, POINT* position, const char* text) {
  m_nModalValue = value;
  // Cleared on each run, so a position from an earlier call cannot place the window again.
  m_bPositionGiven = 0;
  if (position != nullptr) {
    m_ptPosition = *position;
    // One coordinate of -1 is enough to cancel the placing: {-1, 200} leaves the window where it
    // would open anyway. The caller's point is still overwritten after the loop.
    m_bPositionGiven = position->x != -1 && position->y != -1 ? 1 : 0;
  }
  m_strTextArgument = text != nullptr ? text : "";
  const int result = CDialog::DoModal();
  if (position != nullptr) *position = m_ptPosition;
  return result;
}

void CDialogEx::UpdateControls() {
  if (!m_bInitialized) return;
  // The controls are read first so that the hook sees the user's current input and the final write
  // does not put old member values over it.
  UpdateData(TRUE);
  OnUpdateControls();
  UpdateData(FALSE);
}

void CDialogEx::ApplyControls() {
  if (!m_bInitialized) return;
  UpdateData(TRUE);
  if (OnApplyControls() == 1) UpdateData(FALSE);
}

void CDialogEx::SetDragRect(const RECT& rect) {
  m_rcDrag = rect;
  m_bDragRectSet = 1;
}

void CDialogEx::SetSystemMenuRect(const RECT& rect) {
  m_rcSystemMenu = rect;
  m_bSystemMenuRectSet = 1;
}

UINT_PTR CDialogEx::SetNamedTimer(const char* name, UINT interval, int oneShot) {
  KillNamedTimer(name);
  UINT_PTR id = kFirstNamedTimerId;
  // Numbers freed in the middle are not reused: with 0x7000, 0x7001 and 0x7002 running and the
  // second one stopped, the next timer gets 0x7003. Once the list is empty, counting starts again
  // at 0x7000.
  if (!m_aNamedTimers.empty()) {
    id = 0;
    for (const NamedTimer& timer : m_aNamedTimers) id = qMax(id, timer.id);
    ++id;
  }
  // A timer enters the list only after it has started. On failure the old timer of that name is
  // already gone.
  if (SetTimer(id, interval) == 0) return 0;
  NamedTimer timer;
  timer.name = name != nullptr ? name : "";
  timer.id = id;
  timer.interval = interval;
  timer.oneShot = oneShot;
  m_aNamedTimers.push_back(timer);
  return id;
}

BOOL CDialogEx::KillNamedTimer(const char* name) {
  for (std::size_t i = 0; i < m_aNamedTimers.size(); ++i) {
    if (m_aNamedTimers[i].name == (name != nullptr ? name : "")) {
      RemoveNamedTimer(i);
      return TRUE;
    }
  }
  return FALSE;
}

// The index must be valid, and erasing shifts the later entries down, so a caller must not go on
// using old indexes.
void CDialogEx::RemoveNamedTimer(std::size_t index) {
  KillTimer(m_aNamedTimers[index].id);
  m_aNamedTimers.erase(m_aNamedTimers.begin() + static_cast<std::ptrdiff_t>(index));
}

void CDialogEx::ColourControl(QWidget* control) {
  if (control == nullptr) return;
  const int type = CtlColorType(control);
  QBrush brush;
  // Only a return of exactly 1 makes the hook's brush count. Otherwise the skin decides, with the
  // control's present background brush handed over as its starting point.
  if (OnCtlColorEx(control, type, &brush) == 1)
    ApplyControlBrush(control, brush);
  else
    ApplyControlBrush(control, BitmapDialog_CtlColor(GetSafeHwnd(), control->palette().brush(control->backgroundRole()),
                                                     control, type));
  OnCtlColorPost(control, type);
}

BOOL CDialogEx::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND window = GetSafeHwnd();
  if (m_bPositionGiven) MoveWindowTo(window, m_ptPosition.x, m_ptPosition.y);
  // Dialogs of one template share a message, since the same text always registers to the same
  // number. Template 2027 gives "CDialogEx_WindowMessage_2027".
  m_uRegisteredMessage =
      RegisterWindowMessage(QByteArray("CDialogEx_WindowMessage_").append(QByteArray::number(GetTemplateId())));
  if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // The window is the connection's context object, so Qt drops the connection when the window is
    // destroyed and the captured pointer is not used after that.
    QObject::connect(application, &QGuiApplication::commitDataRequest, window, [window](QSessionManager& manager) {
      if (SendMessage(window, WM_QUERYENDSESSION, 0, 0) == FALSE) manager.cancel();
    });
  }
  // The colour hooks run here, before a derived OnInitDialog continues after its base call, so
  // they must not rely on anything it sets up later. Children that are windows themselves are left
  // out.
  for (QWidget* control : window->findChildren<QWidget*>())
    if (!control->isWindow()) ColourControl(control);
  m_bPaintPending = 1;
  m_bInitialized = 1;
  return TRUE;
}

void CDialogEx::OnDestroy() {
  while (!m_aNamedTimers.empty()) RemoveNamedTimer(m_aNamedTimers.size() - 1);
  // Read before the base call, while the window is still there to ask; DoModal returns this point
  // to its caller.
  GetWindowPos(GetSafeHwnd(), &m_ptPosition);
  m_bInitialized = 0;
  m_bDragging = false;
  CDialog::OnDestroy();
}

void CDialogEx::OnTimer(UINT_PTR id) {
  for (std::size_t i = 0; i < m_aNamedTimers.size(); ++i) {
    if (m_aNamedTimers[i].id != id) continue;
    // The name is copied because removing a one-shot timer erases its entry. Removal comes before
    // the hook, so the hook may start a timer of the same name again, and the loop ends after the
    // hook because the list may have changed.
    const CStr name = m_aNamedTimers[i].name;
    if (m_aNamedTimers[i].oneShot) RemoveNamedTimer(i);
    OnNamedTimer(name);
    return;
  }
  CDialog::OnTimer(id);
}

BOOL CDialogEx::OnHelpInfo() {
  OnHelpRequest();
  return TRUE;
}

LRESULT CDialogEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The registered number is 0 until OnInitDialog has run, so without the first test message 0
  // would match it.
  if (message != 0 && message == m_uRegisteredMessage) return OnRegisteredMessage(wParam, lParam);
  switch (message) {
    case WM_SYSCOMMAND:
      if (wParam != kSystemCommandAbout) break;
      OnSystemAbout();
      return 0;
    case WM_QUERYENDSESSION:
      return OnQueryEndSession(wParam, lParam);
    case WM_POWERBROADCAST:
      if (wParam != PBT_APMSUSPEND) break;
      OnSuspend();
      return 0;
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CDialogEx::PreTranslateMessage(QObject* receiver, QEvent* event) {
  // The filter is held in a QPointer, which turns null when the object is destroyed, so a filter
  // that goes first is simply skipped.
  if (m_pMessageFilter != nullptr && m_pMessageFilter->eventFilter(receiver, event)) return TRUE;
  return CDialog::PreTranslateMessage(receiver, event);
}

bool CDialogEx::Contains(const RECT& rect, QPoint point) {
  // The right and bottom edges lie outside: with left 0 and right 100, x = 99 is in and x = 100 is
  // not.
  return point.x() >= rect.left && point.x() < rect.right && point.y() >= rect.top && point.y() < rect.bottom;
}

BOOL CDialogEx::OnWindowEvent(QEvent* event) {
  HWND window = GetSafeHwnd();
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !m_bDragRectSet || !Contains(m_rcDrag, mouse->position().toPoint()))
        break;
      // The window system moves the window where it can; elsewhere it is moved by hand.
      if (window->windowHandle() != nullptr && window->windowHandle()->startSystemMove()) return TRUE;
      m_bDragging = true;
      m_ptDragStart = mouse->globalPosition().toPoint();
      m_ptWindowStart = window->pos();
      return TRUE;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // The button state is tested as well, so a release that never arrived does not leave the
      // window following the pointer.
      if (!m_bDragging || !(mouse->buttons() & Qt::LeftButton)) break;
      // Screen coordinates are used because client ones shift as the window moves. With the window
      // at (100, 100), a press at (150, 110) and the pointer now at (170, 140), it goes to (120,
      // 130).
      window->move(m_ptWindowStart + mouse->globalPosition().toPoint() - m_ptDragStart);
      return TRUE;
    }
    case QEvent::MouseButtonRelease:
      if (!m_bDragging) break;
      m_bDragging = false;
      return TRUE;
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !m_bSystemMenuRectSet ||
          !Contains(m_rcSystemMenu, mouse->position().toPoint()))
        break;
      OnClose();
      return TRUE;
    }
    case QEvent::Paint:
      // The flag is cleared at once, so this happens once per initialisation. The delayed call is
      // tied to the window and is dropped if the window is destroyed first.
      if (m_bPaintPending) {
        m_bPaintPending = 0;
        // Control states follow the members once the dialog first shows; not from inside the
        // paint, which must not change widgets.
        QTimer::singleShot(0, window, [this] { Dispatch([&] { UpdateControls(); }); });
      }
      break;
    case QEvent::Resize:
      // Minimising is not reported to OnSizeEx.
      if (!window->isMinimized())
        OnSizeEx(window->isMaximized() ? kSizeMaximized : kSizeRestored, window->width(), window->height());
      break;
    default:
      break;
  }
  return FALSE;
}

void CDialogEx::OnUpdateControls() {}

int CDialogEx::OnApplyControls() { return 0; }

void CDialogEx::OnHelpRequest() {}

void CDialogEx::OnSystemAbout() {}

LRESULT CDialogEx::OnRegisteredMessage(WPARAM, LPARAM) { return 0; }

int CDialogEx::OnCtlColorEx(QWidget*, int, QBrush*) { return 0; }

void CDialogEx::OnCtlColorPost(QWidget*, int) {}

BOOL CDialogEx::OnQueryEndSession(WPARAM, LPARAM) { return TRUE; }

void CDialogEx::OnSuspend() {}

void CDialogEx::OnSizeEx(int, int, int) {}

void CDialogEx::OnNamedTimer(const CStr&) {}
