// CControlsSample: the custom controls in the states the library's dialogs show them in, for
// the demo's gallery and for screenshots. Three groups:
//   - gradient bars: empty, half full and full with the percentage, one with the value, two
//     vertical ones with the text turned up and down, and one in the busy look;
//   - buttons: standard colours, with the application icon, own colours, unfilled over the
//     About skin as the About box sets them, and disabled;
//   - edit fields: one that takes dropped text, one whose text can be dragged out, and a
//     password field.
// The buttons carry the library's button texts in the thread's language. Group titles,
// captions and notes are the caller's, in its own words; a text left empty shows nothing, so
// the sample can also be a bare panel of controls. While the sample is shown a timer moves
// the busy bar; hidden, it rests.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <vector>

class CButtonEx;
class CDragDropEdit;
class CGradientProgressCtrl;
class QGridLayout;
class QGroupBox;
class QLabel;

struct ControlsSampleTexts {
  QString bars;          // title of the bars' group
  QString empty;         // bar at 0 with the percentage
  QString half;          // bar at half with the percentage
  QString full;          // full bar with the percentage
  QString value;         // bar with the position as its text
  QString vertical;      // the two vertical bars
  QString busy;          // bar in the busy look
  QString buttons;       // title of the buttons' group
  QString standard;      // buttons in the palette's colours
  QString icon;          // button with an icon
  QString ownColors;     // buttons with a colour set of their own
  QString noFill;        // unfilled buttons over the skin
  QString disabled;      // disabled buttons
  QString hoverNote;     // below the buttons
  QString fields;        // title of the edit fields' group
  QString dropTarget;    // field that takes drops
  QString dropHint;      // its placeholder text
  QString dragSource;    // field whose text can be dragged out
  QString dragText;      // its text
  QString password;      // password field
  QString passwordNote;  // below the fields: what a password field allows
};

class CControlsSample : public QWidget {
 public:
  enum class Bar { Empty, Half, Full, Value, Up, Down, Busy };
  enum class Button { Ok, Cancel, Icon, OwnYes, OwnNo, SkinIcon, SkinOk, DisabledNo, DisabledIcon };
  enum class Field { Drop, Drag, Password };

  // How far the busy block moves per tick, in pixels, and how often it ticks.
  static constexpr int kBusyStep = 3;
  static constexpr int kBusyTickMs = 30;

  explicit CControlsSample(const ControlsSampleTexts& texts, QWidget* parent = nullptr);

  CGradientProgressCtrl* GetBar(Bar bar) const;
  CButtonEx* GetButton(Button button) const;
  CDragDropEdit* GetField(Field field) const;
  // Every button, and every caption and note shown (group titles aside), in reading order.
  const std::vector<CButtonEx*>& Buttons() const { return m_buttons; }
  const std::vector<QLabel*>& Labels() const { return m_labels; }
  bool IsAnimating() const { return m_busyTimer.isActive(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QGroupBox* BarsGroup(const ControlsSampleTexts& texts);
  QGroupBox* ButtonsGroup(const ControlsSampleTexts& texts);
  QGroupBox* FieldsGroup(const ControlsSampleTexts& texts);
  // The grid of caption and control rows of a group; notes go below it.
  QGridLayout* AddGrid(QGroupBox* group);
  void AddRow(QGridLayout* grid, const QString& caption, QWidget* content, bool captionAtTop = false);
  QLabel* AddNote(QWidget* group, const QString& note);
  CGradientProgressCtrl* NewBar(Bar bar);
  CButtonEx* NewButton(Button button, int textId, QWidget* parent = nullptr);
  CDragDropEdit* NewField(Field field, int mode);
  void AlignCaptions();

  std::array<CGradientProgressCtrl*, 7> m_bars{};
  std::array<CButtonEx*, 9> m_buttonsByKind{};
  std::array<CDragDropEdit*, 3> m_fields{};
  std::vector<CButtonEx*> m_buttons;
  std::vector<QLabel*> m_labels;
  std::vector<QLabel*> m_captions;
  std::vector<QGridLayout*> m_grids;
  QTimer m_busyTimer;
};
