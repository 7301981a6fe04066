// DialogDriver: plays the user for code that sits in a modal loop. A test lists steps before
// it calls the code; the driver runs them one after the other on the modal windows that come
// up, addressing controls by their numeric ID as the product would:
//
//   DialogDriver driver;
//   driver.WaitForModal({.templateId = 2003})
//       .Do([](DriverWindow& w) { EXPECT_EQ(w.Text(2002), "Hello"); })
//       .Type(2055, "abc")
//       .Screenshot("message")
//       .Click(IDOK)                             // opens a nested message box ...
//       .WaitForModal({.title = "Error"})        // ... which the next steps act on
//       .Key(Qt::Key_Escape)
//       .WaitForModal({.templateId = 2003, .isNew = false})  // back on the first one
//       .Click(IDOK);
//   EXPECT_EQ(dialog.DoModal(), IDOK);
//   EXPECT_TRUE(driver.Finished());
//
// Modeless windows (a progress window beside its busy owner) are driven the same way after
// WaitForWindow; the code under test must then run the event loop itself (as an operation that
// dispatches its messages does), and the steps run from there:
//
//   driver.WaitForWindow({.templateId = 2005}).Click(IDCANCEL);
//   while (Corvella_ProcessUI_CBFX(PROGRESS_POS, 1, user, nullptr) == 0 && !driver.TimedOut()) {}
//
// Actions work on the active modal window of the moment, or on the window of the last
// WaitForWindow. Clicks and keys are delivered from
// the event loop after the step, so a step that opens a nested modal window never blocks the
// driver. A watchdog closes every modal window once the time-out has passed, so a step that
// never comes true fails the test with a message instead of hanging it; steps left over when
// the driver goes fail the test too.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// What the awaited modal window must be: a template number (0 for any), a title (empty for
// any), and whether it must be one the driver has not acted on before.
struct ModalMatch {
  int templateId = 0;
  std::string title;
  bool isNew = true;
};

// Read access to a window and its controls by ID; a missing control fails the test and reads
// as empty.
class DriverWindow {
 public:
  explicit DriverWindow(QWidget* window) : m_window(window) {}

  QWidget* Window() const { return m_window; }
  // The control; null (and a test failure) when the window has none of that ID.
  QWidget* Control(int id) const;
  int TemplateId() const;
  std::string Title() const;
  // Text as the control shows it (label, button, edit, spin box, ...), UTF-8.
  std::string Text(int id) const;
  bool Checked(int id) const;
  bool Enabled(int id) const;
  // Whether the control shows (it and all its parents up to the window are not hidden).
  bool Visible(int id) const;
  // Value of a progress bar or spin box.
  int Position(int id) const;
  // The rows of a list.
  std::vector<std::string> Items(int id) const;
  // The control's rectangle in the window's coordinates.
  QRect Rect(int id) const;

 private:
  QWidget* m_window;
};

class DialogDriver {
 public:
  explicit DialogDriver(int timeoutMs = 10000);
  ~DialogDriver();
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

  // Waits until the active modal window matches; later steps act on it.
  DialogDriver& WaitForModal(ModalMatch match = {});
  // Waits until a visible top-level window that is not modal matches; later steps act on it
  // (until the next WaitForModal).
  DialogDriver& WaitForWindow(ModalMatch match = {});
  // Waits until the window of the last WaitForModal or WaitForWindow is gone (closed or hidden).
  DialogDriver& WaitForClose();
  // Waits until condition holds on the active modal window (a timer's effect, say).
  DialogDriver& WaitUntil(std::function<bool(DriverWindow&)> condition, std::string description = "a condition");
  // Runs a function on the active modal window (reading back, checking, anything else).
  DialogDriver& Do(std::function<void(DriverWindow&)> action);
  // Gives control id the focus and types text (UTF-8) into it key by key.
  DialogDriver& Type(int id, const std::string& text);
  // Clicks control id with the left mouse button in its middle.
  DialogDriver& Click(int id);
  // Presses and releases key at the focused control of the window (the window without one).
  DialogDriver& Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // Moves the mouse (no button held) over the window's client area through the given points.
  DialogDriver& MoveMouse(std::vector<QPoint> points);
  // Moves the mouse (no button held) to the middle of control id.
  DialogDriver& MoveMouseOver(int id);
  // Presses the left button at from, moves to to in a few steps and releases it there
  // (window coordinates; the events go to whatever lies under from).
  DialogDriver& Drag(QPoint from, QPoint to);
  // Saves the window as CORVELLA_SCREENSHOT_DIR/<name>-<LANG>.png (LANG: the calling thread's
  // language code).
  DialogDriver& Screenshot(const std::string& name);

  // True once every step has run and the watchdog has not fired. A trailing WaitForClose counts
  // as run when the window is gone by now.
  bool Finished();
  bool TimedOut() const { return m_timedOut; }
  // Paths of the screenshots written so far.
  const std::vector<std::string>& Screenshots() const { return m_screenshots; }

 private:
  struct Step {
    std::string description;
    // Returns true when the step is done; false to be asked again on the next tick.
    std::function<bool()> run;
    // Needs no event loop: can still be checked after the modal loop has returned.
    bool passive = false;
  };

  DialogDriver& Add(std::string description, std::function<bool()> run, bool passive = false);
  void Settle();
  // An input action, delivered from the event loop once the current tick has returned.
  DialogDriver& AddInput(std::string description, std::function<void(QWidget*)> input);
  void Tick();
  void Expire();
  static QWidget* ActiveModal();
  // Whether window is what match asks for.
  bool Matches(QWidget* window, const ModalMatch& match) const;
  // The window the actions work on: the modeless one awaited last while it shows, else the
  // active modal window.
  QWidget* Target() const;

  std::deque<Step> m_steps;
  std::vector<QPointer<QWidget>> m_seen;
  QPointer<QWidget> m_current;
  bool m_currentModeless = false;
  std::vector<std::string> m_screenshots;
  QTimer m_ticker;
  QTimer m_watchdog;
  int m_timeoutMs;
  bool m_inputPending = false;
  bool m_timedOut = false;
};
