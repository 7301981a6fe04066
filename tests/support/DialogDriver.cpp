/*
 * Drives Qt windows from a queue of closures. The chained calls append steps to m_steps, and a
 * repeating timer runs the front step from whatever event loop is active, removing it once it
 * returns true. Waiting steps record the window they found in m_current, and acting steps ask
 * Target() for the window to work on. Mouse and key input is posted as a separate event, with
 * m_inputPending holding back the following steps until it is delivered. When the watchdog finds
 * work left over, m_timedOut turns the same timer from running steps to closing modal windows.
 */
#include "support/DialogDriver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <utility>

#include "corvella/Language.h"
#include "support/TestEnvironment.h"

namespace {

// A tick finishes at most one step, so a chain of 20 steps needs at least about 200 ms of the
// driver's time-out.
constexpr int kTickMs = 10;
constexpr int kDragSteps = 4;

// Kept apart from the library's own lookup so that tests of the shared library can use the
// driver too.
QWidget* FindById(QWidget* window, int id) {
  // A DriverWindow over a null window therefore reports a missing control instead of crashing.
  if (window == nullptr) return nullptr;
  for (QWidget* child : window->findChildren<QWidget*>()) {
    bool ok = false;
    // A widget without the property converts to 0 with ok false, so looking for ID 0 does not
    // match every unnumbered child. The search covers nested children too, and the first match
    // wins.
    if (child->property("controlId").toInt(&ok) == id && ok) return child;
  }
  return nullptr;
}

// qobject_cast of null gives null, so a null control falls through every case to the empty string;
// DriverWindow::Text relies on that after a failed lookup.
QString TextOf(QWidget* control) {
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) return edit->toPlainText();
  if (auto* edit = qobject_cast<QTextEdit*>(control)) return edit->toPlainText();
  if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) return spin->text();
  if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
  return QString();
}

// QTest types only ASCII; any other character goes as a key event carrying its text, the way
// an input method delivers it.
void TypeText(QWidget* target, const QString& text) {
  for (const QChar ch : text) {
    // Qt's key codes for ASCII letters and digits equal the upper-case character: "a" goes out as
    // Key_A (0x41) with the text "a". A full stop or an accented letter gets Key_unknown, and its
    // text alone says what was typed.
    const Qt::Key key = ch.unicode() < 0x80 && ch.isLetterOrNumber() ? static_cast<Qt::Key>(ch.toUpper().unicode())
                        : ch == QLatin1Char(' ')                    ? Qt::Key_Space
                                                                    : Qt::Key_unknown;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(target, &release);
  }
}

// Where a click lands on control: check boxes and radio buttons react on their indicator and
// text only, which start at the left edge.
QPoint ClickPoint(QWidget* control) {
  // For a check box 300 wide and 20 high this gives (6, 10); the centre (150, 10) could lie beyond
  // a short label, where a click has no effect.
  constexpr int kIndicatorMiddle = 6;
  if (qobject_cast<QCheckBox*>(control) != nullptr || qobject_cast<QRadioButton*>(control) != nullptr)
    return QPoint(kIndicatorMiddle, control->height() / 2);
  return control->rect().center();
}

// button is the one that changed and held is the state after the event: a press passes left and
// left, a move during a drag none and left, a release left and none. The global point is mapped
// into target, so it may fall outside target's rectangle.
void SendMouse(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

}  // namespace

QWidget* DriverWindow::Control(int id) const {
  QWidget* control = FindById(m_window, id);
  if (control == nullptr)
    ADD_FAILURE() << "the window \"" << Title() << "\" has no control " << id;
  return control;
}

// A window without the property reads as 0, the same as no window.
int DriverWindow::TemplateId() const { return m_window != nullptr ? m_window->property("templateId").toInt() : 0; }

std::string DriverWindow::Title() const { return m_window != nullptr ? m_window->windowTitle().toStdString() : ""; }

std::string DriverWindow::Text(int id) const { return TextOf(Control(id)).toStdString(); }

// A control that is not a button reads as unchecked without a test failure; just a missing ID is
// reported.
bool DriverWindow::Checked(int id) const {
  auto* button = qobject_cast<QAbstractButton*>(Control(id));
  return button != nullptr && button->isChecked();
}

bool DriverWindow::Enabled(int id) const {
  QWidget* control = Control(id);
  return control != nullptr && control->isEnabled();
}

bool DriverWindow::Visible(int id) const {
  QWidget* control = Control(id);
  // Asked relative to the window, so a control still counts as visible while the window itself is
  // not shown.
  return control != nullptr && control->isVisibleTo(m_window);
}

int DriverWindow::Position(int id) const {
  QWidget* control = Control(id);
  if (auto* bar = qobject_cast<QProgressBar*>(control)) return bar->value();
  if (auto* spin = qobject_cast<QSpinBox*>(control)) return spin->value();
  // Other kinds of control read as 0, which a caller cannot tell from a real value of 0.
  return 0;
}

std::vector<std::string> DriverWindow::Items(int id) const {
  std::vector<std::string> items;
  QWidget* control = Control(id);
  if (auto* list = qobject_cast<QListWidget*>(control))
    for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
  if (auto* combo = qobject_cast<QComboBox*>(control))
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
  // A list on a model of its own (QListWidget is one too, already read above).
  if (auto* view = qobject_cast<QAbstractItemView*>(control); view != nullptr && qobject_cast<QListWidget*>(control) == nullptr) {
    // A view may have no model yet, which gives an empty result. The loop reads column 0 of the
    // top-level rows, so further columns and child rows are left out.
    const QAbstractItemModel* model = view->model();
    for (int i = 0; model != nullptr && i < model->rowCount(); ++i)
      items.push_back(model->index(i, 0).data().toString().toStdString());
  }
  return items;
}

QRect DriverWindow::Rect(int id) const {
  QWidget* control = Control(id);
  if (control == nullptr) return QRect();
  // mapTo adds up the offsets of all parents in between, so a control inside a group box is still
  // given in window coordinates.
  return QRect(control->mapTo(m_window, QPoint(0, 0)), control->size());
}

DialogDriver::DialogDriver(int timeoutMs) : m_timeoutMs(timeoutMs) {
  QObject::connect(&m_ticker, &QTimer::timeout, [this] { Tick(); });
  m_ticker.start(kTickMs);
  m_watchdog.setSingleShot(true);
  QObject::connect(&m_watchdog, &QTimer::timeout, [this] { Expire(); });
  // Started once and not restarted by progress: all steps together share timeoutMs.
  m_watchdog.start(timeoutMs);
}

DialogDriver::~DialogDriver() {
  m_ticker.stop();
  m_watchdog.stop();
  // The event loop may have returned before the ticker could check a trailing WaitForClose, so it
  // gets its chance here. After a time-out Expire has already reported the failure, and the
  // leftover steps are not reported again.
  Settle();
  if (!m_timedOut && !m_steps.empty())
    ADD_FAILURE() << "DialogDriver: " << m_steps.size() << " step(s) never ran, the first: "
                  << m_steps.front().description;
}

QWidget* DialogDriver::ActiveModal() {
  QWidget* modal = QApplication::activeModalWidget();
  return modal != nullptr && modal->isVisible() ? modal : nullptr;
}

DialogDriver& DialogDriver::Add(std::string description, std::function<bool()> run, bool passive) {
  m_steps.push_back({std::move(description), std::move(run), passive});
  return *this;
}

void DialogDriver::Settle() {
  // Stops at the first step that needs an event loop. Undelivered input also stops it, because a
  // following WaitForClose would judge the window before the click had acted on it.
  while (!m_timedOut && !m_inputPending && !m_steps.empty() && m_steps.front().passive && m_steps.front().run())
    m_steps.pop_front();
}

bool DialogDriver::Finished() {
  // Asking can itself remove passive steps from the queue.
  Settle();
  return m_steps.empty() && !m_timedOut;
}

DialogDriver& DialogDriver::AddInput(std::string description, std::function<void(QWidget*)> input) {
  return Add(std::move(description), [this, input] {
    QWidget* window = Target();
    if (window == nullptr) return false;
    // Blocks Tick and Settle until the input has been handed over, so the next step cannot
    // overtake it.
    m_inputPending = true;
    QPointer<QWidget> target(window);
    // Run inside Tick, a click that opens a modal window would not return until that window
    // closed, and its step would stay at the front of the queue. Posted, the step is removed
    // first. With m_ticker as context the call is dropped if the driver is destroyed before
    // delivery.
    QTimer::singleShot(0, &m_ticker, [this, target, input] {
      // Cleared before the input runs, because the input may enter a nested modal loop in which
      // the next steps have to proceed.
      m_inputPending = false;
      if (target != nullptr) input(target);
    });
    return true;
  });
}

DialogDriver& DialogDriver::WaitForModal(ModalMatch match) {
  std::string description = "wait for a modal window";
  if (match.templateId != 0) description += " of template " + std::to_string(match.templateId);
  if (!match.title.empty()) description += " titled \"" + match.title + "\"";
  return Add(description, [this, match] {
    QWidget* window = ActiveModal();
    if (window == nullptr || !Matches(window, match)) return false;
    // m_current serves WaitForClose; with m_currentModeless false, Target() follows whichever
    // modal window is active, including one opened later on top of this one.
    m_current = window;
    m_currentModeless = false;
    m_seen.emplace_back(window);
    return true;
  });
}

DialogDriver& DialogDriver::WaitForWindow(ModalMatch match) {
  std::string description = "wait for a modeless window";
  if (match.templateId != 0) description += " of template " + std::to_string(match.templateId);
  if (!match.title.empty()) description += " titled \"" + match.title + "\"";
  return Add(description, [this, match] {
    // With a default match, the first visible modeless window not seen before is taken, so give a
    // number or title when several may be up.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible() || window->isModal() || !Matches(window, match)) continue;
      m_current = window;
      m_currentModeless = true;
      m_seen.emplace_back(window);
      return true;
    }
    return false;
  });
}

bool DialogDriver::Matches(QWidget* window, const ModalMatch& match) const {
  // The QPointers in m_seen turn null when their windows are deleted, so a new window at a reused
  // address still counts as new.
  if (match.isNew)
    for (const QPointer<QWidget>& seen : m_seen)
      if (seen == window) return false;
  if (match.templateId != 0 && window->property("templateId").toInt() != match.templateId) return false;
  return match.title.empty() || window->windowTitle().toStdString() == match.title;
}

QWidget* DialogDriver::Target() const {
  // While a modeless window is the current one, hiding or deleting it gives null, and an acting
  // step keeps waiting.
  if (m_currentModeless) return m_current != nullptr && m_current->isVisible() ? m_current.data() : nullptr;
  return ActiveModal();
}

DialogDriver& DialogDriver::WaitForClose() {
  // Also true at once when no window was ever awaited. The final argument marks the step passive:
  // it looks at m_current alone and needs no event loop.
  return Add(
      "wait until the window closes", [this] { return m_current.isNull() || !m_current->isVisible(); }, true);
}

DialogDriver& DialogDriver::WaitUntil(std::function<bool(DriverWindow&)> condition, std::string description) {
  return Add("wait until " + description, [this, condition] {
    QWidget* window = Target();
    if (window == nullptr) return false;
    DriverWindow driven(window);
    // Called again on every tick until it holds, so condition should have no side effects and
    // should name existing controls: each poll of a missing one records another failure.
    return condition(driven);
  });
}

DialogDriver& DialogDriver::Do(std::function<void(DriverWindow&)> action) {
  return Add("run a check or action", [this, action] {
    QWidget* window = Target();
    if (window == nullptr) return false;
    DriverWindow driven(window);
    // Runs inside the tick, and the step leaves the queue after action returns, so action must not
    // open a modal loop itself.
    action(driven);
    return true;
  });
}

DialogDriver& DialogDriver::Type(int id, const std::string& text) {
  return AddInput("type into control " + std::to_string(id), [id, text](QWidget* window) {
    QWidget* control = DriverWindow(window).Control(id);
    if (control == nullptr) return;
    // With a tab focus reason a line edit would select its contents and the first key would
    // replace them; this reason leaves the selection alone.
    control->setFocus(Qt::OtherFocusReason);
    TypeText(control, QString::fromStdString(text));
  });
}

DialogDriver& DialogDriver::Click(int id) {
  return AddInput("click control " + std::to_string(id), [id](QWidget* window) {
    QWidget* control = DriverWindow(window).Control(id);
    if (control == nullptr) return;
    // mouseClick addresses the widget directly, so without this check a test might press a button
    // that no user can reach.
    if (!control->isVisibleTo(window)) {
      ADD_FAILURE() << "control " << id << " is hidden and cannot be clicked";
      return;
    }
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, ClickPoint(control));
  });
}

DialogDriver& DialogDriver::Key(int key, Qt::KeyboardModifiers modifiers) {
  return AddInput("press key " + std::to_string(key), [key, modifiers](QWidget* window) {
    // focusWidget() is the child that last took the focus within this window, whether or not the
    // window is the active one.
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
  });
}

DialogDriver& DialogDriver::MoveMouse(std::vector<QPoint> points) {
  return AddInput("move the mouse", [points](QWidget* window) {
    for (const QPoint& point : points) {
      // Looked up anew for each point, since the widget under the pointer changes along the way.
      // Nothing is sent for the stretch between two points.
      QWidget* target = window->childAt(point) != nullptr ? window->childAt(point) : window;
      SendMouse(target, QEvent::MouseMove, window->mapToGlobal(point), Qt::NoButton, Qt::NoButton);
    }
  });
}

DialogDriver& DialogDriver::MoveMouseOver(int id) {
  return AddInput("move the mouse over control " + std::to_string(id), [id](QWidget* window) {
    QWidget* control = FindById(window, id);
    if (control == nullptr) {
      ADD_FAILURE() << "no control " << id << " to move the mouse over";
      return;
    }
    const QPoint point = control->mapTo(window, control->rect().center());
    // The event goes to the innermost widget at that point, which can be a child of the control or
    // something lying over it.
    QWidget* target = window->childAt(point) != nullptr ? window->childAt(point) : window;
    SendMouse(target, QEvent::MouseMove, window->mapToGlobal(point), Qt::NoButton, Qt::NoButton);
  });
}

DialogDriver& DialogDriver::Drag(QPoint from, QPoint to) {
  return AddInput("drag the mouse", [from, to](QWidget* window) {
    // Like a real pointer grab, every event of the drag goes to what was under the press.
    QPointer<QWidget> target = window->childAt(from) != nullptr ? window->childAt(from) : window;
    // Both ends are fixed in screen coordinates before the press, so a window that moves with the
    // drag does not shift the path.
    const QPoint start = window->mapToGlobal(from);
    const QPoint end = window->mapToGlobal(to);
    SendMouse(target, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // From (10, 10) to (50, 30) the moves land on offsets (10, 5), (20, 10), (30, 15) and (40, 20)
    // from the start; multiplying before dividing makes the last one hit the end exactly. The
    // handler of any event may delete the target, hence the check before each further one.
    for (int step = 1; step <= kDragSteps && target != nullptr; ++step)
      SendMouse(target, QEvent::MouseMove, start + (end - start) * step / kDragSteps, Qt::NoButton, Qt::LeftButton);
    if (target != nullptr) SendMouse(target, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
  });
}

DialogDriver& DialogDriver::Screenshot(const std::string& name) {
  return Add("screenshot " + name, [this, name] {
    QWidget* window = Target();
    if (window == nullptr) return false;
    const std::string path =
        ScreenshotDir() + "/" + name + "-" + static_cast<const char*>(LanguageCode(GetCurrentLanguage())) + ".png";
    // A failed write is reported and its path left out of Screenshots(), but the step still counts
    // as done and is not retried.
    if (!window->grab().save(QString::fromStdString(path), "PNG"))
      ADD_FAILURE() << "cannot write " << path;
    else
      m_screenshots.push_back(path);
    return true;
  });
}

void DialogDriver::Tick() {
  if (m_timedOut) {
    // Close from the innermost window out; one that refuses to end is ended directly.
    if (auto* dialog = qobject_cast<QDialog*>(ActiveModal())) {
      // One window is handled per tick, so nested dialogs go one after another as each inner loop
      // returns.
      dialog->reject();
      if (dialog->isVisible()) dialog->done(QDialog::Rejected);
    } else if (QWidget* window = ActiveModal()) {
      window->close();
    }
    return;
  }
  // Steps behind undelivered input wait, even if their window is already there.
  if (m_inputPending || m_steps.empty()) return;
  if (m_steps.front().run()) m_steps.pop_front();
}

void DialogDriver::Expire() {
  QWidget* open = ActiveModal();
  // With the queue empty and no modal window open there is nothing to report, and m_timedOut stays
  // false.
  if (m_steps.empty() && open == nullptr) return;
  m_timedOut = true;
  // In the second branch open cannot be null, because an empty queue without a modal window has
  // already returned above.
  if (!m_steps.empty())
    ADD_FAILURE() << "DialogDriver: no progress after " << m_timeoutMs << " ms at the step: "
                  << m_steps.front().description << "; active modal window: "
                  << (open != nullptr ? "\"" + open->windowTitle().toStdString() + "\"" : std::string("none"));
  else
    ADD_FAILURE() << "DialogDriver: every step ran, but the window \"" << open->windowTitle().toStdString()
                  << "\" was still open after " << m_timeoutMs << " ms";
}
