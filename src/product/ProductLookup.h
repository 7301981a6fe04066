// Reading one field of the product table, for the functions built on it.
#pragma once

#include "corvella/ProductInfo.h"
#include "corvella/Status.h"

// The field of productId's record, or missing when the product is not in the table.
inline CStr ProductFieldOr(const char* productId, CStr _PRODUCTINFO::*field, const char* missing) {
  _PRODUCTINFO info;
  if (Corvella_GetProductInfo(productId, &info) != RESULT_OK) return CStr(missing);
  return info.*field;
}
