// The context of the demo's dialogs and operations, as a product passes it: no title of its own
// (so each window shows its default title), the library's application icon, an owner.
#pragma once

#include "DemoContent.h"
#include "corvella/Corvella.h"

class StandardContext {
 public:
  explicit StandardContext(HWND owner) {
    m_context.m_hOwner = owner;
    m_context.m_hIcon = Corvella_LoadIcon(kApplicationIconId);
  }
  ~StandardContext() { Corvella_DestroyIcon(m_context.m_hIcon); }
  StandardContext(const StandardContext&) = delete;
  StandardContext& operator=(const StandardContext&) = delete;
  CUIContext* Get() { return &m_context; }

 private:
  CUIContext m_context;
};
