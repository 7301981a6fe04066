// The demo's help. The demo links the library's modules, so the library's folder, where help
// files are looked up first, is the demo's own (in the build tree the help files lie there;
// installed, they lie in the demo's data folder, DATADIR/corvella-demo/help, where the library
// looks next). The help viewer, though, lies beside the shared library.
#pragma once

// Names the help viewer that belongs to this demo, found relative to the demo's own folder (the
// installed viewer for the installed demo, the built one in the build tree), as this process's
// help viewer setting, unless the environment or the settings already name a viewer. Does
// nothing when it is not there (help then finds one on PATH, or reports that it could not open).
void UseDemoHelpViewer();
