// CHelpFindBar: the help viewer's find bar below the page: a field, Previous and Next, and a
// note when the page does not hold the text. Typing finds as one types; Return finds the next
// hit, Shift+Return the one before, Escape closes the bar and hands the focus back to the page.
#pragma once

#include <QWidget>

class CHelpBrowser;
class QLabel;
class QLineEdit;
class QToolButton;

class CHelpFindBar : public QWidget {
 public:
  explicit CHelpFindBar(CHelpBrowser* browser, QWidget* parent = nullptr);

  // Shows the bar with its field focused and its text selected.
  void Open();
  // Hides the bar, removes the marks from the page and focuses the page.
  void Close();
  // Finds the next or the previous hit of the field's text; false when there is none.
  bool FindNext();
  bool FindPrevious();

  QLineEdit* Field() const { return m_field; }
  // Shown while the page does not hold the field's text.
  QLabel* NotFoundNote() const { return m_notFound; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool Find(bool backward);

  CHelpBrowser* m_browser;
  QLineEdit* m_field;
  QToolButton* m_previous;
  QToolButton* m_next;
  QLabel* m_notFound;
};
