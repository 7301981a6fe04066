// CUIContext: how a product wants the library's dialogs to look and whom they belong to.
//
// A value: every dialog copies it and never keeps the caller's object after the call. A null
// CUIContext* is accepted wherever one is asked for and stands for a default-constructed one.
#pragma once

#include <cstdint>

#include "corvella/CStr.h"
#include "corvella/Resources.h"
#include "corvella/WindowHandle.h"

class CUIContext {
 public:
  // Title of the dialogs; when empty, a dialog shows its own default title or the maker name.
  CStr m_strCaption;
  // Owner of the modal dialogs and message boxes; null for none.
  HWND m_hOwner = nullptr;
  // Icon shown in the dialogs' icon control; null for none. It stays the caller's.
  HICON m_hIcon = nullptr;
  // Three words of the caller's own: copied with the context, never read by the library.
  std::uint32_t m_dwUser1 = 0;
  std::uint32_t m_dwUser2 = 0;
  std::uint32_t m_dwUser3 = 0;
};
