// CSecretEditAccessible: how a secret CDragDropEdit appears to assistive technology. It is an
// editable text with the password state (a screen reader's "password text"), named after its
// label, and its text is one mask character per character: the secret itself never reaches
// the accessibility bus, neither here nor in the field's text events.
#pragma once

#include <QAccessibleWidget>

class CDragDropEdit;

class CSecretEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit CSecretEditAccessible(CDragDropEdit* edit);

  // The accessibility factory: an interface for a secret CDragDropEdit, null for anything else
  // (an ordinary field keeps Qt's own).
  static QAccessibleInterface* Create(const QString& className, QObject* object);

  QAccessible::State state() const override;
  QString text(QAccessible::Text type) const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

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
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  CDragDropEdit* Edit() const;
};
