/*
 * Presents a range of characters in the browser's document as a link, working out its name, place
 * and state anew at each query. The browser is held through a QPointer, which turns null when the
 * widget is destroyed, so the methods that use it check it first. The range is fixed at
 * construction and belongs to the page shown then; CHelpBrowserAccessible makes new objects when
 * the document changes.
 */
#include "CHelpLinkAccessible.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include "CHelpBrowser.h"

CHelpLinkAccessible::CHelpLinkAccessible(CHelpBrowser* browser, int start, int end, QString address)
    : m_browser(browser), m_start(start), m_end(end), m_address(std::move(address)) {}

bool CHelpLinkAccessible::isValid() const {
  // The range is also checked against the document's length, as a shorter page may have replaced
  // the one the link was found on.
  return m_browser != nullptr && m_end <= m_browser->document()->characterCount();
}

// A link has no QObject behind it, which is why its owner registers it and finds it by id.
QObject* CHelpLinkAccessible::object() const { return nullptr; }

QWindow* CHelpLinkAccessible::window() const {
  return m_browser != nullptr ? m_browser->window()->windowHandle() : nullptr;
}

QAccessibleInterface* CHelpLinkAccessible::parent() const {
  return m_browser != nullptr ? QAccessible::queryAccessibleInterface(m_browser.data()) : nullptr;
}

QAccessibleInterface* CHelpLinkAccessible::child(int) const { return nullptr; }

int CHelpLinkAccessible::childCount() const { return 0; }

int CHelpLinkAccessible::indexOfChild(const QAccessibleInterface*) const { return -1; }

QAccessibleInterface* CHelpLinkAccessible::childAt(int, int) const { return nullptr; }

QString CHelpLinkAccessible::text(QAccessible::Text type) const {
  if (m_browser == nullptr) return QString();
  switch (type) {
    case QAccessible::Name: {
      QTextCursor cursor(m_browser->document());
      cursor.setPosition(m_start);
      cursor.setPosition(m_end, QTextCursor::KeepAnchor);
      // Line breaks and runs of spaces inside the link become single spaces in the name.
      return cursor.selectedText().simplified();
    }
    case QAccessible::Description:
      return m_address;
    default:
      return QString();
  }
}

void CHelpLinkAccessible::setText(QAccessible::Text, const QString&) {}

QRect CHelpLinkAccessible::rect() const {
  if (m_browser == nullptr) return QRect();
  // The link's first line: from its first character to its last one on that line.
  QTextCursor cursor(m_browser->document());
  cursor.setPosition(m_start);
  QRect area = m_browser->cursorRect(cursor);
  // The loop includes m_end, because the caret after the last character marks the link's right
  // edge. For a link [5, 13) that wraps after position 9, the first caret with another top ends
  // the loop, and only the first line is covered.
  for (int at = m_start + 1; at <= m_end; ++at) {
    cursor.setPosition(at);
    const QRect next = m_browser->cursorRect(cursor);
    if (next.top() != area.top()) break;
    area = area.united(next);
  }
  return QRect(m_browser->viewport()->mapToGlobal(area.topLeft()), area.size());
}

QAccessible::Role CHelpLinkAccessible::role() const { return QAccessible::Link; }

QAccessible::State CHelpLinkAccessible::state() const {
  QAccessible::State state;
  state.linked = true;
  state.focusable = true;
  if (m_browser == nullptr) {
    state.invalid = true;
    return state;
  }
  const QRect shown(m_browser->viewport()->mapToGlobal(QPoint(0, 0)), m_browser->viewport()->size());
  // Both rectangles are in screen coordinates. A link scrolled out of view is offscreen but not
  // invisible; in a hidden browser it is both.
  state.offscreen = !m_browser->isVisible() || !shown.intersects(rect());
  state.invisible = !m_browser->isVisible();
  return state;
}

void* CHelpLinkAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The cast selects the action base before the type is lost in void*.
  if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
  return nullptr;
}

QStringList CHelpLinkAccessible::actionNames() const { return {pressAction()}; }

void CHelpLinkAccessible::doAction(const QString& actionName) {
  // Other action names are ignored, as is a press after the browser has gone.
  if (m_browser != nullptr && actionName == pressAction()) m_browser->FollowLink(QUrl(m_address));
}

QStringList CHelpLinkAccessible::keyBindingsForAction(const QString&) const { return {}; }
