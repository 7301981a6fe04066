// The registry operations of CVariant, apart from the variant's core so that the stream code
// does not depend on the registry.
#include <climits>
#include <cstdint>
#include <vector>

#include "corvella/CVariant.h"
#include "foundation/RegistryInternal.h"
#include "foundation/ExportGuard.h"

unsigned int CVariant::ReadFromRegistry(HKEY root, const char* path, const char* name) {
  return CallGuarded(1u, [&]() -> unsigned int {
    std::uint32_t type = 0;
    std::vector<unsigned char> data;
    if (!RegistryReadValue(root, path, name, &type, &data)) return 1;
    // Built aside, so that a failure leaves this variant as it was.
    CVariant loaded;
    if (type == REG_SZ) {
      data.push_back(0);
      loaded.SetString(reinterpret_cast<const char*>(data.data()));
      if (loaded.GetType() != CVT_STRING) return 1;
    } else if (type == REG_DWORD) {
      if (data.size() != 4) return 1;
      loaded.SetLong(static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
                     static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24);
    } else {
      if (data.size() > INT_MAX) return 1;
      loaded.SetBinary(data.data(), static_cast<int>(data.size()));
      if (loaded.GetType() != CVT_BINARY || loaded.GetLength() != data.size()) return 1;
    }
    loaded.SetTag(m_nTag);
    Swap(loaded);
    return 0;
  });
}

unsigned int CVariant::WriteToRegistry(HKEY root, const char* path, const char* name) const {
  return CallGuarded(1u, [&]() -> unsigned int {
    switch (m_nType) {
      case CVT_STRING:
        return RegistrySetString(root, path, name, GetString());
      case CVT_LONG:
      case CVT_LONG2:
        return RegistrySetDWORD(root, path, name, GetLong());
      // No registry type gives these back as they are.
      case CVT_EMPTY:
      case CVT_CONTAINER:
      case CVT_BYTE:
      case CVT_WORD:
      case CVT_QWORD:
      case CVT_REFERENCE:
      case CVT_FILEOBJECT:
        return 1;
      default:
        return RegistrySetBinary(root, path, name, GetData(), GetLength());
    }
  });
}
