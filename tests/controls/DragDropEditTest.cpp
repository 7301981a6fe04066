/*
 * Checks the ways text can leave or enter a CDragDropEdit: dragging, clipboard keys, the context
 * menu, the X11 primary selection and drops. Field builds an edit in a given mode and echo, a
 * helper plays the gesture, and the test compares what was carried off or what the field then
 * holds. The clipboard is shared by the whole process, so its tests write kBefore first and can
 * tell an untouched clipboard from a changed one. The primary selection needs a real X server and
 * is tested in a child process.
 */
#include "CDragDropEdit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <memory>
#include <string>

#include "ControlEvents.h"
#include "support/CStrText.h"
#include "support/ChildProcess.h"
#include "support/PrivateXServer.h"

namespace {

const QString kBefore = QStringLiteral("clipboard before");

// A negative mode leaves the field unregistered. The echo mode is set after registering, so the
// one asked for is the one in force.
std::unique_ptr<CDragDropEdit> Field(int mode, QLineEdit::EchoMode echo, const QString& text = "s3cret-pass") {
  auto edit = std::make_unique<CDragDropEdit>();
  if (mode >= 0) edit->SetDragDropMode(mode);
  edit->setEchoMode(echo);
  edit->resize(240, 30);
  edit->setText(text);
  return edit;
}

// What a drag started over the selected text took along: the text of the drag object the field
// made (the offscreen platform ends a drag at once and deletes it later), or nothing.
std::string DraggedText(CDragDropEdit& edit) {
  edit.SelectAll();
  const QPoint start(10, edit.height() / 2);
  Press(edit, start);
  // A drag starts only once the pointer has moved past startDragDistance, so this single move goes
  // 40 pixels beyond it.
  MoveHeld(edit, start + QPoint(QApplication::startDragDistance() + 40, 0));
  Release(edit, start + QPoint(QApplication::startDragDistance() + 40, 0));
  std::string carried;
  for (QDrag* drag : edit.findChildren<QDrag*>())
    if (drag->mimeData() != nullptr) carried += drag->mimeData()->text().toStdString();
  // Deletes the finished drag objects now, so that they cannot be counted by another call on the
  // same field.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return carried;
}

TEST(DragDropEditTest, RegistersOnceAsADropTarget) {
  CDragDropEdit edit;
  EXPECT_FALSE(edit.acceptDrops()) << "unregistered, it is a plain edit field";
  EXPECT_EQ(edit.SetDragDropMode(2), 1);
  EXPECT_TRUE(edit.acceptDrops());
  EXPECT_TRUE(edit.IsSecret());
  // The second registration returns 0 and changes nothing: the field stays in mode 2 and secret.
  EXPECT_EQ(edit.SetDragDropMode(1), 0);
  EXPECT_EQ(edit.GetDragDropMode(), 2);
  EXPECT_FALSE(edit.dragEnabled());
  EXPECT_STREQ(edit.metaObject()->className(), "CDragDropEdit");
}

TEST(DragDropEditTest, OnlyModeBitZeroDragsTextOutAndNeverASecret) {
  struct Case {
    int mode;  // -1: never registered
    QLineEdit::EchoMode echo;
    const char* carried;
  };
  // Mode 1 has bit zero set and drags. Mode 3 has it too, but carries nothing, because bit one
  // makes the field secret and outweighs it.
  const Case cases[] = {
      {1, QLineEdit::Normal, "s3cret-pass"},
      {-1, QLineEdit::Normal, ""},
      {0, QLineEdit::Normal, ""},
      {2, QLineEdit::Normal, ""},
      {2, QLineEdit::Password, ""},
      {3, QLineEdit::Normal, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", echo " + std::to_string(c.echo));
    auto edit = Field(c.mode, c.echo);
    EXPECT_EQ(DraggedText(*edit), c.carried);
  }
  // Switching dragging on afterwards does not open a password field.
  auto secret = Field(2, QLineEdit::Normal);
  // setDragEnabled is Qt's own switch and knows nothing of the mode, so the field has to refuse
  // when the drag starts.
  secret->setDragEnabled(true);
  EXPECT_EQ(DraggedText(*secret), "");
}

TEST(DragDropEditTest, SecretFieldsKeepTheClipboardAsItWas) {
  struct Shortcut {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
  };
  const Shortcut shortcuts[] = {
      {"Ctrl+C", Qt::Key_C, Qt::ControlModifier},
      {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
      {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier},
      {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier},
  };
  QClipboard* clipboard = QGuiApplication::clipboard();
  // A plain QLineEdit already refuses to copy in password echo; normal echo shows that the mode
  // alone protects the text.
  for (QLineEdit::EchoMode echo : {QLineEdit::Normal, QLineEdit::Password}) {
    for (const Shortcut& shortcut : shortcuts) {
      SCOPED_TRACE(std::string(shortcut.name) + ", echo " + std::to_string(echo));
      clipboard->setText(kBefore);
      // A new field each time, since a cut that went through would leave nothing for the next
      // shortcut to take.
      auto edit = Field(2, echo);
      edit->SelectAll();
      Key(*edit, shortcut.key, shortcut.modifiers);
      EXPECT_EQ(clipboard->text().toStdString(), kBefore.toStdString());
      EXPECT_EQ(Text(edit->GetText()), "s3cret-pass") << "cut does not delete either";
    }
  }

  // The same keys in an ordinary registered field do copy: the events reach the field.
  clipboard->setText(kBefore);
  auto plain = Field(1, QLineEdit::Normal, "visible");
  plain->selectAll();
  Key(*plain, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text().toStdString(), "visible");
}

TEST(DragDropEditTest, SecretFieldsOfferNoCutOrCopyInTheirMenu) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  for (int mode : {1, 2}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    clipboard->setText(kBefore);
    auto edit = Field(mode, QLineEdit::Normal);
    edit->SelectAll();
    // The caller owns the menu. It is declared after the field and so goes first, while the field
    // its actions work on still exists.
    std::unique_ptr<QMenu> menu(edit->CreateContextMenu());
    int outgoing = 0;
    for (QAction* action : menu->actions()) {
      // Qt appends the shortcut to the label after a tab; only the part before it is compared,
      // with Qt's own translation, so the match holds in any language.
      const QString label = action->text().section(QLatin1Char('\t'), 0, 0);
      if (label != QLineEdit::tr("Cu&t") && label != QLineEdit::tr("&Copy")) continue;
      ++outgoing;
      EXPECT_EQ(action->isEnabled(), mode == 1) << label.toStdString();
      action->trigger();
    }
    // Without this count the test would pass if neither label were found.
    EXPECT_EQ(outgoing, 2);
    // An ordinary field's cut and copy both hand the text over; a secret field's do nothing.
    EXPECT_EQ(clipboard->text().toStdString(), mode == 1 ? "s3cret-pass" : kBefore.toStdString());
    EXPECT_EQ(Text(edit->GetText()), mode == 1 ? "" : "s3cret-pass");
  }
}

// The enter event has to come first: Qt delivers a drop only to a widget that accepted the drag as
// it entered.
void Drop(CDragDropEdit& edit, const QString& text, QPoint where) {
  QMimeData data;
  data.setText(text);
  QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&edit, &enter);
  QDropEvent drop(QPointF(where), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&edit, &drop);
}

// Puts the caret after that many characters and returns the centre of its rectangle, so the point
// fits any font and echo mode. The caret stays there afterwards.
QPoint PointAfter(CDragDropEdit& edit, int characters) {
  edit.SetSel(characters, characters);
  return edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
}

TEST(DragDropEditTest, DroppedTextGoesWhereItLandsAsOneLine) {
  struct Case {
    const char* dropped;
    const char* line;
  };
  // The first line that is not empty counts, so a leading line break is skipped. The bytes E2 80
  // A8 are the Unicode line separator, which ends a line too. That literal is split because the b
  // would otherwise be read as another hex digit.
  const Case cases[] = {
      {"one\r\ntwo", "one"}, {"\r\npass\n", "pass"}, {"plain", "plain"},
      {"\n\n", ""},          {"a\xE2\x80\xA8" "b", "a"}, {"tab\there", "tab\there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropped);
    EXPECT_EQ(CDragDropEdit::DroppedLine(QString::fromUtf8(c.dropped)).toStdString(), c.line);
  }

  // Both registered modes take drops: XY lands after the second character of abcd, and the Z on
  // the next line is left out.
  for (int mode : {2, 0}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    auto edit = Field(mode, QLineEdit::Password, "abcd");
    Drop(*edit, "XY\r\nZ", PointAfter(*edit, 2));
    EXPECT_EQ(Text(edit->GetText()), "abXYcd");
  }
  auto unregistered = Field(-1, QLineEdit::Normal, "abcd");
  Drop(*unregistered, "XY", PointAfter(*unregistered, 2));
  EXPECT_EQ(Text(unregistered->GetText()), "abcd");
  auto readOnly = Field(2, QLineEdit::Normal, "abcd");
  readOnly->setReadOnly(true);
  Drop(*readOnly, "XY", PointAfter(*readOnly, 2));
  EXPECT_EQ(Text(readOnly->GetText()), "abcd");
}

TEST(DragDropEditTest, TextCrossesAsUtf8) {
  CDragDropEdit edit;
  edit.SetText("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 12");
  EXPECT_EQ(edit.text(), QStringLiteral(u"Grüße € 12"));
  EXPECT_EQ(Text(edit.GetText()), "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 12");
  edit.SetText(nullptr);
  EXPECT_EQ(Text(edit.GetText()), "");
  EXPECT_TRUE(edit.text().isEmpty());
  edit.setText(QString(32767, QChar(0x20AC)));  // the longest text, three bytes a character
  // The euro sign takes three bytes in UTF-8, so the length in bytes is 3 * 32767 = 98301.
  EXPECT_EQ(edit.GetText().GetLength(), 3 * 32767);
}

TEST(DragDropEditTest, SecretFieldsNeverReachThePrimarySelection) {
  if (access(PrivateXServer::kProgram, X_OK) != 0) GTEST_SKIP() << "the X11 primary selection needs Xvfb";
  PrivateXServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  int output = -1;
  const pid_t probe =
      StartProgram({CORVELLA_SELECTION_PROBE}, {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb"}, &output);
  // The output is read to its end before waiting, so the probe cannot block on a full pipe.
  const std::string lines = ReadToEnd(output);
  ASSERT_EQ(WaitExitCode(probe), 0) << lines;
  // Per field: mode, echo mode (0 normal, 2 password), then what the mouse selection left in
  // the primary selection. Only the ordinary field in normal echo publishes its text.
  EXPECT_EQ(lines,
            "1 0 selected:s3cret-pass\n"
            "1 2 selected:before\n"
            "2 0 selected:before\n"
            "2 2 selected:before\n");
}

}  // namespace
