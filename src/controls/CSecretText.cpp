/*
 * Edits UTF-8 text by character positions: callers speak in characters, and ByteOffset translates
 * to bytes by scanning from the start of the text. SetText, Insert and Remove go through Replace,
 * which alone changes the text and m_nLength together; the caller then sets caret and anchor,
 * since the old positions may lie past the new end. The two deletion methods choose a range and
 * pass it to Remove.
 */
#include "CSecretText.h"

#include <cstring>
#include <utility>

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Characters of bytes of UTF-8: every byte that does not continue a sequence starts one.
int CountCharacters(const char* text, int bytes) {
  int count = 0;
  for (int i = 0; i < bytes; ++i)
    if (!IsContinuation(static_cast<unsigned char>(text[i]))) ++count;
  return count;
}

// Bytes of the first characters of text, at most bytes long.
int BytesOfCharacters(const char* text, int bytes, int characters) {
  // Steps over a character's continuation bytes along with it, so that a cut does not split a
  // sequence: for the bytes 61 C3 A9, one character gives 1 and two give 3.
  int offset = 0;
  while (offset < bytes && characters > 0) {
    ++offset;
    while (offset < bytes && IsContinuation(static_cast<unsigned char>(text[offset]))) ++offset;
    --characters;
  }
  return offset;
}

int Clamp(int value, int lower, int upper) { return value < lower ? lower : value > upper ? upper : value; }

}  // namespace

char32_t CSecretText::CharAt(int index) const {
  constexpr char32_t kReplacement = 0xFFFD;
  if (index < 0 || index >= m_nLength) return kReplacement;
  const auto* text = reinterpret_cast<const unsigned char*>(static_cast<const char*>(m_strText));
  const int offset = ByteOffset(index);
  const unsigned char lead = text[offset];
  int continuations = 0;
  char32_t value = 0;
  if (lead < 0x80) return lead;
  if ((lead & 0xE0) == 0xC0) {
    continuations = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    continuations = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    continuations = 3;
    value = lead & 0x07;
  } else {
    return kReplacement;
  }
  // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and ends as 0x20AC.
  // A sequence cut short gives the replacement character.
  for (int i = 1; i <= continuations; ++i) {
    if (offset + i >= m_strText.GetLength() || !IsContinuation(text[offset + i])) return kReplacement;
    value = (value << 6) | (text[offset + i] & 0x3F);
  }
  return value <= 0x10FFFF ? value : kReplacement;
}

// A text already longer than the new limit stays as it is; Insert then finds a negative room and
// treats it as none.
void CSecretText::SetMaxLength(int characters) { m_nMaxLength = characters < 0 ? 0 : characters; }

bool CSecretText::SetText(const char* text) {
  const int bytes = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
  const bool changed = Replace(0, m_nLength, text, BytesOfCharacters(text, bytes, m_nMaxLength));
  m_nCursor = m_nAnchor = m_nLength;
  return changed;
}

bool CSecretText::Insert(const char* text, int bytes) {
  if (text == nullptr || bytes <= 0) return false;
  const int from = SelectionStart();
  const int to = SelectionEnd();
  // The selected characters count as free since they are about to go: with a limit of 10, length 9
  // and 3 selected, 4 fit.
  const int room = m_nMaxLength - (m_nLength - (to - from));
  const int kept = BytesOfCharacters(text, bytes, room < 0 ? 0 : room);
  // With a selection and nothing kept, the call goes on and just deletes the selection.
  if (kept == 0 && from == to) return false;
  if (!Replace(from, to, text, kept)) return false;
  m_nCursor = m_nAnchor = from + CountCharacters(text, kept);
  return true;
}

bool CSecretText::Remove(int from, int to) {
  from = Clamp(from, 0, m_nLength);
  to = Clamp(to, 0, m_nLength);
  if (from > to) std::swap(from, to);
  if (from == to || !Replace(from, to, nullptr, 0)) return false;
  m_nCursor = m_nAnchor = from;
  return true;
}

bool CSecretText::DeleteBackward() {
  if (HasSelection()) return Remove(SelectionStart(), SelectionEnd());
  return m_nCursor > 0 && Remove(m_nCursor - 1, m_nCursor);
}

bool CSecretText::DeleteForward() {
  if (HasSelection()) return Remove(SelectionStart(), SelectionEnd());
  return m_nCursor < m_nLength && Remove(m_nCursor, m_nCursor + 1);
}

void CSecretText::MoveCursor(int position, bool extend) {
  m_nCursor = Clamp(position, 0, m_nLength);
  if (!extend) m_nAnchor = m_nCursor;
}

void CSecretText::SelectAll() { SetSelection(0, m_nLength); }

void CSecretText::SetSelection(int anchor, int cursor) {
  m_nAnchor = Clamp(anchor, 0, m_nLength);
  m_nCursor = Clamp(cursor, 0, m_nLength);
}

int CSecretText::ByteOffset(int index) const {
  return BytesOfCharacters(m_strText, m_strText.GetLength(), index);
}

// The next text is built whole in a buffer of its own; the move then releases (and so wipes)
// the former one.
bool CSecretText::Replace(int from, int to, const char* text, int bytes) {
  // from and to must already be in order and within the text; the public methods see to that.
  const int start = ByteOffset(from);
  const int end = ByteOffset(to);
  const int oldBytes = m_strText.GetLength();
  const int newBytes = oldBytes - (end - start) + bytes;
  if (end == start && bytes == 0) return false;
  CStr next;
  if (newBytes == 0) {
    next = "";
  } else {
    char* buffer = next.GetBuffer(newBytes);
    // A failure here leaves the text and its length as they were.
    if (buffer == nullptr) return false;
    const char* old = m_strText;
    std::memcpy(buffer, old, static_cast<std::size_t>(start));
    if (bytes > 0) std::memcpy(buffer + start, text, static_cast<std::size_t>(bytes));
    std::memcpy(buffer + start + bytes, old + end, static_cast<std::size_t>(oldBytes - end));
    buffer[newBytes] = '\0';
    next.ReleaseBuffer();
  }
  if (static_cast<const char*>(next) == nullptr) return false;
  m_strText = std::move(next);
  // text is read once more after the former buffer is gone, so it must not point into m_strText.
  m_nLength = m_nLength - (to - from) + CountCharacters(text, bytes);
  return true;
}
