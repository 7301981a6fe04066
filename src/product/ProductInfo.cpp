#include "corvella/ProductInfo.h"

#include "ProductIdFile.h"
#include "ProductLookup.h"
#include "corvella/Formatting.h"
#include "corvella/Resources.h"
#include "corvella/SystemInfo.h"
#include "foundation/ExportGuard.h"

#ifndef CORVELLA_WEB_HOST
#error "CORVELLA_WEB_HOST (the vendor's web site host) must be defined by the build"
#endif

namespace {

constexpr const char* kMakerName = "Corvella";

// One row of the product table. Every field is spelled out, defaults included, so a row reads
// as the record it produces.
struct ProductRow {
  const char* id;
  const char* version;
  std::uint8_t major;
  std::uint8_t minor;
  std::uint8_t revision;
  const char* years;
  const char* registryKey;
  int titleString;    // string table number of the title, or 0 for the literal title
  const char* title;  // literal title when titleString is 0
  const char* folder;
  const char* webSite;  // null: the vendor's web site
  std::uint32_t diagnostics;
};

// Looked up in this order; the first row whose ID matches wins.
constexpr ProductRow kProducts[] = {
    {"TEST", "1.0", 1, 0, 0, "", "Software/Corvella/Test/1", 0, "Corvella Test", "Corvella Test/", nullptr, 1},
    {"BSU6", "6.0", 6, 0, 0, "1996-2003", "Software/Corvella/BastionSuite/6", 3, nullptr,
     "Corvella Bastion Suite 6/", nullptr, 1},
    {"COFR6", "6.0", 6, 0, 0, "1996-2003", "Software/Corvella/Coffer/6", 8, nullptr, "Corvella Coffer 6/", nullptr,
     1},
    {"KKP6", "6.0", 6, 0, 0, "1996-2003", "Software/Corvella/KeyKeeper/6", 14, nullptr, "Corvella Key Keeper 6/",
     nullptr, 1},
    {"DCK2", "2.0", 2, 0, 0, "2001-2003", "Software/Corvella/DiskCloak/2", 4, nullptr, "Corvella Disk Cloak 2/",
     nullptr, 1},
    {"PAL", "2.01", 2, 0, 1, "1996-2002", "Software/Corvella/PackAndLock/2", 10, nullptr, "Pack And Lock/", nullptr,
     1},
    {"PALSERVER", "2.01", 1, 0, 0, "1996-2002", "Software/Corvella/PackAndLockServerEdition/2", 10, nullptr,
     "Pack And Lock/", nullptr, 1},
    {"TRE6", "6.1", 6, 1, 0, "1996-2003", "Software/Corvella/TrailEraser/6", 6, nullptr,
     "Corvella Internet Trail Eraser 6/", nullptr, 1},
    {"NIC5", "5.0", 5, 0, 5, "1996-2003", "Software/Corvella/NetIncognito/5", 11, nullptr,
     "Corvella Net Incognito 5/", nullptr, 1},
    {"NIC6", "6.0", 6, 0, 0, "1996-2003", "Software/Corvella/NetIncognito/6", 11, nullptr,
     "Corvella Net Incognito 6/", nullptr, 1},
    {"DGD", "", 1, 0, 0, "", "Software/Corvella/DialGuard/1", 13, nullptr, "Corvella DialGuard/", nullptr, 1},
    {"CAMV5", "", 1, 0, 0, "", "Software/Corvella/CamVeil/5", 0, "Corvella Cam Veil", "Corvella Cam Veil/", nullptr,
     1},
    {"TSW", "6.1", 1, 0, 0, "1996-2003", "Software/TrailSweeper", 0, "TrailSweeper", "TrailSweeper/", "", 0},
};

void WriteDefaults(_PRODUCTINFO& info) {
  info.strProductID = "";
  info.strVersion = "";
  info.nMajor = 1;
  info.nMinor = 0;
  info.nRevision = 0;
  info.strYears = "";
  info.strRegistryKey = "Software/Corvella/Shared";
  info.strTitle = "Corvella SDK";
  info.strWebSite = CORVELLA_WEB_HOST;
  info.strFolder = "Corvella/";
  info.dwDiagnostics = 1;
}

void WriteRow(const ProductRow& row, const char* productId, _PRODUCTINFO& info) {
  info.strProductID = productId;
  info.strVersion = row.version;
  info.nMajor = row.major;
  info.nMinor = row.minor;
  info.nRevision = row.revision;
  info.strYears = row.years;
  info.strRegistryKey = row.registryKey;
  // Loaded now rather than once, so the title follows the thread's language of this call.
  info.strTitle = row.titleString != 0 ? Corvella_LoadString(row.titleString) : CStr(row.title);
  if (row.webSite != nullptr) info.strWebSite = row.webSite;
  info.strFolder = row.folder;
  info.dwDiagnostics = row.diagnostics;
}

}  // namespace

unsigned int Corvella_GetProductInfo(const char* productId, _PRODUCTINFO* info) {
  return CallGuardedStatus([&]() -> unsigned int {
    if (info == nullptr) return RESULT_MISSING_ARGUMENT;
    // The ID may be the record's own product ID field, which the defaults overwrite.
    const CStr id(productId != nullptr ? productId : "");
    WriteDefaults(*info);
    for (const ProductRow& row : kProducts) {
      if (Compare(id, row.id) == 0) {
        WriteRow(row, id, *info);
        return RESULT_OK;
      }
    }
    return RESULT_NOT_FOUND;
  });
}

CStr Corvella_GetProductID(const char* productId) {
  return CallGuarded(CStr(""), [&] { return EffectiveProductID(productId, GetModuleDir()); });
}

CStr Corvella_GetProductVersion(const char* productId) {
  return CallGuarded(CStr(""), [&] {
    return ProductFieldOr(Corvella_GetProductID(productId), &_PRODUCTINFO::strVersion, "");
  });
}

CStr Corvella_GetProductAppTitle(const char* productId) {
  return CallGuarded(CStr(""), [&] { return ProductFieldOr(productId, &_PRODUCTINFO::strTitle, kMakerName); });
}

CStr Corvella_GetProductAppTitleMajorVersion(const char* productId) {
  return CallGuarded(CStr(""), [&] {
    _PRODUCTINFO info;
    if (Corvella_GetProductInfo(productId, &info) != RESULT_OK) return CStr(kMakerName);
    return info.strTitle + " " + LongToString(info.nMajor);
  });
}
