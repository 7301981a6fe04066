/*
 * Gives the full path, folder and file name of the running program and of this library itself. The
 * folder and file forms are cut from the matching path function, which has already turned the path
 * to forward slashes, so the three answers agree with each other.
 */
#include "SystemInfoInternal.h"
#include "corvella/FileUtils.h"
#include "corvella/SystemInfo.h"
#include "foundation/ExportGuard.h"
#include "platform/AutostartEntry.h"
#include "platform/ProgramLocation.h"

using namespace corvella_sysinfo;

CStr GetExePath() {
  return CallGuarded(EmptyText(), [] { return ToForwardSlashes(RunningExecutablePath().c_str()); });
}

CStr GetExeDir() {
  return CallGuarded(EmptyText(), [] { return GetFileObjectDirComponent(GetExePath()); });
}

CStr GetExeFile() {
  return CallGuarded(EmptyText(), [] { return GetFileObjectFileComponent(GetExePath()); });
}

CStr GetModulePath() {
  return CallGuarded(EmptyText(), [] { return ToForwardSlashes(OwnLibraryPath().c_str()); });
}

CStr GetModuleDir() {
  return CallGuarded(EmptyText(), [] { return GetFileObjectDirComponent(GetModulePath()); });
}

CStr GetModuleFile() {
  return CallGuarded(EmptyText(), [] { return GetFileObjectFileComponent(GetModulePath()); });
}
