// CDlgItem: a control of a dialog, addressed by its ID (CDialog::Item), with the operations
// the library's dialogs use on it. It holds a guarded pointer: every operation on a missing
// control (an ID the template lacks, or a control already destroyed) or on a control of the
// wrong kind does nothing and returns the empty value (0, empty text, FALSE).
//
// Kinds: static texts and pictures are QLabel; buttons, check boxes and radio buttons
// QAbstractButton; edits QLineEdit (also QPlainTextEdit); lists QListWidget or QComboBox;
// progress bars QProgressBar; spin boxes QSpinBox; up-down controls CUpDownCtrl. Subclasses (the library's custom controls)
// count as their base kind.
#pragma once

#include <QPointer>
#include <QWidget>

#include "corvella/CStr.h"
#include "corvella/Resources.h"
#include "WinDefs.h"

class CDlgItem {
 public:
  explicit CDlgItem(QWidget* control = nullptr) : m_control(control) {}

  QWidget* Widget() const { return m_control.data(); }
  bool Exists() const { return !m_control.isNull(); }
  int GetID() const;

  // Text (UTF-8): see WindowText.h for what each kind shows. A control that holds a secret
  // (CSecretTextControl) is read and written through that interface, without a plain copy.
  void SetText(const char* text);
  CStr GetText() const;
  // Decimal number text: the text is read as a signed number; *ok (when given) says whether it
  // was one.
  void SetInt(int value);
  int GetInt(BOOL* ok = nullptr) const;

  // Check boxes and radio buttons: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE (the
  // latter makes a check box tri-state).
  void SetCheck(int state);
  int GetCheck() const;

  void Enable(BOOL enable);
  BOOL IsEnabled() const;
  // Shows or hides the control itself; IsVisible says whether it shows once its window does.
  void Show(BOOL show);
  BOOL IsVisible() const;
  void SetFocus();

  // Pictures (labels) and buttons: shows the icon or bitmap at its own size; null clears it.
  // The handle stays the caller's; the control keeps its own copy of the pixels.
  void SetIcon(HICON icon);
  void SetBitmap(HBITMAP bitmap);

  // Edits: 0 shows the text plainly, any other character masks each letter with it.
  void SetPasswordChar(int character);
  int GetPasswordChar() const;

  // Progress bars, spin boxes and up-down controls. A position outside the range is clamped to
  // it.
  void SetRange(int lower, int upper);
  void GetRange(int* lower, int* upper) const;
  void SetPos(int position);
  int GetPos() const;
  // Progress bars: the step (dynamic property "step", 10 until set) and one step, wrapping as
  // NextProgressPosition says. StepIt returns the position before.
  void SetStep(int step);
  int GetStep() const;
  int StepIt();

  // Lists (QListWidget, QComboBox): rows by index from 0; -1 for none.
  int AddString(const char* text);
  void ResetContent();
  int GetCount() const;
  CStr GetItemText(int index) const;
  void SetCurSel(int index);
  int GetCurSel() const;

 private:
  QPointer<QWidget> m_control;
};

// The property in which a progress bar keeps its step; custom bars read the same property.
inline constexpr char kProgressStepProperty[] = "step";
inline constexpr int kDefaultProgressStep = 10;
// The step progress bar keeps in kProgressStepProperty; kDefaultProgressStep until one is set.
int ProgressStepOf(const QWidget* bar);
// Where one step from position leads within lower..upper: past the upper end back to the lower
// end, below the lower end (a negative step) round to the upper end. One rule for every bar.
int NextProgressPosition(int position, int step, int lower, int upper);
// The property in which an edit keeps its password character.
inline constexpr char kPasswordCharProperty[] = "passwordChar";
