// The demo's help. The demo links the library's modules, so the library's folder, where help
// files are looked up, is the demo's own; the help viewer, though, lies beside the shared
// library.
#pragma once

// Names the help viewer of this build tree, else the installed one, as this process's help
// viewer setting, unless the environment or the settings already name a viewer. Does nothing
// when neither viewer is there (help then finds one on PATH, or reports that it could not open).
void UseDemoHelpViewer();
