// The product table: what the library knows about each product of the family.
//
// The table is built into the library. Product IDs match exactly, byte for byte and
// case-sensitively; a null ID counts as the empty text, which names no product. Only
// Corvella_GetProductID and Corvella_GetProductVersion consult the "productid" file in the
// library's own folder, whose text (in upper case) replaces any ID they are given.
#pragma once

#include <cstdint>

#include "corvella/CStr.h"
#include "corvella/CorvellaExport.h"

// One product's information. The caller owns the record; the library only assigns to it.
struct _PRODUCTINFO {
  // The ID that was looked up; empty when the product is not in the table.
  CStr strProductID;
  // Version text shown to the user ("6.0"); may be empty.
  CStr strVersion;
  std::uint8_t nMajor = 0;
  std::uint8_t nMinor = 0;
  std::uint8_t nRevision = 0;
  // Years of publication for the About box ("1996-2003"); may be empty.
  CStr strYears;
  // The product's settings key below the root, with '/' and no trailing separator.
  CStr strRegistryKey;
  // The application title, in the calling thread's language where the table has translations.
  CStr strTitle;
  // The vendor's web site host without scheme; empty for a product that shows none.
  CStr strWebSite;
  // The product's folder name, relative and ending in '/'.
  CStr strFolder;
  // 1 when the product's About box offers the diagnostics, else 0.
  std::uint32_t dwDiagnostics = 0;
};

// Fills info for productId. 0 when the product is in the table; 50 when it is not (info then
// holds the defaults: version 1.0.0, key "Software/Corvella/Shared", title "Corvella SDK",
// folder "Corvella/", the vendor's web site, diagnostics 1); 30 when info is null (nothing is
// written).
CORVELLA_API unsigned int Corvella_GetProductInfo(const char* productId, _PRODUCTINFO* info);
// The effective product ID: the text of the "productid" file in the library's folder, raised
// to upper case and otherwise unchanged, when that file exists and is not empty; else a copy of
// productId (the empty text for null).
CORVELLA_API CStr Corvella_GetProductID(const char* productId);
// The version text of the effective product ID; the empty text for a product not in the table.
CORVELLA_API CStr Corvella_GetProductVersion(const char* productId);
// The title of productId in the calling thread's language; "Corvella" for a product not in the
// table.
CORVELLA_API CStr Corvella_GetProductAppTitle(const char* productId);
// The title, a space and the major version ("Corvella Bastion Suite 6"); "Corvella" for a
// product not in the table.
CORVELLA_API CStr Corvella_GetProductAppTitleMajorVersion(const char* productId);
