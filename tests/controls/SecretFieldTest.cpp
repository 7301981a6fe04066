// The secret mode of CDragDropEdit: a password field that keeps, edits and paints its text in
// secure memory, and never hands it to QLineEdit, an input method or assistive technology.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QInputMethodEvent>
#include <QLabel>
#include <QSignalSpy>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CDragDropEdit.h"
#include "ControlEvents.h"
#include "framework/CDlgItem.h"
#include "support/CStrText.h"
#include "support/AccessibilityBusRun.h"

namespace {

// The secret mode is on before any test types or sets text, so everything a test enters goes
// through the secret store. The field has no parent, so the returned pointer owns it. Mouse tests
// pass y = 15 because that is the middle of the 30-pixel height.
std::unique_ptr<CDragDropEdit> SecretField() {
  auto edit = std::make_unique<CDragDropEdit>();
  edit->SetDragDropMode(CDragDropEdit::kModeSecret);
  edit->setEchoMode(QLineEdit::Password);
  edit->resize(240, 30);
  return edit;
}

// Each character as a key event carrying it, the way a keyboard delivers text.
void Type(QWidget& field, const QString& text) {
  // A surrogate pair goes out as one event with two units. In "a" plus U+1D11E (three units),
  // index 0 sends one unit, index 1 sends two and moves on to 2, and the loop's own increment then
  // ends it at 3.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QChar first = text.at(i);
    // Qt's key codes for ASCII letters and digits equal the upper-case character code. Space,
    // punctuation and non-ASCII characters go out as Key_unknown, so the field has to take them
    // from the event's text, not from the key code.
    const int key = first.unicode() < 0x80 && first.isLetterOrNumber() ? first.toUpper().unicode() : static_cast<int>(Qt::Key_unknown);
    Key(field, key, Qt::NoModifier, text.mid(i, units));
    i += units - 1;
  }
}

// For keys that edit or move rather than type. The mouse helper with the same name lives in the
// global namespace, which is why the tests below write ::Press for it.
void Press(QWidget& field, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { Key(field, key, modifiers); }

// With nothing selected both numbers are the caret position, so {3, 3} in the table below means a
// caret after the third character.
std::pair<int, int> Selection(const CDragDropEdit& edit) {
  int start = 0;
  int end = 0;
  edit.GetSel(start, end);
  return {start, end};
}

TEST(SecretFieldTest, EditsItsTextWithTheKeysMouseAndInputMethod) {
  // Positions count whole characters, not UTF-8 bytes or UTF-16 units: the six-character text
  // ending in U+1D11E has its caret at 5 after one Left. Expected texts are written as UTF-8
  // bytes.
  struct Case {
    const char* name;
    std::function<void(CDragDropEdit&)> act;
    const char* text;
    std::pair<int, int> selection;
  };
  const Case cases[] = {
      {"typing, space included", [](CDragDropEdit& e) { Type(e, "pass word"); }, "pass word", {9, 9}},
      {"Backspace", [](CDragDropEdit& e) { Type(e, "abcd"); Press(e, Qt::Key_Backspace); }, "abc", {3, 3}},
      {"Left, Left, Backspace",
       [](CDragDropEdit& e) { Type(e, "abcd"); Press(e, Qt::Key_Left); Press(e, Qt::Key_Left); Press(e, Qt::Key_Backspace); },
       "acd", {1, 1}},
      {"Home, Delete", [](CDragDropEdit& e) { Type(e, "abcd"); Press(e, Qt::Key_Home); Press(e, Qt::Key_Delete); },
       "bcd", {0, 0}},
      {"Home, Right, End, typing",
       [](CDragDropEdit& e) {
         // The caret goes 4, 0, 1; the dash makes "a-bcd" with the caret at 2, End moves it to 5,
         // and X lands last, leaving 6.
         Type(e, "abcd");
         Press(e, Qt::Key_Home);
         Press(e, Qt::Key_Right);
         Type(e, "-");
         Press(e, Qt::Key_End);
         Type(e, "X");
       },
       "a-bcdX", {6, 6}},
      {"Shift+Left selects, typing replaces",
       [](CDragDropEdit& e) {
         // Two Shift+Left steps stretch the selection from 4 back to 2, so Z replaces "cd" and the
         // caret ends behind it at 3.
         Type(e, "abcd");
         Press(e, Qt::Key_Left, Qt::ShiftModifier);
         Press(e, Qt::Key_Left, Qt::ShiftModifier);
         Type(e, "Z");
       },
       "abZ", {3, 3}},
      {"Shift+Home selects back to the start",
       [](CDragDropEdit& e) { Type(e, "abcd"); Press(e, Qt::Key_Left); Press(e, Qt::Key_Home, Qt::ShiftModifier); },
       "abcd", {0, 3}},
      {"Ctrl+A, then typing replaces all",
       [](CDragDropEdit& e) { Type(e, "abcd"); Press(e, Qt::Key_A, Qt::ControlModifier); Type(e, "x"); }, "x", {1, 1}},
      {"Right ends a selection at its end",
       [](CDragDropEdit& e) { Type(e, "abcd"); Press(e, Qt::Key_A, Qt::ControlModifier); Press(e, Qt::Key_Right); },
       "abcd", {4, 4}},
      {"Ctrl+Left goes to the start, not to a word",
       [](CDragDropEdit& e) { Type(e, "ab cd"); Press(e, Qt::Key_Left, Qt::ControlModifier); }, "ab cd", {0, 0}},
      {"characters beyond the BMP are one character",
       [](CDragDropEdit& e) { Type(e, QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e\xF0\x9D\x84\x9E")); Press(e, Qt::Key_Left); },
       "Gr\xC3\xBC\xC3\x9F" "e\xF0\x9D\x84\x9E", {5, 5}},
      {"Backspace takes a character beyond the BMP whole",
       [](CDragDropEdit& e) { Type(e, QString::fromUtf8("a\xF0\x9D\x84\x9E")); Press(e, Qt::Key_Backspace); }, "a", {1, 1}},
      {"control characters and shortcuts type nothing",
       [](CDragDropEdit& e) {
         Type(e, "ab");
         // The first event carries a control character without a modifier, the second a printable
         // letter with Ctrl held. Each must be refused for its own reason, so a filter on only one
         // of the two would fail here.
         Key(e, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\x01"));
         Key(e, Qt::Key_B, Qt::ControlModifier, QStringLiteral("b"));
         Press(e, Qt::Key_Return);
       },
       "ab", {2, 2}},
      {"input method commit string",
       [](CDragDropEdit& e) {
         Type(e, "ab");
         // The commit must go in at the caret, not at the end: from 1 between "a" and "b" it moves
         // to 2, one step for a character of two UTF-8 bytes.
         Press(e, Qt::Key_Left);
         QInputMethodEvent commit;
         commit.setCommitString(QString::fromUtf8("\xC3\xB1"));
         QApplication::sendEvent(&e, &commit);
       },
       "a\xC3\xB1" "b", {2, 2}},
      {"input method replacing the character before the caret",
       [](CDragDropEdit& e) {
         Type(e, "abc");
         QInputMethodEvent commit;
         // The replacement start is relative to the caret: from 3, an offset of -1 and a length of
         // 1 cover just the "c", so the text becomes "abZ".
         commit.setCommitString(QStringLiteral("Z"), -1, 1);
         QApplication::sendEvent(&e, &commit);
       },
       "abZ", {3, 3}},
      {"the longest length cuts typing",
       [](CDragDropEdit& e) { e.setMaxLength(3); Type(e, "abcdef"); }, "abc", {3, 3}},
      {"a read-only field keeps its text",
       [](CDragDropEdit& e) { e.SetText("keep"); e.setReadOnly(true); Type(e, "x"); Press(e, Qt::Key_Backspace); },
       "keep", {4, 4}},
      {"a click places the caret",
       [](CDragDropEdit& e) {
         Type(e, "abcdef");
         // CharacterX gives the x of the boundary before a character, so the test aims by index
         // and doesn't depend on the font's widths. Boundary 2 lies between "b" and "c".
         const QPoint at(e.CharacterX(2), e.height() / 2);
         ::Press(static_cast<QWidget&>(e), at);
         Release(e, at);
         Type(e, "X");
       },
       "abXcdef", {3, 3}},
      {"dragging the mouse selects, Shift+click extends",
       [](CDragDropEdit& e) {
         Type(e, "abcdef");
         ::Press(static_cast<QWidget&>(e), QPoint(e.CharacterX(1), 15));
         MoveHeld(e, QPoint(e.CharacterX(3), 15));
         Release(e, QPoint(e.CharacterX(3), 15));
         // This press passes no modifier, so it drops the dragged range 1 to 3 and leaves a bare
         // caret at 5. The range itself is checked after the table.
         SendMouse(e, QEvent::MouseButtonPress, QPoint(e.CharacterX(5), 15), Qt::LeftButton, Qt::LeftButton);
       },
       "abcdef", {5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new field for each case, so that no text, length limit or read-only state carries over to
    // the next one.
    auto edit = SecretField();
    c.act(*edit);
    EXPECT_EQ(Text(edit->GetText()), c.text);
    EXPECT_EQ(Selection(*edit), c.selection);
  }

  // The mouse selection itself, before a plain click ends it.
  auto edit = SecretField();
  Type(*edit, "abcdef");
  ::Press(static_cast<QWidget&>(*edit), QPoint(edit->CharacterX(1), 15));
  MoveHeld(*edit, QPoint(edit->CharacterX(4), 15));
  // Checked while the button is still down: the selection has to follow the drag, not wait for the
  // release.
  EXPECT_EQ(Selection(*edit), std::make_pair(1, 4));
  Release(*edit, QPoint(edit->CharacterX(4), 15));
  // Built by hand to carry the Shift modifier. The anchor of the drag stays at 1, so the range
  // grows from 1-4 to 1-5 instead of starting anew at the old end.
  QMouseEvent shiftClick(QEvent::MouseButtonPress, QPointF(edit->CharacterX(5), 15),
                         QPointF(edit->mapToGlobal(QPoint(edit->CharacterX(5), 15))), Qt::LeftButton, Qt::LeftButton,
                         Qt::ShiftModifier);
  QApplication::sendEvent(edit.get(), &shiftClick);
  EXPECT_EQ(Selection(*edit), std::make_pair(1, 5));
  DoubleClickPress(*edit, QPoint(edit->CharacterX(2), 15));
  EXPECT_EQ(Selection(*edit), std::make_pair(0, 6)) << "a double click takes the whole password";
}

TEST(SecretFieldTest, QLineEditAndItsSignalsNeverHoldTheText) {
  auto edit = SecretField();
  // The spy has to be connected before the first key, or the count below would miss changes.
  QSignalSpy changed(edit.get(), &QLineEdit::textChanged);
  Type(*edit, "s3cret");
  Press(*edit, Qt::Key_Backspace);
  EXPECT_EQ(Text(edit->GetText()), "s3cre");
  EXPECT_TRUE(edit->text().isEmpty());
  EXPECT_TRUE(edit->displayText().isEmpty());
  EXPECT_FALSE(edit->isUndoAvailable());
  // Six typed characters and one Backspace make seven. The signal still fires so that listeners
  // learn of a change, but its argument stays empty.
  ASSERT_EQ(changed.count(), 7) << "one change a key";
  for (const QList<QVariant>& arguments : changed) EXPECT_TRUE(arguments.at(0).toString().isEmpty());

  EXPECT_TRUE(edit->inputMethodQuery(Qt::ImSurroundingText).toString().isEmpty());
  EXPECT_TRUE(edit->inputMethodQuery(Qt::ImCurrentSelection).toString().isEmpty());
  EXPECT_TRUE((edit->inputMethodQuery(Qt::ImHints).toInt() & Qt::ImhHiddenText) != 0);

  // Text given to QLineEdit's own interface (as a caller might) moves into the store at once.
  edit->setText(QStringLiteral("moved"));
  EXPECT_EQ(Text(edit->GetText()), "moved");
  EXPECT_TRUE(edit->text().isEmpty());
  // The framework reads and writes it without QLineEdit.
  CDlgItem item(edit.get());
  // The literal is split because "e" is a hex digit and would otherwise be read as part of the
  // \x9F escape. The text is seven bytes but five characters, which is what GetTextLength counts.
  item.SetText("Gr\xC3\xBC\xC3\x9F" "e");
  EXPECT_EQ(Text(item.GetText()), "Gr\xC3\xBC\xC3\x9F" "e");
  EXPECT_EQ(edit->GetTextLength(), 5);
  EXPECT_TRUE(edit->text().isEmpty());

  // A field that becomes secret takes the text it had.
  CDragDropEdit late;
  // The text is set before the mode on purpose: switching must both move it into the store and
  // empty QLineEdit's copy.
  late.setText(QStringLiteral("earlier"));
  late.SetDragDropMode(CDragDropEdit::kModeSecret);
  EXPECT_EQ(Text(late.GetText()), "earlier");
  EXPECT_TRUE(late.text().isEmpty());
}

TEST(SecretFieldTest, PaintsMaskCharactersAndTheTextOnlyInNormalEcho) {
  auto first = SecretField();
  auto second = SecretField();
  first->SetText("abc");
  second->SetText("xyz");
  // The reference picture of a field without text, at the same size, since images of different
  // sizes never compare equal.
  const QImage empty = Painted(*SecretField());
  EXPECT_EQ(Painted(*first), Painted(*second)) << "masked, three characters look alike whatever they are";
  EXPECT_NE(Painted(*first), empty);

  CDlgItem(first.get()).SetPasswordChar('#');
  // Read back through a second wrapper, which shows that the character is kept by the field and
  // not by the CDlgItem that set it.
  EXPECT_EQ(CDlgItem(first.get()).GetPasswordChar(), '#');
  EXPECT_NE(Painted(*first), Painted(*second)) << "the mask character is the field's";

  first->setEchoMode(QLineEdit::Normal);
  second->setEchoMode(QLineEdit::Normal);
  EXPECT_NE(Painted(*first), Painted(*second)) << "shown plainly on request";
  second->setEchoMode(QLineEdit::NoEcho);
  // Without echo not even the length may show, so a field with three characters must paint exactly
  // like an empty one.
  EXPECT_EQ(Painted(*second), empty);

  // A text wider than the field scrolls so that the caret stays inside it.
  auto longer = SecretField();
  longer->SetText(std::string(200, 'w').c_str());
  // Setting the text leaves the caret at its end, so position 200 is the one that must be in view.
  // Moving the caret to 0 must then scroll all the way back.
  EXPECT_GE(longer->CharacterX(200), 0);
  EXPECT_LE(longer->CharacterX(200), longer->width());
  longer->SetSel(0, 0);
  EXPECT_GE(longer->CharacterX(0), 0);
  EXPECT_LE(longer->CharacterX(0), longer->width() / 2);
}

TEST(SecretFieldTest, AssistiveTechnologyLearnsAPasswordFieldAndNeverItsText) {
  const QString secret = QStringLiteral("Tr0ub4dor");
  QWidget window;
  auto* label = new QLabel(QStringLiteral("&Password:"), &window);
  auto* edit = new CDragDropEdit(&window);
  edit->SetDragDropMode(CDragDropEdit::kModeSecret);
  edit->setEchoMode(QLineEdit::Password);
  label->setBuddy(edit);
  Type(*edit, secret);
  // Backspace leaves eight of the nine characters and Home puts the caret at 0. The size and
  // cursor checks below rely on both.
  Press(*edit, Qt::Key_Backspace);
  Press(*edit, Qt::Key_Home);

  QAccessibleInterface* field = QAccessible::queryAccessibleInterface(edit);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->role(), QAccessible::EditableText);
  EXPECT_TRUE(field->state().passwordEdit);
  EXPECT_EQ(field->text(QAccessible::Name).toStdString(), "Password:");
  const QString value = field->text(QAccessible::Value);
  EXPECT_EQ(value.size(), secret.size() - 1);
  QAccessibleTextInterface* text = field->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->characterCount(), secret.size() - 1);
  EXPECT_EQ(text->cursorPosition(), 0);
  const QString all = text->text(0, text->characterCount());
  int start = 0;
  int end = 0;
  const QString word = text->textAtOffset(2, QAccessible::WordBoundary, &start, &end);
  // Looks for each character on its own, so a single unmasked one fails the test, where a search
  // for the whole secret would miss it.
  for (QChar c : secret) {
    EXPECT_FALSE(value.contains(c)) << "value";
    EXPECT_FALSE(all.contains(c)) << "text";
    EXPECT_FALSE(word.contains(c)) << "word";
  }
  // Even shown plainly on the screen, the field tells only masks.
  edit->setEchoMode(QLineEdit::Normal);
  EXPECT_TRUE(field->state().passwordEdit);
  EXPECT_FALSE(field->text(QAccessible::Value).contains(QLatin1Char('T')));
}

// What a screen reader hears on the accessibility bus while a user types into each field: the
// probe types the secret into an ordinary password QLineEdit (whose events give it away, which
// shows that the listener hears typing), then into the secret field masked and shown plainly,
// and into the secret fields of the text-entry and password dialogs.
TEST(SecretFieldTest, TextEventsCarryNoTypedCharacter) {
  const std::string secret = "Qx7!Zj9#";
  const AccessibilityBusRun run =
      RunOnAccessibilityBus(CORVELLA_ACCESSIBILITY_LISTENER, {CORVELLA_ACCESSIBILITY_PROBE, "fields", secret});
  if (!run.skipReason.empty()) GTEST_SKIP() << run.skipReason;
  ASSERT_EQ(run.failure, "");
  ASSERT_EQ(run.probeOutput,
            "part:plain\npart:secret\npart:shown\npart:text-entry 1\npart:password 1\npart:new-password 2\n");

  // One character of the secret in an event's text is enough to count as heard. The lookup with
  // at() throws for an unknown part, so the loop below first asserts that the part exists.
  const auto heardTyping = [&](const std::string& name) {
    for (const HeardEvent& event : run.parts.at(name))
      if (event.text.find_first_of(secret) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(heardTyping("plain")) << "the listener hears what Qt's own password field tells\n" << run.events;
  for (const char* name : {"secret", "shown", "text-entry", "password", "new-password"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(run.parts.count(name)) << run.events;
    EXPECT_FALSE(heardTyping(name)) << run.events;
    int textEvents = 0;
    // rfind with position 0 tests for a prefix, so every event type that begins with
    // "object:text-changed" counts, whatever detail follows it.
    for (const HeardEvent& event : run.parts.at(name)) textEvents += event.type.rfind("object:text-changed", 0) == 0;
    // Without this check a field that sent no events at all would pass as one that keeps its
    // secret.
    EXPECT_GT(textEvents, 0) << "a secret field reports its changes, as masks";
  }
}

}  // namespace
