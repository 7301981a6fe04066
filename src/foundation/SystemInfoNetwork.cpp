#include "SystemInfoInternal.h"
#include "corvella/SystemInfo.h"
#include "foundation/ExportGuard.h"
#include "platform/HostAddresses.h"

using namespace corvella_sysinfo;

// The addresses come from the interfaces themselves: the host name resolves to 127.0.1.1 on
// many systems, which the address classes would take for a public address.
CStr GetIPAddressLAN() {
  return CallGuarded(EmptyText(), [] { return CStr(ChooseHostAddress(InterfaceAddresses()).c_str()); });
}

CStr GetIPAddressWAN() { return GetIPAddressLAN(); }
