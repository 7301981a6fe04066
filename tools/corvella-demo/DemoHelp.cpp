#include "DemoHelp.h"

#include <cstdlib>

#include "HandOffProgram.h"
#include "platform/DetachedProcess.h"

#if !defined(CORVELLA_BUILT_HELP_VIEWER) || !defined(CORVELLA_INSTALLED_HELP_VIEWER)
#error "CORVELLA_BUILT_HELP_VIEWER and CORVELLA_INSTALLED_HELP_VIEWER must be defined by the build"
#endif

void UseDemoHelpViewer() {
  // A viewer the desktop or the user chose stays the one that opens.
  if (!ConfiguredProgram(kHelpViewerSetting).IsEmpty()) return;
  for (const char* viewer : {CORVELLA_BUILT_HELP_VIEWER, CORVELLA_INSTALLED_HELP_VIEWER}) {
    if (!FindExecutable(viewer).empty()) {
      setenv(kHelpViewerSetting.variable, viewer, 1);
      return;
    }
  }
}
