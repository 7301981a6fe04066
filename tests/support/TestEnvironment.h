// The private environment every test process runs in.
#pragma once

#include <string>

// Folder of this test process's private HOME (created by the test main).
const std::string& TestHome();
// Folder where tests write screenshots: CORVELLA_SCREENSHOT_DIR, else the build's screenshots
// folder (else one under the test home).
std::string ScreenshotDir();
