// What both About boxes share: their strings and what their web and diagnostics buttons do.
#pragma once

// The maker's name, the name in the caption when the context has no title.
inline constexpr int kStringMakerName = 2;
inline constexpr int kStringOk = 9001;
// "About %s".
inline constexpr int kStringAboutCaption = 9011;
inline constexpr int kStringDiagnostics = 9025;

// Does what button id of an About box does: the web button (webButton) hands address to the
// browser, the diagnostics button (diagnosticsButton) opens the diagnostics dialog. False for
// any other button, which the box handles itself.
bool RunAboutButton(int id, int webButton, int diagnosticsButton, const char* address);
