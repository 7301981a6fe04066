/*
 * Drives the window helpers on real Qt widgets and on dialogs built from the test templates, then
 * reads the outcome back through Qt or through the helpers' own getters. The dialog tests call
 * UseTestDialogTemplates first and Create next, because the window handle and controls they
 * inspect come from the created dialog. Captions, owners and icons travel in a CUIContext, which
 * is applied to a dialog, copied, or re-owned for whatever that dialog raises. The geometry and
 * font tests use plain widgets, whose children belong to their parent and go away with it.
 */
#include "WindowUtils.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include "ApplyUIContext.h"
#include "corvella/Resources.h"
#include "corvella/SystemInfo.h"
#include "framework/CDialog.h"
#include "support/CStrText.h"
#include "support/TestTemplates.h"

TEST(WindowUtilsTest, CaptionFormatting) {
  struct Case {
    const char* caption;
    const char* title;
    const char* expected;
  };
  // The window's current caption acts as the pattern and the title fills its %s. Without a title
  // the pattern stays as it is, and without a caption the title stands alone. A doubled percent
  // sign collapses to one, so "100%% %s" with "sure" reads "100% sure".
  const Case cases[] = {
      {"About %s", "Coffer", "About Coffer"},
      {"About %s", "", "About %s"},
      {"Fixed", "Coffer", "Fixed"},
      {"%s", "Coffer", "Coffer"},
      {"", "Coffer", "Coffer"},
      {"%s", "50%s %d", "50%s %d"},  // the title is text, never a format
      {"100%% %s", "sure", "100% sure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption + std::string(" + ") + c.title);
    QWidget window;
    window.setWindowTitle(QString::fromUtf8(c.caption));
    SetCaption(&window, CStr(c.title));
    EXPECT_EQ(Text(GetWindowTextStr(&window)), c.expected);
  }
  // A missing window has to be tolerated; reaching the end of the test is the check.
  SetCaption(nullptr, CStr("x"));
}

TEST(WindowUtilsTest, ApplyUIContextPutsTitleOwnerAndIcon) {
  UseTestDialogTemplates();
  QWidget owner;
  CUIContext context;
  context.m_strCaption = "Tresor";
  context.m_hOwner = &owner;
  context.m_hIcon = Corvella_LoadIcon(128);
  CDialog dialog(60001, nullptr);
  ASSERT_TRUE(dialog.Create());
  ApplyUIContext(&dialog, &context, 1, 0);
  EXPECT_EQ(Text(GetWindowTextStr(dialog.GetSafeHwnd())), "Tresor");
  // Being given a parent would normally turn a Qt widget into an embedded child, so the next check
  // makes sure the dialog is still a window of its own.
  EXPECT_EQ(dialog.GetSafeHwnd()->parentWidget(), &owner);
  EXPECT_TRUE(dialog.GetSafeHwnd()->isWindow());
  EXPECT_FALSE(dialog.GetSafeHwnd()->windowIcon().isNull());
  dialog.DestroyWindow();
  // The test loaded the icon and releases it itself, after the dialog that showed it is gone.
  Corvella_DestroyIcon(context.m_hIcon);

  CDialog plain(60002, nullptr);
  ASSERT_TRUE(plain.Create());
  // Without a context the dialog keeps the caption from its template and gets no owner.
  ApplyUIContext(&plain, nullptr, 1, 1);
  EXPECT_EQ(Text(GetWindowTextStr(plain.GetSafeHwnd())), "Fixed");
  EXPECT_EQ(plain.GetSafeHwnd()->parentWidget(), nullptr);
  plain.DestroyWindow();
  ApplyUIContext(nullptr, &context, 1, 1);
}

TEST(WindowUtilsTest, DialogsCopyTheContextAndOwnWhatTheyRaise) {
  UseTestDialogTemplates();
  QWidget owner;
  CUIContext titled;
  titled.m_strCaption = "Tresor";
  titled.m_hOwner = &owner;
  const CUIContext copy = CopyUIContext(&titled, 9000);
  EXPECT_EQ(Text(copy.m_strCaption), "Tresor");
  EXPECT_EQ(copy.m_hOwner, &owner);
  // The resource id only matters when there is no context to copy: string 9000 then becomes the
  // caption. With no id either, the caption stays empty.
  EXPECT_EQ(Text(CopyUIContext(nullptr, 9000).m_strCaption), Text(Corvella_LoadString(9000)));
  EXPECT_TRUE(CopyUIContext(nullptr).m_strCaption.IsEmpty());

  CDialog dialog(60001, nullptr);
  ASSERT_TRUE(dialog.Create());
  // Only the owner changes, from the outer widget to the dialog itself; the caption is carried
  // over.
  const CUIContext owned = OwnedUIContext(titled, &dialog);
  EXPECT_EQ(owned.m_hOwner, dialog.GetSafeHwnd());
  EXPECT_EQ(Text(owned.m_strCaption), "Tresor");
  dialog.DestroyWindow();
}

TEST(WindowUtilsTest, ClassNamesOfTheControlKinds) {
  UseTestDialogTemplates();
  CDialog dialog(60001, nullptr);
  ASSERT_TRUE(dialog.Create());
  const std::pair<int, const char*> cases[] = {
      {1001, "Static"}, {1002, "Static"}, {1003, "Button"}, {1004, "Button"}, {1005, "Edit"},
      {1006, "ListBox"}, {1007, "msctls_progress32"}, {1008, "msctls_updown32"}, {1009, "msctls_progress32"},
  };
  for (const auto& [id, expected] : cases) EXPECT_EQ(Text(GetClassNameStr(dialog.GetDlgItem(id))), expected) << id;
  EXPECT_EQ(Text(GetClassNameStr(dialog.GetSafeHwnd())), "#32770");
  // The windowClass property takes precedence over the name derived from the widget's kind, which
  // was "Button" for this control.
  dialog.GetDlgItem(1003)->setProperty("windowClass", "CButtonEx");
  EXPECT_EQ(Text(GetClassNameStr(dialog.GetDlgItem(1003))), "CButtonEx");
  EXPECT_EQ(Text(GetClassNameStr(nullptr)), "");
  dialog.DestroyWindow();
}

TEST(WindowUtilsTest, PlacesAndSizes) {
  QWidget window;
  window.setGeometry(40, 50, 300, 200);
  window.show();
  auto* child = new QWidget(&window);
  child->setGeometry(10, 20, 30, 40);
  child->show();

  MoveWindowTo(&window, 70, 90);
  POINT corner;
  GetWindowPos(&window, &corner);
  EXPECT_EQ(corner.x, 70);
  EXPECT_EQ(corner.y, 90);
  RECT rect;
  GetChildRect(child, &rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  // Right and bottom are exclusive edges, position plus size: 10 + 30 = 40 and 20 + 40 = 60.
  EXPECT_EQ(rect.right, 40);
  EXPECT_EQ(rect.bottom, 60);
  GetWindowPos(child, &corner);
  // A child's position is reported in screen coordinates here, while GetChildRect gave it relative
  // to the parent.
  EXPECT_EQ(corner.x, window.mapToGlobal(QPoint(10, 20)).x());

  // SetWindowSize counts the frame, but QWidget::size does not. The frame's share is measured
  // beforehand so the check holds with or without window decorations.
  const QSize frame = window.frameGeometry().size() - window.size();
  SetWindowSize(&window, 400, 250);
  GetChildRect(&window, &rect);
  EXPECT_EQ(rect.right - rect.left, 400);
  EXPECT_EQ(rect.bottom - rect.top, 250);
  EXPECT_EQ(window.size(), QSize(400, 250) - frame);
  EXPECT_EQ(rect.left, 70);

  ForceForeground(&window);
  EXPECT_TRUE(window.isVisible());
}

TEST(WindowUtilsTest, FontsAndPictureScaling) {
  const QFont font = MakeFont("Verdana", -17, 700, TRUE, FALSE);
  EXPECT_EQ(font.pixelSize(), 17);
  EXPECT_EQ(font.weight(), QFont::Bold);
  EXPECT_TRUE(font.italic());
  EXPECT_FALSE(font.underline());
  EXPECT_EQ(font.families().value(0), "Verdana");
  // A weight of 0 means no preference and comes out as normal; the missing face name and zero
  // height are accepted too.
  EXPECT_EQ(MakeFont(nullptr, 0, 0, FALSE, TRUE).weight(), QFont::Normal);

  QWidget window;
  auto* picture = new QLabel(&window);
  QPixmap pixels(32, 32);
  pixels.fill(Qt::blue);
  picture->setPixmap(pixels);
  picture->resize(32, 32);
  auto* text = new QLabel("text", &window);
  text->resize(50, 20);
  // A popup is a child in the object tree but a window of its own, so the recursive font change
  // must pass it by.
  auto* popup = new QWidget(&window, Qt::Popup);

  ScalePictureControls(&window);  // standard ratios: nothing changes
  EXPECT_EQ(picture->size(), QSize(32, 32));

  QFont large = window.font();
  large.setPointSizeF(large.pointSizeF() * 1.5);
  SetFontRecursive(&window, large);
  EXPECT_EQ(text->font(), large);
  EXPECT_NE(popup->font(), large);
  window.setFont(large);
  const int ratioX = GetDialogPixelRatioX(&window);
  const int ratioY = GetDialogPixelRatioY(&window);
  ASSERT_GT(ratioX, 100);
  ScalePictureControls(&window);
  // The ratios are percentages in whole numbers: at 150 a side of 32 becomes 48. Only the label
  // with a pixmap is scaled, and the text label keeps its size.
  EXPECT_EQ(picture->size(), QSize(32 * ratioX / 100, 32 * ratioY / 100));
  EXPECT_EQ(text->size(), QSize(50, 20));
}
