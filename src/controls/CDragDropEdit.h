// A one-line edit field that takes text dropped onto it, and in password fields keeps its text
// from ever leaving it.
//
// Until SetDragDropMode registers it, it is an ordinary QLineEdit that accepts no drops. Once
// registered, text dropped on it is inserted where it lands (one line of it: the field holds
// one line). Mode bit 0 lets the user drag selected text out of the field. Mode bit 1
// marks a field holding a secret, as the password fields use it (mode 2): its text is never
// dragged out, copied or cut, by keys, the context menu or the X11 primary selection, whatever
// its echo mode and even with bit 0.
//
// Read and set secret text through GetText and SetText: they go between the field and CStr
// without a further plain copy of the text.
#pragma once

#include <QLineEdit>

#include "corvella/CStr.h"

class QMenu;

class CDragDropEdit : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int kModeDragOut = 1;
  static constexpr int kModeSecret = 2;

  explicit CDragDropEdit(QWidget* parent = nullptr);

  // The first call stores mode and makes the field a drop target: 1. Every later call changes
  // nothing: 0.
  int SetDragDropMode(int mode);
  // The stored mode; 0 before registration.
  int GetDragDropMode() const { return m_mode; }
  bool IsRegistered() const { return m_registered; }
  bool IsSecret() const { return m_registered && (m_mode & kModeSecret) != 0; }

  // The text as UTF-8.
  CStr GetText() const;
  // Replaces the text with UTF-8 text; null empties the field.
  void SetText(const char* text);

  // The context menu the field shows: the standard one, with cut and copy switched off in a
  // secret field. The caller owns it.
  QMenu* CreateContextMenu();

  // The text a drop inserts for dropped text: its first line that holds text, without line
  // breaks.
  static QString DroppedLine(const QString& dropped);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool AcceptsDrop(const QDropEvent* event) const;

  int m_mode = 0;
  bool m_registered = false;
};
