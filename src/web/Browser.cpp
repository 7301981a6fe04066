/*
 * Looks the opener up afresh on every call, then starts it detached.
 */
#include "Browser.h"

#include "HandOffProgram.h"

bool OpenURL(const char* address) { return HandOff(FindHandOffProgram(kUrlOpenerSetting, {"xdg-open"}), address); }
