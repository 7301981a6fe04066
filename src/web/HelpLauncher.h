// Finding a product's help file and starting the help viewer on one of its topics.
//
// Help files lie in the library's own folder, or, installed as a program's data, in the help
// folder of the running program (ProgramHelpFolder); they are named after a base name (the product
// ID, or "channel" and the product ID for the partner file that may hold the support topic), a
// language code and ".chm": BSU6DE.chm, BSU6en.chm. The viewer is the help viewer setting of
// HandOffProgram.h; it receives one argument, the help file followed by the page to show:
// "FILE.chm", "FILE.chm::/topic.htm" or "FILE.chm::/partner.chm::/topic.htm".
#pragma once

#include <cstdint>

#include "corvella/CStr.h"
#include "corvella/WindowHandle.h"

class CProductContext;

// The help key whose topic may come from the partner file (compared without regard to case).
inline constexpr const char* kSupportHelpKey = "IDH_SUPPORT";
// Base name of the partner file before the product ID.
inline constexpr const char* kPartnerPrefix = "channel";
// String of the error shown when a product has no help file in any language.
inline constexpr int kHelpFileErrorString = 9401;

// The path of the help file of baseName in folder: the file for the language's code (upper
// case: "DE"), else the first of the codes "en", "de", "fr", "es", "it", "nl" (lower case) that
// exists. A file name matches without regard to letter case, as help files are named either
// way; an exact match wins. Empty when folder is not a folder, baseName is empty, or no file
// exists.
CStr FindHelpFile(const char* folder, const char* baseName, std::uint16_t language);

// The data folder of the running program's help, "<prefix>/share/<program>/help/" for
// "<prefix>/bin/<program>" (DATADIR seen from BINDIR); where a product installs its help files
// when they are not beside the library. Empty when the program's path is not known.
CStr ProgramHelpFolder();

// The help language of a product: its stored language when it has a settings store, else the
// calling thread's language.
std::uint16_t HelpLanguage(const CProductContext& product);

// What a help request opens.
struct HelpFiles {
  CStr helpFile;     // the product's help file; empty when it has none in any language
  CStr partnerFile;  // file name of the partner help file; empty when there is none
};

// The help files in folder for the product and help key: the product's own file, and, when the
// key is the support key in any letter case, the partner file "channel" + productId.
HelpFiles LocateHelpFiles(const char* folder, const char* productId, const char* helpKey, std::uint16_t language);

// The viewer's argument: helpFile, then "::/" + partnerFile when both partnerFile and topic are
// given, then "::/" + topic + ".htm" when topic is given.
CStr ComposeHelpArgument(const char* helpFile, const char* partnerFile, const char* topic);

// Starts the help viewer on ComposeHelpArgument(helpFile, partnerFile, topic) and returns at
// once. The viewer is a window of its own; window is not its owner. False when no viewer was
// found or it could not be started.
bool LaunchHelp(HWND window, const char* helpFile, const char* partnerFile, const char* topic);
