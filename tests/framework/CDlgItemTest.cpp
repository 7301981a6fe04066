/*
 * Checks the handle that reaches a dialog's control by its id, on live controls of a modeless
 * dialog. Results are read back through the handle and, where the effect on screen matters, from
 * the Qt widget behind it. One handle type serves labels, buttons, edits, bars and lists alike, so
 * calls that do not suit the control must stay without effect and give neutral values.
 */
#include "framework/CDlgItem.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "ProbeDialog.h"
#include "corvella/Resources.h"
#include "support/CStrText.h"

namespace {

// A modeless dialog on the test template, made for each test and destroyed after it.
class CDlgItemTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test works on a dialog without
  // a window.
  void SetUp() override { ASSERT_TRUE(m_dialog.Create()); }
  void TearDown() override { m_dialog.DestroyWindow(); }
  ProbeDialog m_dialog;
};

}  // namespace

TEST_F(CDlgItemTest, TextCheckEnableAndVisibility) {
  CDlgItem label = m_dialog.Item(1001);
  label.SetText("Zeile mit Ümlaut");
  EXPECT_EQ(Text(label.GetText()), "Zeile mit Ümlaut");
  EXPECT_EQ(static_cast<QLabel*>(label.Widget())->text(), QString::fromUtf8("Zeile mit Ümlaut"));

  CDlgItem box = m_dialog.Item(1004);
  // Checked comes twice so that leaving the indeterminate state is covered as well.
  for (int state : {BST_CHECKED, BST_UNCHECKED, BST_INDETERMINATE, BST_CHECKED}) {
    box.SetCheck(state);
    EXPECT_EQ(box.GetCheck(), state);
  }

  CDlgItem button = m_dialog.Item(1003);
  button.Enable(FALSE);
  EXPECT_FALSE(button.IsEnabled());
  button.Show(FALSE);
  EXPECT_FALSE(button.IsVisible());
  button.Show(TRUE);
  EXPECT_TRUE(button.IsVisible());
  EXPECT_EQ(button.GetID(), 1003);
}

TEST_F(CDlgItemTest, MissingControlsAndWrongKindsDoNothing) {
  // Asking for an unknown id still yields a handle. Its getters give empty text or 0, but -1 where
  // an index is expected, since 0 would name the first entry.
  CDlgItem missing = m_dialog.Item(4242);
  EXPECT_FALSE(missing.Exists());
  missing.SetText("x");
  missing.SetPos(3);
  EXPECT_EQ(Text(missing.GetText()), "");
  EXPECT_EQ(missing.GetPos(), 0);
  EXPECT_EQ(missing.AddString("x"), -1);
  EXPECT_EQ(missing.GetCurSel(), -1);

  // This control exists but has no range, check state or mask, so the calls behave as if it were
  // missing.
  CDlgItem label = m_dialog.Item(1001);
  label.SetRange(0, 5);
  EXPECT_EQ(label.StepIt(), 0);
  EXPECT_EQ(label.GetCheck(), BST_UNCHECKED);
  label.SetPasswordChar('*');
  EXPECT_EQ(label.GetPasswordChar(), 0);
}

TEST_F(CDlgItemTest, PasswordCharacterMasksTheEdit) {
  CDlgItem edit = m_dialog.Item(1005);
  auto* line = static_cast<QLineEdit*>(edit.Widget());
  edit.SetText("secret");
  edit.SetPasswordChar('#');
  EXPECT_EQ(line->echoMode(), QLineEdit::Password);
  EXPECT_EQ(edit.GetPasswordChar(), '#');
  // A line edit asks its style for the mask character, so this shows that '#' is what gets drawn.
  EXPECT_EQ(line->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, line), '#');
  // The text itself stays readable to the dialog.
  EXPECT_EQ(Text(edit.GetText()), "secret");
  // Zero takes the mask away and brings back plain display.
  edit.SetPasswordChar(0);
  EXPECT_EQ(line->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(edit.GetPasswordChar(), 0);
}

TEST_F(CDlgItemTest, ProgressRangePositionAndStep) {
  // A plain progress bar and one of the promoted class must behave the same.
  for (int id : {1007, 1009}) {
    SCOPED_TRACE(id);
    CDlgItem bar = m_dialog.Item(id);
    bar.SetRange(0, 128);
    // Positions outside the range are clamped: 131 becomes 128 and -4 becomes 0.
    bar.SetPos(131);
    EXPECT_EQ(bar.GetPos(), 128);
    bar.SetPos(-4);
    EXPECT_EQ(bar.GetPos(), 0);
    int lower = -1;
    int upper = -1;
    bar.GetRange(&lower, &upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 128);

    // The step is 10 until SetStep is called.
    EXPECT_EQ(bar.GetStep(), 10);
    bar.SetPos(110);
    // StepIt returns the position before the step, here 110, and moves to 120. The next step would
    // reach 130, beyond 128, so it starts again at 0 and drops the remainder.
    EXPECT_EQ(bar.StepIt(), 110);
    EXPECT_EQ(bar.GetPos(), 120);
    bar.StepIt();
    EXPECT_EQ(bar.GetPos(), 0);  // past the upper end: back to the lower end
    bar.SetStep(1);
    EXPECT_EQ(bar.Widget()->property("step").toInt(), 1);
    bar.StepIt();
    EXPECT_EQ(bar.GetPos(), 1);
  }
}

TEST_F(CDlgItemTest, SpinBoxAndList) {
  CDlgItem spin = m_dialog.Item(1008);
  spin.SetRange(0, 100);
  spin.SetPos(250);
  EXPECT_EQ(spin.GetPos(), 100);
  // Text set on a spin box becomes its number, which GetInt reads back.
  spin.SetText("17");
  BOOL ok = FALSE;
  EXPECT_EQ(spin.GetInt(&ok), 17);
  EXPECT_TRUE(ok);

  CDlgItem list = m_dialog.Item(1006);
  // AddString returns the index of the new entry, counted from 0.
  EXPECT_EQ(list.AddString("eins"), 0);
  EXPECT_EQ(list.AddString("zwei"), 1);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(Text(list.GetItemText(1)), "zwei");
  EXPECT_EQ(Text(list.GetItemText(5)), "");
  list.SetCurSel(1);
  EXPECT_EQ(list.GetCurSel(), 1);
  // With two entries, index 9 clears the selection instead of keeping entry 1.
  list.SetCurSel(9);
  EXPECT_EQ(list.GetCurSel(), -1);
  list.ResetContent();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(CDlgItemTest, IconsShowTheirPixelsAndNullClears) {
  HICON icon = Corvella_LoadIcon(2037);
  ASSERT_NE(icon, nullptr);
  CDlgItem picture = m_dialog.Item(1002);
  picture.SetIcon(icon);
  const QPixmap shown = static_cast<QLabel*>(picture.Widget())->pixmap();
  EXPECT_EQ(shown.size(), QSize(32, 32));
  CDlgItem button = m_dialog.Item(1003);
  button.SetIcon(icon);
  EXPECT_FALSE(static_cast<QPushButton*>(button.Widget())->icon().isNull());
  // The test frees the icon itself, since SetIcon does not take the handle over.
  Corvella_DestroyIcon(icon);
  // The control keeps its own copy once the handle is gone.
  EXPECT_FALSE(static_cast<QLabel*>(picture.Widget())->pixmap().isNull());
  picture.SetIcon(nullptr);
  EXPECT_TRUE(static_cast<QLabel*>(picture.Widget())->pixmap().isNull());
}

TEST_F(CDlgItemTest, AControlDestroyedUnderTheHandleIsMissing) {
  CDlgItem button = m_dialog.Item(1003);
  // Deletes the widget directly, without telling the handle taken before. The handle must notice
  // this, or the SetText below would touch freed memory.
  delete button.Widget();
  EXPECT_FALSE(button.Exists());
  EXPECT_EQ(m_dialog.GetDlgItem(1003), nullptr);
  button.SetText("nothing happens");
}
