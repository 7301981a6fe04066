// CProductContext: which product calls, and where its settings are.
//
// The library reads both fields during a call and keeps neither afterwards.
#pragma once

#include "corvella/CStr.h"

class CConfig;

class CProductContext {
 public:
  // The caller's product ID, as in the product table.
  CStr m_strProductID;
  // The product's settings store, made on its configuration path; may be null. It stays the
  // caller's.
  CConfig* m_pConfig = nullptr;
};
