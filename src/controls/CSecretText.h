// CSecretText: the text of a secret field with its caret and selection. The text lives in a
// CStr (UTF-8 in secure memory) and every change builds the next text in a new CStr, so each
// former text is wiped when it is released and no plain copy exists anywhere.
//
// Positions count characters (Unicode code points), from 0 to Length(). The selection runs
// between the anchor and the caret; it is empty when both are equal. Every editing operation
// returns whether the text changed.
#pragma once

#include "corvella/CStr.h"

class CSecretText {
 public:
  // The longest text, in characters, as a one-line edit allows.
  static constexpr int kDefaultMaxLength = 32767;

  CSecretText() = default;
  CSecretText(const CSecretText&) = delete;
  CSecretText& operator=(const CSecretText&) = delete;

  // The text as UTF-8; the empty text when there is none.
  const CStr& Text() const { return m_strText; }
  int Length() const { return m_nLength; }
  bool IsEmpty() const { return m_nLength == 0; }
  // The code point at index (0 <= index < Length()); U+FFFD for a malformed byte sequence.
  char32_t CharAt(int index) const;

  int GetCursor() const { return m_nCursor; }
  int GetAnchor() const { return m_nAnchor; }
  bool HasSelection() const { return m_nCursor != m_nAnchor; }
  int SelectionStart() const { return m_nCursor < m_nAnchor ? m_nCursor : m_nAnchor; }
  int SelectionEnd() const { return m_nCursor < m_nAnchor ? m_nAnchor : m_nCursor; }

  // Texts longer than this many characters are cut on entry (at least 0).
  void SetMaxLength(int characters);
  int GetMaxLength() const { return m_nMaxLength; }

  // Replaces the text with UTF-8 text (null: the empty text), cut to the longest length; the
  // caret goes to the end without selection.
  bool SetText(const char* text);
  // Inserts bytes of UTF-8 in place of the selection (or at the caret), as much of it as the
  // longest length leaves room for, and puts the caret after it.
  bool Insert(const char* text, int bytes);
  // Removes the characters from..to (in either order, clamped to the text) and puts the caret
  // where they were.
  bool Remove(int from, int to);
  // Backspace and Delete: the selection when there is one, else the character before or after
  // the caret.
  bool DeleteBackward();
  bool DeleteForward();

  // Moves the caret to position (clamped); extend keeps the anchor, so that the selection
  // grows or shrinks, otherwise the selection goes.
  void MoveCursor(int position, bool extend);
  void SelectAll();
  // Selects from anchor to cursor (both clamped).
  void SetSelection(int anchor, int cursor);

 private:
  int ByteOffset(int index) const;
  bool Replace(int from, int to, const char* text, int bytes);

  CStr m_strText{""};
  int m_nLength = 0;
  int m_nCursor = 0;
  int m_nAnchor = 0;
  int m_nMaxLength = kDefaultMaxLength;
};
