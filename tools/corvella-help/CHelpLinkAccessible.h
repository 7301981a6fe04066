// CHelpLinkAccessible: one link of the help viewer's page for assistive technology: a link
// named by its text, its address as description, whose press action follows it as a click does.
#pragma once

#include <QAccessibleInterface>
#include <QPointer>
#include <QString>

class CHelpBrowser;

class CHelpLinkAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // The link over the characters [start, end) of the browser's page, leading to address.
  CHelpLinkAccessible(CHelpBrowser* browser, int start, int end, QString address);

  int Start() const { return m_start; }
  int End() const { return m_end; }

  bool isValid() const override;
  QObject* object() const override;
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QString text(QAccessible::Text type) const override;
  void setText(QAccessible::Text type, const QString& text) override;
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;
  QStringList keyBindingsForAction(const QString& actionName) const override;

 private:
  QPointer<CHelpBrowser> m_browser;
  int m_start;
  int m_end;
  QString m_address;
};
