/*
 * Shows a list of titles and remembers the row picked. Both ways of accepting, the button and
 * activating a row, store the row in m_chosen before calling accept, since Chosen reports it only
 * for an accepted dialog.
 */
#include "CHelpTopicChooser.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ViewerTexts.h"

CHelpTopicChooser::CHelpTopicChooser(const QString& keyword, const QStringList& titles, QWidget* parent)
    : QDialog(parent), m_topics(new QListWidget) {
  setWindowTitle(ViewerText(ViewerTextId::ChooserTitle));
  auto* prompt = new QLabel(ViewerText(ViewerTextId::ChooserPrompt).arg(keyword));
  prompt->setWordWrap(true);
  prompt->setBuddy(m_topics);
  m_topics->addItems(titles);
  // The first row is preselected, so Enter accepts it straight away; an empty list has no current
  // row and stays at -1.
  m_topics->setCurrentRow(0);
  auto* buttons = new QDialogButtonBox;
  QPushButton* open = buttons->addButton(ViewerText(ViewerTextId::OpenTopic), QDialogButtonBox::AcceptRole);
  buttons->addButton(ViewerText(ViewerTextId::CancelChoice), QDialogButtonBox::RejectRole);
  open->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(m_topics);
  layout->addWidget(buttons);
  resize(420, 300);

  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    m_chosen = m_topics->currentRow();
    // Without a current row the dialog stays open.
    if (m_chosen >= 0) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_topics, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    m_chosen = m_topics->row(item);
    accept();
  });
}
