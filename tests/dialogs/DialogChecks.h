// Checks shared by the tests of the standard dialogs: which dialogs came up, whether a window
// looks finished (every text whole, nothing overlapping).
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "WrappedText.h"
#include "framework/WinDefs.h"
#include "support/DialogDriver.h"
#include "support/ScopedLanguage.h"

// The dialog of that template (and title, when given) that has not come up before.
inline ModalMatch DialogOf(int templateId, std::string title = std::string()) {
  return ModalMatch{templateId, std::move(title), true};
}

// Closes the active modal window with its close box.
inline void CloseBox(DialogDriver& driver) {
  driver.Do([](DriverWindow& w) { w.Window()->close(); });
}

// The ways a user ends a dialog that asks for an entry: OK and Enter confirm it; Cancel, Escape
// and the close box drop it.
struct DialogEnding {
  const char* name;
  std::function<void(DialogDriver&)> end;
  bool confirms;
};

inline const std::vector<DialogEnding>& DialogEndings() {
  static const std::vector<DialogEnding> endings = {
      {"OK", [](DialogDriver& d) { d.Click(IDOK); }, true},
      {"Enter", [](DialogDriver& d) { d.Key(Qt::Key_Return); }, true},
      {"Cancel", [](DialogDriver& d) { d.Click(IDCANCEL); }, false},
      {"Escape", [](DialogDriver& d) { d.Key(Qt::Key_Escape); }, false},
      {"close box", CloseBox, false},
  };
  return endings;
}

// Records the template number of every dialog window that shows while it exists.
class ShownDialogs : public QObject {
 public:
  ShownDialogs() { QApplication::instance()->installEventFilter(this); }
  ~ShownDialogs() override { QApplication::instance()->removeEventFilter(this); }

  const std::vector<int>& Templates() const { return m_templates; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
      const QVariant number = watched->property("templateId");
      if (number.isValid()) m_templates.push_back(number.toInt());
    }
    return false;
  }

 private:
  std::vector<int> m_templates;
};

// Every visible control of window lies inside it, shows its whole text and overlaps no other
// control; no line of a wrapped text is wider than its label.
inline void ExpectFinishedLayout(QWidget* window) {
  std::vector<std::pair<QWidget*, QRect>> placed;
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!control->isVisibleTo(window) || control->isWindow()) continue;
    const QRect area(control->mapTo(window, QPoint(0, 0)), control->size());
    const std::string name = control->objectName().toStdString();
    EXPECT_TRUE(window->rect().contains(area)) << name << " lies outside the window";
    if (auto* label = qobject_cast<QLabel*>(control)) {
      if (!label->pixmap().isNull()) {
        EXPECT_GE(label->width(), label->pixmap().width()) << name;
        EXPECT_GE(label->height(), label->pixmap().height()) << name;
      } else if (label->wordWrap()) {
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name << " is cut off below";
        const int width = label->contentsRect().width();
        EXPECT_LE(WidestWrappedLine(label->text(), label->font(), width), width) << name << " is cut off at the side";
      } else {
        EXPECT_GE(label->width(), label->sizeHint().width()) << name << " is cut off";
      }
    } else if (qobject_cast<QAbstractButton*>(control) != nullptr || qobject_cast<QLineEdit*>(control) != nullptr) {
      EXPECT_GE(control->width(), control->sizeHint().width()) << name << " is cut off";
      EXPECT_GE(control->height(), control->minimumSizeHint().height()) << name << " is cut off";
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
      EXPECT_GE(group->width(), QFontMetrics(group->font()).horizontalAdvance(group->title())) << name;
      continue;  // a frame holds other controls
    } else {
      continue;
    }
    for (const auto& [other, otherArea] : placed)
      EXPECT_FALSE(area.intersects(otherArea))
          << name << " overlaps " << other->objectName().toStdString();
    placed.emplace_back(control, area);
  }
}
