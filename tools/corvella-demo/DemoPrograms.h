// The demo's helper programs (its help viewer, its mail opener) are found relative to the demo's
// own folder, so that a build tree's demo starts that tree's helpers and an installed demo the
// installed ones, wherever the tree was installed or moved to.
#pragma once

#include <initializer_list>

struct HandOffSetting;

// Names the first of paths (each relative to the folder of the running program) that is an
// executable file as this process's setting, unless the environment or the settings already
// name a program: a desktop's or user's choice stays the one that runs. Does nothing when none
// of them is there.
void UseProgramBesideDemo(const HandOffSetting& setting, std::initializer_list<const char*> paths);
