/*
 * Applies the dialog's control operations to a Qt widget by testing its class on each call and
 * using that class's own functions. When the widget is of no class an operation knows, most
 * setters do nothing and most getters give a neutral value such as 0 or -1. CDialog::Item makes a
 * fresh CDlgItem for each call, so what must last between calls, the mask character and the
 * progress step, is kept as a property on the widget itself. Texts of a control that holds a
 * secret take a separate path from ordinary window text.
 */
#include "CDlgItem.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QProxyStyle>
#include <QSpinBox>
#include <QStyleOption>

#include "CSecretTextControl.h"
#include "CUpDownCtrl.h"
#include "DialogTemplates.h"
#include "WindowText.h"

namespace {

// Qt takes the mask character from the style; a proxy per character answers with it. The
// proxies belong to the application, which outlives every control.
class PasswordCharStyle : public QProxyStyle {
 public:
  explicit PasswordCharStyle(char32_t character) : m_character(character) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_LineEdit_PasswordCharacter) return static_cast<int>(m_character);
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

 private:
  char32_t m_character;
};

QStyle* StyleForPasswordChar(char32_t character) {
  static QHash<char32_t, QStyle*> styles;
  // The lookup inserts a null entry for a character not seen before; through the reference, the
  // assignment below fills that same entry, so edits with the same mask share one style.
  QStyle*& style = styles[character];
  if (style == nullptr) {
    style = new PasswordCharStyle(character);
    // QWidget::setStyle does not take ownership, so the parent is what deletes the proxy.
    style->setParent(QCoreApplication::instance());
  }
  return style;
}

void ShowImage(QWidget* control, const QImage* image) {
  // A null image gives a null pixmap, which clears the picture the control showed.
  const QPixmap pixmap = image != nullptr ? QPixmap::fromImage(*image) : QPixmap();
  if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setPixmap(pixmap);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setIcon(QIcon(pixmap));
    // A button draws its icon no larger than its icon size, so without this a big picture would be
    // scaled down. Clearing the picture keeps the old size.
    if (!pixmap.isNull()) button->setIconSize(pixmap.size());
  }
}

}  // namespace

int CDlgItem::GetID() const { return GetDlgCtrlID(m_control); }

namespace {

// Null for a control of another class and also for one of this class that holds no secret at the
// moment; both are then handled as ordinary text.
CSecretTextControl* SecretControl(QWidget* control) {
  auto* secret = dynamic_cast<CSecretTextControl*>(control);
  return secret != nullptr && secret->HoldsSecret() ? secret : nullptr;
}

}  // namespace

void CDlgItem::SetText(const char* text) {
  // Tested first, so that such a text is handed over as it came and never passes through FromCStr
  // and SetWindowText.
  if (CSecretTextControl* secret = SecretControl(m_control)) {
    secret->SetSecretText(text);
    return;
  }
  SetWindowText(m_control, FromCStr(text));
}

CStr CDlgItem::GetText() const {
  if (const CSecretTextControl* secret = SecretControl(m_control)) return secret->GetSecretText();
  return ToCStr(GetWindowText(m_control));
}

void CDlgItem::SetInt(int value) {
  // A spin box clamps the value to its range: 500 in a box of 0 to 100 becomes 100. Other controls
  // get the decimal text unchecked.
  if (auto* spin = qobject_cast<QSpinBox*>(m_control))
    spin->setValue(value);
  else
    SetWindowText(m_control, QString::number(value));
}

// Text is trimmed and must then be a whole int: " 42 " gives 42, while "12a", an empty text or a
// number too large for int gives 0. Only ok tells such a failure from a real 0.
int CDlgItem::GetInt(BOOL* ok) const {
  bool parsed = false;
  int value = 0;
  if (auto* spin = qobject_cast<QSpinBox*>(m_control)) {
    value = spin->value();
    parsed = true;
  } else if (m_control != nullptr) {
    value = GetWindowText(m_control).trimmed().toInt(&parsed);
  }
  if (ok != nullptr) *ok = parsed ? TRUE : FALSE;
  return parsed ? value : 0;
}

void CDlgItem::SetCheck(int state) {
  // QCheckBox is itself a QAbstractButton, so it has to be tested first or the third state would
  // be lost.
  if (auto* box = qobject_cast<QCheckBox*>(m_control)) {
    // The box stays tristate afterwards; setting another state here does not take that back.
    if (state == BST_INDETERMINATE) box->setTristate(true);
    box->setCheckState(state == BST_CHECKED         ? Qt::Checked
                       : state == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                    : Qt::Unchecked);
  } else if (auto* button = qobject_cast<QAbstractButton*>(m_control)) {
    // A radio button has no third state, so BST_INDETERMINATE unchecks it. Plain push buttons are
    // left alone.
    if (button->isCheckable()) button->setChecked(state == BST_CHECKED);
  }
}

int CDlgItem::GetCheck() const {
  if (auto* box = qobject_cast<QCheckBox*>(m_control)) {
    switch (box->checkState()) {
      case Qt::Checked: return BST_CHECKED;
      case Qt::PartiallyChecked: return BST_INDETERMINATE;
      default: return BST_UNCHECKED;
    }
  }
  if (auto* button = qobject_cast<QAbstractButton*>(m_control))
    return button->isCheckable() && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
  return BST_UNCHECKED;
}

void CDlgItem::Enable(BOOL enable) {
  if (m_control != nullptr) m_control->setEnabled(enable != FALSE);
}

// Also FALSE while a parent is disabled, since Qt disables the children with it.
BOOL CDlgItem::IsEnabled() const { return m_control != nullptr && m_control->isEnabled() ? TRUE : FALSE; }

void CDlgItem::Show(BOOL show) {
  if (m_control != nullptr) m_control->setVisible(show != FALSE);
}

BOOL CDlgItem::IsVisible() const {
  // Asks whether the control would show once its window does, so the answer is already right in
  // OnInitDialog, when isVisible() would still be false. A hidden parent inside the window still
  // makes it FALSE.
  return m_control != nullptr && m_control->isVisibleTo(m_control->window()) ? TRUE : FALSE;
}

void CDlgItem::SetFocus() {
  if (m_control != nullptr) m_control->setFocus(Qt::OtherFocusReason);
}

void CDlgItem::SetIcon(HICON icon) { ShowImage(m_control, Corvella_GetIconImage(icon, nullptr, nullptr)); }

void CDlgItem::SetBitmap(HBITMAP bitmap) { ShowImage(m_control, Corvella_GetBitmapImage(bitmap)); }

void CDlgItem::SetPasswordChar(int character) {
  auto* edit = qobject_cast<QLineEdit*>(m_control);
  if (edit == nullptr) return;
  // 0x10FFFF is the last Unicode code point. Zero, a negative or a larger number becomes 0, which
  // shows the text in the clear.
  const char32_t mask = character > 0 && character <= 0x10FFFF ? static_cast<char32_t>(character) : 0;
  // Stored before the early return, so that removing the mask also resets the remembered character
  // to 0.
  edit->setProperty(kPasswordCharProperty, static_cast<int>(mask));
  if (mask == 0) {
    edit->setEchoMode(QLineEdit::Normal);
    return;
  }
  edit->setStyle(StyleForPasswordChar(mask));
  edit->setEchoMode(QLineEdit::Password);
}

int CDlgItem::GetPasswordChar() const {
  auto* edit = qobject_cast<QLineEdit*>(m_control);
  if (edit == nullptr || edit->echoMode() == QLineEdit::Normal) return 0;
  const int stored = edit->property(kPasswordCharProperty).toInt();
  // An edit put into password mode without SetPasswordChar has no stored character; the one its
  // style draws is reported instead.
  return stored != 0 ? stored : edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit);
}

void CDlgItem::SetRange(int lower, int upper) {
  if (auto* bar = qobject_cast<QProgressBar*>(m_control))
    bar->setRange(lower, upper);
  else if (auto* spin = qobject_cast<QSpinBox*>(m_control))
    spin->setRange(lower, upper);
  else if (auto* upDown = dynamic_cast<CUpDownCtrl*>(m_control.data()))
    upDown->SetRange(lower, upper);
}

// Gives 0 and 0 for a control without a range. Either pointer may be null.
void CDlgItem::GetRange(int* lower, int* upper) const {
  int low = 0;
  int high = 0;
  if (auto* bar = qobject_cast<QProgressBar*>(m_control)) {
    low = bar->minimum();
    high = bar->maximum();
  } else if (auto* spin = qobject_cast<QSpinBox*>(m_control)) {
    low = spin->minimum();
    high = spin->maximum();
  } else if (auto* upDown = dynamic_cast<CUpDownCtrl*>(m_control.data())) {
    low = upDown->GetLower();
    high = upDown->GetUpper();
  }
  if (lower != nullptr) *lower = low;
  if (upper != nullptr) *upper = high;
}

// On a bar of 0 to 100, 150 becomes 100 and -5 becomes 0.
void CDlgItem::SetPos(int position) {
  // QProgressBar ignores a value outside its range; the bars of the library show it clamped.
  if (auto* bar = qobject_cast<QProgressBar*>(m_control))
    bar->setValue(qBound(bar->minimum(), position, bar->maximum()));
  else if (auto* spin = qobject_cast<QSpinBox*>(m_control))
    spin->setValue(position);
  else if (auto* upDown = dynamic_cast<CUpDownCtrl*>(m_control.data()))
    upDown->SetPos(position);
}

int CDlgItem::GetPos() const {
  // A QProgressBar that was reset or never given a value holds one below its minimum, such as -1
  // for 0 to 100; that is reported as the minimum.
  if (auto* bar = qobject_cast<QProgressBar*>(m_control))
    return bar->value() < bar->minimum() ? bar->minimum() : bar->value();
  if (auto* spin = qobject_cast<QSpinBox*>(m_control)) return spin->value();
  if (auto* upDown = dynamic_cast<CUpDownCtrl*>(m_control.data())) return upDown->GetPos();
  return 0;
}

void CDlgItem::SetStep(int step) {
  if (qobject_cast<QProgressBar*>(m_control) != nullptr) m_control->setProperty(kProgressStepProperty, step);
}

int CDlgItem::GetStep() const {
  if (qobject_cast<QProgressBar*>(m_control) == nullptr) return 0;
  return ProgressStepOf(m_control);
}

// Returns the position before the step. Starting from GetPos makes a fresh bar step from its
// minimum.
int CDlgItem::StepIt() {
  auto* bar = qobject_cast<QProgressBar*>(m_control);
  if (bar == nullptr) return 0;
  const int before = GetPos();
  bar->setValue(NextProgressPosition(before, GetStep(), bar->minimum(), bar->maximum()));
  return before;
}

int ProgressStepOf(const QWidget* bar) {
  bool ok = false;
  // A property never set fails the conversion and leaves ok false, which selects the default step.
  // A step of 0 that was set on purpose is kept.
  const int step = bar != nullptr ? bar->property(kProgressStepProperty).toInt(&ok) : 0;
  return ok ? step : kDefaultProgressStep;
}

int NextProgressPosition(int position, int step, int lower, int upper) {
  // Added in 64 bits, so a position near the limits of int cannot overflow before the comparisons.
  const long long next = static_cast<long long>(position) + step;
  // Passing an end wraps to the other one and drops the excess: in 0 to 100, 95 plus 10 gives 0
  // and 5 minus 10 gives 100, while 90 plus 10 stays at 100.
  if (next > upper) return lower;
  if (next < lower) return upper;
  return static_cast<int>(next);
}

int CDlgItem::AddString(const char* text) {
  if (auto* list = qobject_cast<QListWidget*>(m_control)) {
    list->addItem(FromCStr(text));
    return list->count() - 1;
  }
  if (auto* combo = qobject_cast<QComboBox*>(m_control)) {
    combo->addItem(FromCStr(text));
    return combo->count() - 1;
  }
  return -1;
}

void CDlgItem::ResetContent() {
  if (auto* list = qobject_cast<QListWidget*>(m_control))
    list->clear();
  else if (auto* combo = qobject_cast<QComboBox*>(m_control))
    combo->clear();
}

int CDlgItem::GetCount() const {
  if (auto* list = qobject_cast<QListWidget*>(m_control)) return list->count();
  if (auto* combo = qobject_cast<QComboBox*>(m_control)) return combo->count();
  return 0;
}

// An index out of range gives an empty text, so the -1 of GetCurSel can be passed straight in.
CStr CDlgItem::GetItemText(int index) const {
  if (auto* list = qobject_cast<QListWidget*>(m_control)) {
    const QListWidgetItem* item = list->item(index);
    return item != nullptr ? ToCStr(item->text()) : CStr("");
  }
  if (auto* combo = qobject_cast<QComboBox*>(m_control))
    return index >= 0 && index < combo->count() ? ToCStr(combo->itemText(index)) : CStr("");
  return CStr("");
}

// An index out of range becomes -1, which leaves no item current: 5 in a list of three does that.
void CDlgItem::SetCurSel(int index) {
  if (auto* list = qobject_cast<QListWidget*>(m_control))
    list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
  else if (auto* combo = qobject_cast<QComboBox*>(m_control))
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

int CDlgItem::GetCurSel() const {
  if (auto* list = qobject_cast<QListWidget*>(m_control)) return list->currentRow();
  if (auto* combo = qobject_cast<QComboBox*>(m_control)) return combo->currentIndex();
  return -1;
}
