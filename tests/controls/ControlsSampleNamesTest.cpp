// The sample panel as a screen reader reads it: each field and bar by its caption.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QString>

#include "CButtonEx.h"
#include "CControlsSample.h"
#include "CDragDropEdit.h"
#include "CGradientProgressCtrl.h"

namespace {

// A control without an accessible interface gives an empty name, which fails the comparison
// instead of crashing the test.
QString NameOf(QWidget* control) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
  return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

// Each caption is a different text, so a control that took its name from a neighbour's caption
// would be noticed.
TEST(ControlsSampleNamesTest, FieldsAndBarsAreNamedAfterTheirCaptions) {
  ControlsSampleTexts texts;
  texts.empty = "Nothing done:";
  texts.half = "Half done:";
  texts.full = "All done:";
  texts.value = "Position:";
  texts.vertical = "Upright:";
  texts.busy = "Working:";
  texts.dropTarget = "Drop here:";
  texts.dragSource = "Drag from here:";
  texts.password = "Password:";
  texts.standard = "Ordinary:";
  // The sample is never shown: the names have to be in place once it is constructed.
  CControlsSample sample(texts);
  using Bar = CControlsSample::Bar;
  using Field = CControlsSample::Field;
  // The Up and Down bars share one caption, so both are expected to answer with Upright.
  const struct {
    QWidget* control;
    const char* name;
  } cases[] = {
      {sample.GetBar(Bar::Empty), "Nothing done:"}, {sample.GetBar(Bar::Half), "Half done:"},
      {sample.GetBar(Bar::Full), "All done:"},      {sample.GetBar(Bar::Value), "Position:"},
      {sample.GetBar(Bar::Up), "Upright:"},         {sample.GetBar(Bar::Down), "Upright:"},
      {sample.GetBar(Bar::Busy), "Working:"},       {sample.GetField(Field::Drop), "Drop here:"},
      {sample.GetField(Field::Drag), "Drag from here:"}, {sample.GetField(Field::Password), "Password:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameOf(c.control).toStdString(), c.name);
  }
  // Buttons in a captioned row keep the names of their own texts.
  for (CControlsSample::Button kind : {CControlsSample::Button::Ok, CControlsSample::Button::Cancel}) {
    CButtonEx* button = sample.GetButton(kind);
    // The ampersand in a button's text marks its shortcut letter and is not read out: a text of
    // &Cancel has to give the name Cancel.
    EXPECT_EQ(NameOf(button), button->text().remove(QLatin1Char('&')));
  }
}

}  // namespace
