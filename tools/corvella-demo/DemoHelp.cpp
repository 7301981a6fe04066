#include "DemoHelp.h"

#include "DemoPrograms.h"
#include "HandOffProgram.h"

#if !defined(CORVELLA_DEMO_INSTALLED_VIEWER)
#error "CORVELLA_DEMO_INSTALLED_VIEWER must be defined by the build"
#endif

void UseDemoHelpViewer() {
  // Installed, the viewer lies beside the library (LIBDIR seen from BINDIR); in the build tree,
  // a link beside the demo names the built viewer.
  UseProgramBesideDemo(kHelpViewerSetting, {CORVELLA_DEMO_INSTALLED_VIEWER, "corvella-help"});
}
