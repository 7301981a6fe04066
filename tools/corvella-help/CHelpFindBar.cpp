/*
 * Turns typing, buttons and keys into calls of the browser's FindText and shows whether the text
 * was found. Every search passes through Find, which keeps the note and the marks in step with the
 * field. The bar holds no search position of its own: the browser's text cursor is the starting
 * point, so moving that cursor changes what is found next.
 */
#include "CHelpFindBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTextCursor>
#include <QToolButton>

#include "CHelpBrowser.h"
#include "ViewerTexts.h"

namespace {

QToolButton* Button(const char* themeName, QStyle::StandardPixmap fallback, const QString& tip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(QIcon::fromTheme(QLatin1String(themeName), QApplication::style()->standardIcon(fallback)));
  button->setToolTip(tip);
  // Screen readers get the tip without the mnemonic sign and the ellipsis; the copy leaves the tip
  // itself as it was.
  button->setAccessibleName(QString(tip).remove(QLatin1Char('&')).remove(QChar(0x2026)));
  button->setAutoRaise(true);
  return button;
}

}  // namespace

CHelpFindBar::CHelpFindBar(CHelpBrowser* browser, QWidget* parent)
    : QWidget(parent),
      m_browser(browser),
      m_field(new QLineEdit(this)),
      m_previous(Button("go-up", QStyle::SP_ArrowUp, ViewerText(ViewerTextId::FindPrevious), this)),
      m_next(Button("go-down", QStyle::SP_ArrowDown, ViewerText(ViewerTextId::FindNext), this)),
      m_notFound(new QLabel(ViewerText(ViewerTextId::NotFound), this)) {
  auto* label = new QLabel(ViewerText(ViewerTextId::FindLabel), this);
  label->setBuddy(m_field);
  m_field->setClearButtonEnabled(true);
  m_field->setMinimumWidth(220);
  m_notFound->setForegroundRole(QPalette::PlaceholderText);
  m_notFound->hide();
  QToolButton* close = Button("window-close", QStyle::SP_TitleBarCloseButton, ViewerText(ViewerTextId::CloseFindBar), this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 3, 6, 3);
  layout->addWidget(label);
  layout->addWidget(m_field);
  layout->addWidget(m_previous);
  layout->addWidget(m_next);
  layout->addWidget(m_notFound);
  layout->addStretch();
  layout->addWidget(close);

  connect(m_previous, &QToolButton::clicked, this, [this] { FindPrevious(); });
  connect(m_next, &QToolButton::clicked, this, [this] { FindNext(); });
  connect(close, &QToolButton::clicked, this, [this] { Close(); });
  // Finding as one types starts at the hit found so far, so that it grows with the text.
  connect(m_field, &QLineEdit::textEdited, this, [this] {
    // With "he" selected at 10 to 12, typing "l" moves the cursor back to 10, so "hel" at 10 is
    // found again. Searching from 12 would skip it.
    QTextCursor from = m_browser->textCursor();
    from.setPosition(from.selectionStart());
    m_browser->setTextCursor(from);
    Find(false);
  });
  // An explicitly hidden child stays hidden when its window is shown, so the bar waits for Open.
  hide();
}

void CHelpFindBar::Open() {
  show();
  m_field->setFocus(Qt::ShortcutFocusReason);
  m_field->selectAll();
}

void CHelpFindBar::Close() {
  hide();
  m_notFound->hide();
  m_browser->ClearFindMarks();
  m_browser->setFocus(Qt::OtherFocusReason);
}

bool CHelpFindBar::FindNext() { return Find(false); }

bool CHelpFindBar::FindPrevious() { return Find(true); }

bool CHelpFindBar::Find(bool backward) {
  // An empty field counts as no search: the note goes, and so do the marks of the last one.
  if (m_field->text().isEmpty()) {
    m_notFound->hide();
    m_browser->ClearFindMarks();
    return false;
  }
  const bool found = m_browser->FindText(m_field->text(), backward);
  m_notFound->setVisible(!found);
  return found;
}

void CHelpFindBar::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Close();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Shift becomes the backward argument. Return pressed in the field arrives here because
    // QLineEdit passes it on to its parent.
    Find(event->modifiers() & Qt::ShiftModifier);
    return;
  }
  QWidget::keyPressEvent(event);
}
