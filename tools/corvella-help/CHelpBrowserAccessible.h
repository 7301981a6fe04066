// CHelpBrowserAccessible: how the help viewer's page appears to assistive technology: a
// read-only document named after the page's title, whose text screen readers read through the
// text interface, and whose links are its children (see CHelpLinkAccessible). Qt's own view of
// a text browser is an editable text without links.
#pragma once

#include <QAccessibleWidget>
#include <vector>

class CHelpBrowser;

class CHelpBrowserAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit CHelpBrowserAccessible(CHelpBrowser* browser);
  ~CHelpBrowserAccessible() override;

  // The accessibility factory: an interface for a CHelpBrowser, null for anything else.
  static QAccessibleInterface* Create(const QString& className, QObject* object);

  QAccessible::State state() const override;
  QString text(QAccessible::Text type) const override;
  void* interface_cast(QAccessible::InterfaceType type) override;
  // The links of the page shown, in the order of the text.
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  // The page's text carries no attributes for assistive technology: the whole text is one run.
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  CHelpBrowser* Browser() const;
  // The link interfaces of the page shown, found anew when the page changed.
  const std::vector<QAccessible::Id>& Links() const;
  void DropLinks() const;

  mutable std::vector<QAccessible::Id> m_links;
  mutable int m_linksRevision = -1;
};
