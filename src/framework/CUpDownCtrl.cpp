/*
 * Couples two arrow buttons with a line edit so that clicks and arrow keys change the number in
 * it. Both paths end in Step, which reads the current value with GetPos, adds the delta and writes
 * the result through SetPos. A number in the edit takes precedence over m_position, which serves
 * when there is no edit or its text is no number.
 */
#include "CUpDownCtrl.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* ArrowButton(Qt::ArrowType arrow, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);
  // Ignored lets the layout shrink the buttons below their own size hints, so both fit into the
  // height of one edit.
  button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  return button;
}

}  // namespace

CUpDownCtrl::CUpDownCtrl(QWidget* parent)
    : QWidget(parent), m_up(ArrowButton(Qt::UpArrow, this)), m_down(ArrowButton(Qt::DownArrow, this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_up);
  layout->addWidget(m_down);
  setFocusPolicy(Qt::NoFocus);
  connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
  connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CUpDownCtrl::SetBuddy(QLineEdit* edit) {
  if (m_buddy != nullptr) m_buddy->removeEventFilter(this);
  m_buddy = edit;
  if (edit == nullptr) return;
  edit->installEventFilter(this);
  // The arrows stand beside the edit at its height, as one spinner.
  setFixedSize(sizeHint());
}

QLineEdit* CUpDownCtrl::GetBuddy() const { return qobject_cast<QLineEdit*>(m_buddy.data()); }

void CUpDownCtrl::SetRange(int lower, int upper) {
  m_lower = qMin(lower, upper);
  m_upper = qMax(lower, upper);
  m_position = qBound(m_lower, m_position, m_upper);
}

int CUpDownCtrl::GetPos() const {
  if (QLineEdit* buddy = GetBuddy()) {
    bool ok = false;
    // Read in 64 bits so that 3000000000 is clamped to m_upper; as an int it would fail to parse
    // and fall back to m_position.
    const long long typed = buddy->text().trimmed().toLongLong(&ok);
    if (ok) return static_cast<int>(std::clamp<long long>(typed, m_lower, m_upper));
  }
  return m_position;
}

void CUpDownCtrl::SetPos(int position) {
  m_position = qBound(m_lower, position, m_upper);
  if (QLineEdit* buddy = GetBuddy()) buddy->setText(QString::number(m_position));
}

void CUpDownCtrl::Step(int delta) {
  // Arrow keys in the buddy arrive here even while this control is disabled.
  if (!isEnabled()) return;
  // The sum is formed in 64 bits because the range may reach the limits of int. With 0..100, a
  // typed 250 reads as 100 and a step down writes 99.
  SetPos(static_cast<int>(std::clamp<long long>(static_cast<long long>(GetPos()) + delta, m_lower, m_upper)));
}

QSize CUpDownCtrl::sizeHint() const {
  const int height = m_buddy != nullptr ? m_buddy->sizeHint().height() : 2 * m_up->sizeHint().height();
  // A buddy 24 pixels high gives a width of 18; one 20 high gives 15, raised to 16.
  return {qMax(16, height * 3 / 4), height};
}

bool CUpDownCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_buddy && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? 1 : -1);
      // The key is consumed here, so the edit does not handle it as well.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
