/*
 * Measures a window with its frame against the available area and, if it is too large, swaps its
 * tallest wrapped label for a scroll area holding that same label. The pane's height is the
 * label's height less the overshoot, with a lower limit of a few lines. The layout is then
 * recomputed and the window measured again, so the result can still be false after the swap.
 */
#include "ScreenFit.h"

#include <QLabel>
#include <QLayout>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <memory>

namespace {

// A pane never shrinks below a few lines: below that it reads as a glitch, not as a text.
constexpr int kMinimumPaneLines = 4;

QSize FramedSize(const QWidget* window) {
  const QSize frame = window->frameGeometry().size() - window->geometry().size();
  return window->size() + frame;
}

bool Fits(const QWidget* window, const QRect& area) {
  const QSize size = FramedSize(window);
  return size.width() <= area.width() && size.height() <= area.height();
}

// The visible word-wrapping label that needs the most height, outside any scrolling pane.
QLabel* TallestWrappedText(QWidget* window) {
  // A label already inside a scroll area is passed over, so a second call does not wrap the same
  // text again.
  QLabel* tallest = nullptr;
  int tallestHeight = 0;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (!label->wordWrap() || !label->isVisibleTo(window)) continue;
    bool scrolled = false;
    for (QWidget* up = label->parentWidget(); up != nullptr && up != window; up = up->parentWidget())
      scrolled |= qobject_cast<QScrollArea*>(up) != nullptr;
    if (scrolled) continue;
    const int height = label->heightForWidth(label->width());
    if (height > tallestHeight) {
      tallest = label;
      tallestHeight = height;
    }
  }
  return tallest;
}

void SettleLayout(QWidget* window) {
  if (QLayout* layout = window->layout()) {
    layout->invalidate();
    layout->activate();
  }
  // With SetFixedSize the layout sizes the window itself, so a resize here is left out.
  if (window->layout() == nullptr || window->layout()->sizeConstraint() != QLayout::SetFixedSize)
    window->resize(window->sizeHint().expandedTo(window->minimumSize()));
}

}  // namespace

bool FitWindowToScreen(QWidget* window, const QRect& area) {
  if (area.isEmpty() || Fits(window, area)) return true;
  QLabel* label = TallestWrappedText(window);
  QLayout* layout = window->layout();
  if (label == nullptr || layout == nullptr) return false;

  const int width = label->width();
  const int textHeight = label->heightForWidth(width);
  const int excess = FramedSize(window).height() - area.height();
  const int minimum = label->fontMetrics().lineSpacing() * kMinimumPaneLines;
  // With a label 600 pixels high, an excess of 200 and a minimum of 64, the pane gets 400; with an
  // excess of 580 it gets 64.
  const int paneHeight = qMax(minimum, qMin(textHeight, label->height()) - excess);

  auto* pane = new QScrollArea(label->parentWidget());
  pane->setFrameShape(QFrame::NoFrame);
  pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pane->setWidgetResizable(true);
  pane->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  const int scrollBar = pane->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, pane);
  pane->setFixedSize(width + scrollBar, paneHeight);
  // replaceWidget hands back the label's old layout item, which the caller must delete; null means
  // the label was not found in the layout, and the unused pane goes.
  std::unique_ptr<QLayoutItem> replaced(layout->replaceWidget(label, pane));
  if (replaced == nullptr) {
    delete pane;
    return false;
  }
  // The scroll area takes ownership of the label, which becomes a child of its viewport.
  pane->setWidget(label);
  // The pane paints the label on the dialog's own background, as before.
  pane->viewport()->setAutoFillBackground(false);
  label->setAutoFillBackground(false);
  label->setFixedWidth(width);
  label->show();
  SettleLayout(window);
  return Fits(window, area);
}
