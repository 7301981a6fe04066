// CHelpTopicChooser: the small dialog that asks which of a keyword's pages to open, listing
// the pages by title.
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

class CHelpTopicChooser : public QDialog {
 public:
  // titles: one per page, in the order of the keyword's pages. Its texts are in the viewer's
  // language (ViewerTexts.h).
  CHelpTopicChooser(const QString& keyword, const QStringList& titles, QWidget* parent = nullptr);

  QListWidget* TopicList() const { return m_topics; }
  // The row of the page chosen; -1 before the dialog was accepted.
  int Chosen() const { return result() == QDialog::Accepted ? m_chosen : -1; }

 private:
  QListWidget* m_topics;
  int m_chosen = -1;
};
