#include "framework/CCapsLockRecorder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "framework/KeyboardState.h"
#include "support/WaylandRerun.h"

namespace {

constexpr quint32 kLock = CCapsLockRecorder::kLockModifier;
constexpr quint32 kShift = 0x1;

struct KeyStep {
  QEvent::Type type;
  int key;
  quint32 modifiers;
  bool repeat = false;
};

constexpr KeyStep Press(int key, quint32 modifiers, bool repeat = false) {
  return {QEvent::KeyPress, key, modifiers, repeat};
}
constexpr KeyStep Release(int key, quint32 modifiers) { return {QEvent::KeyRelease, key, modifiers}; }

void ExpectState(const CapsLockState& state, const CapsLockState& expected) {
  EXPECT_EQ(state.known, expected.known);
  EXPECT_EQ(state.locked, expected.locked);
  EXPECT_EQ(state.held, expected.held);
}

// Each key event carries the modifiers as the compositor last sent them: before the key's own
// press or release took effect.
TEST(CapsLockRecorder, KeyEventsGiveTheState) {
  const int caps = Qt::Key_CapsLock;
  struct Case {
    const char* name;
    std::vector<KeyStep> steps;
    CapsLockState expected;
  } cases[] = {
      {"no key yet", {}, {false, false, false}},
      {"key with the lock on", {Press(Qt::Key_A, kLock)}, {true, true, false}},
      {"key with the lock off", {Press(Qt::Key_A, 0), Release(Qt::Key_A, 0)}, {true, false, false}},
      {"shift alone is no lock", {Press(Qt::Key_A, kShift)}, {true, false, false}},
      {"caps down from off", {Press(caps, 0)}, {true, false, true}},
      {"caps switched on", {Press(caps, 0), Release(caps, kLock)}, {true, true, false}},
      {"caps switched off", {Press(Qt::Key_A, kLock), Press(caps, kLock), Release(caps, kLock)}, {true, false, false}},
      // One event reaches the window and the widgets it passes through: it counts once.
      {"the same events twice", {Press(caps, 0), Press(caps, 0), Release(caps, kLock), Release(caps, kLock)},
       {true, true, false}},
      {"caps repeating while held", {Press(caps, 0), Press(caps, kLock, true)}, {true, false, true}},
      {"key while caps is held", {Press(caps, 0), Press(Qt::Key_A, kLock)}, {true, false, true}},
      // The release went to another window: no Lock bit at all means nothing is held.
      {"key after a release not seen", {Press(caps, 0), Press(Qt::Key_A, 0)}, {true, false, false}},
      {"release without a press", {Release(caps, kLock)}, {false, false, false}},
      {"other event types", {{QEvent::ShortcutOverride, Qt::Key_A, kLock}}, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCapsLockRecorder recorder;
    for (const KeyStep& step : c.steps) recorder.Record(step.type, step.key, step.repeat, step.modifiers);
    ExpectState(recorder.State(), c.expected);
  }
}

// The application records from its first event on, with no call of its own; only a Wayland
// application answers from the record, so the offscreen platform still does not know.
TEST(CapsLockRecorder, TheApplicationRecordsItsKeyEvents) {
  CCapsLockRecorder* recorder = CCapsLockRecorder::ForApplication();
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(CCapsLockRecorder::ForApplication(), recorder);
  QLineEdit field;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier, 0, 0, 0);
  QApplication::sendEvent(&field, &press);
  ExpectState(recorder->State(), {true, false, true});
  // Leaving the application lets go of a held key; the lock stays as it was.
  QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
  QApplication::sendEvent(qApp, &inactive);
  ExpectState(recorder->State(), {true, false, false});
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 0, 0, kLock, QStringLiteral("A"));
  QApplication::sendEvent(&field, &key);
  ExpectState(recorder->State(), {true, true, false});
  EXPECT_FALSE(QueryCapsLockState().known);
}

void Send(QWidget& field, const KeyStep& step) {
  QKeyEvent event(step.type, step.key, Qt::NoModifier, 0, 0, step.modifiers, QString(), step.repeat);
  QApplication::sendEvent(&field, &event);
}

// On the Wayland platform the keyboard state is what the keys carried: unknown until the first,
// the Caps Lock key's own release included. (Weston's headless seat has no keyboard, so the
// test hands the window the key events the platform makes of the compositor's keys.)
TEST(CapsLockRecorder, WaylandApplicationAnswersFromItsKeys) {
  if (!WestonInstalled()) GTEST_SKIP() << "the Wayland platform needs weston (scripts/packages.txt installs it)";
  if (RunsOnWayland()) return;
  // In place as soon as the application is, before the library was asked anything.
  int recorders = 0;
  for (QObject* child : qApp->children()) recorders += dynamic_cast<CCapsLockRecorder*>(child) != nullptr;
  EXPECT_EQ(recorders, 1);
  QLineEdit field;
  field.resize(240, 30);
  field.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&field, 10000));
  EXPECT_FALSE(QueryCapsLockState().known);
  const int caps = Qt::Key_CapsLock;
  struct Step {
    const char* name;
    std::vector<KeyStep> keys;
    int bits;
  } steps[] = {
      {"first key, the lock on", {Press(Qt::Key_A, kLock), Release(Qt::Key_A, kLock)}, 0x0001},
      {"caps down to switch it off", {Press(caps, kLock)}, 0x8001},
      {"caps up", {Release(caps, kLock)}, 0},
      {"plain key", {Press(Qt::Key_B, 0), Release(Qt::Key_B, 0)}, 0},
      {"caps pressed to switch it on", {Press(caps, 0), Release(caps, kLock)}, 0x0001},
      {"shift over the lock", {Press(Qt::Key_C, kLock | kShift)}, 0x0001},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    for (const KeyStep& key : step.keys) Send(field, key);
    EXPECT_EQ(GetCapsLockKeyState(), step.bits);
  }
}

}  // namespace
