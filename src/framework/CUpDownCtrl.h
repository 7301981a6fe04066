// CUpDownCtrl: an up-down control, a pair of arrow buttons that steps the whole number shown in
// its buddy edit, as a length field's spinner does. The edit stays an ordinary edit: anything
// typed there stays as typed, and its owner clamps it where it reads it.
//
// Up adds one, down takes one away, each clamped to the range; so do the arrow keys in the
// buddy. A step starts from the buddy's number (from the control's own position when the
// buddy holds no number) and writes the result back as the buddy's text, which the dialog
// sees as EN_CHANGE from the buddy. A template names the buddy by its control ID in the
// dynamic property "buddyControlId"; the window framework binds it when it builds the dialog.
#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QToolButton;

inline constexpr char kBuddyControlIdProperty[] = "buddyControlId";

class CUpDownCtrl : public QWidget {
 public:
  explicit CUpDownCtrl(QWidget* parent = nullptr);

  // Makes edit the buddy (null: none). Its arrow keys step the control from then on.
  void SetBuddy(QLineEdit* edit);
  QLineEdit* GetBuddy() const;

  // The range; lower above upper is swapped. The position is clamped into it (the buddy's
  // text is left alone).
  void SetRange(int lower, int upper);
  int GetLower() const { return m_lower; }
  int GetUpper() const { return m_upper; }
  // The buddy's number clamped to the range (the last position when it holds none).
  int GetPos() const;
  // Sets the position, clamped, and writes it into the buddy.
  void SetPos(int position);
  // One step up (delta 1) or down (-1), as an arrow button does.
  void Step(int delta);

  QSize sizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QToolButton* m_up;
  QToolButton* m_down;
  // A QWidget pointer: the edit's events reach the filter while it is being destroyed.
  QPointer<QWidget> m_buddy;
  int m_lower = 0;
  int m_upper = 100;
  int m_position = 0;
};
