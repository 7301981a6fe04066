#include "corvella/ProductPaths.h"

#include "ProductLookup.h"
#include "corvella/ProductInfo.h"
#include "corvella/SystemInfo.h"
#include "foundation/ExportGuard.h"

namespace {

// The shared key is spelled as products of the family have always stored it; the settings
// store reads it as the same key as "Software/Corvella/Shared".
constexpr const char* kSharedConfigPath = "Software\\CORVELLA\\Shared\\";

}  // namespace

CStr Corvella_GetProductConfigPath(const char* productId) {
  return CallGuarded(CStr(""),
                     [&] { return ProductFieldOr(productId, &_PRODUCTINFO::strRegistryKey, kSharedConfigPath); });
}

CStr Corvella_GetProductWorkingDir(const char* productId) {
  return CallGuarded(CStr(""), [&] {
    // After a failed lookup the record holds the default folder, which is the answer then too.
    _PRODUCTINFO info;
    Corvella_GetProductInfo(productId, &info);
    return info.strFolder;
  });
}

CStr Corvella_GetProductUserApplicationDataDir(const char* productId) {
  return CallGuarded(CStr(""), [&] { return GetUserApplicationDataDir() + Corvella_GetProductWorkingDir(productId); });
}

CStr Corvella_GetProductTempDir(const char* productId) {
  return CallGuarded(CStr(""), [&] { return GetTempDir() + Corvella_GetProductWorkingDir(productId); });
}
