/*
 * Opens product help in three steps: find the .chm file, build the viewer's single argument from
 * it, start the viewer. Corvella_Help drives them, searching the library's folder first and the
 * running program's help folder only when the first has no help file. An empty text stands for
 * "not found" between the steps, and a missing file ends in the same error dialog as a viewer that
 * does not start.
 */
#include "HelpLauncher.h"

#include <filesystem>
#include <string>
#include <vector>

#include "HandOffProgram.h"
#include "corvella/CConfig.h"
#include "corvella/CProductContext.h"
#include "corvella/CStrList.h"
#include "corvella/CUIContext.h"
#include "corvella/FileUtils.h"
#include "corvella/FileWalk.h"
#include "corvella/Help.h"
#include "corvella/Language.h"
#include "corvella/Resources.h"
#include "corvella/StandardDialogs.h"
#include "corvella/SystemInfo.h"
#include "foundation/ExportGuard.h"

#if !defined(CORVELLA_BIN_TO_DATA)
#error "CORVELLA_BIN_TO_DATA must be defined by the build"
#endif

namespace {

constexpr const char* kViewerName = "corvella-help";
constexpr const char* kFallbackCodes[] = {"en", "de", "fr", "es", "it", "nl"};

// Help files come named in either case (BSU6DE.chm, BSU6de.chm), and the file system here tells
// the two apart; the exact name is tried first so that it wins over a differently cased twin.
class CHelpFolder {
 public:
  explicit CHelpFolder(const char* folder) : m_folder(AddTrailingSlash(folder)) {}

  // The folder is listed at the first inexact lookup and the list is then reused, so the up to
  // seven names FindHelpFile tries cost one listing at most.
  CStr Find(const CStr& name) {
    const CStr exact = m_folder + name;
    if (IsFile(exact) != 0) return exact;
    if (!m_listed) {
      EnumerateFiles(m_folder, &m_files);
      m_listed = true;
    }
    for (int i = 0; i < m_files.GetCount(); ++i) {
      const CStr path = m_files.GetAt(i);
      if (CompareNoCase(GetFileObjectFileComponent(path), name) == 0) return path;
    }
    return CStr("");
  }

 private:
  CStr m_folder;
  CStrList m_files;
  bool m_listed = false;
};

}  // namespace

CStr FindHelpFile(const char* folder, const char* baseName, std::uint16_t language) {
  if (IsDirectory(folder) == 0) return CStr("");
  // An empty base name would otherwise match files named by a language code alone, such as
  // "en.chm".
  if (baseName == nullptr || *baseName == '\0') return CStr("");
  CHelpFolder files(folder);
  CStr found = files.Find(CStr(baseName) + LanguageCode(language) + ".chm");
  // For the code "PT" with only BSU6fr.chm present, BSU6PT, BSU6en and BSU6de miss and BSU6fr.chm
  // is returned.
  for (const char* code : kFallbackCodes) {
    if (!found.IsEmpty()) break;
    found = files.Find(CStr(baseName) + code + ".chm");
  }
  return found;
}

CStr ProgramHelpFolder() {
  const CStr folder = GetExeDir();
  if (folder.IsEmpty()) return CStr("");
  // No separator is added after GetExeDir, so its result must end in a slash. "/opt/x/bin/" with
  // "../share" and the program "app" becomes "/opt/x/share/app/help/"; the normalizing works on
  // the text alone and does not resolve symbolic links.
  const CStr joined = folder + CORVELLA_BIN_TO_DATA + "/" + GetExeFile() + "/help/";
  // The viewer is handed a plain path: "<prefix>/share/...", not "<prefix>/bin/../share/...".
  return CStr(std::filesystem::path(static_cast<const char*>(joined)).lexically_normal().c_str());
}

std::uint16_t HelpLanguage(const CProductContext& product) {
  return product.m_pConfig != nullptr ? product.m_pConfig->GetLanguage() : GetCurrentLanguage();
}

HelpFiles LocateHelpFiles(const char* folder, const char* productId, const char* helpKey, std::uint16_t language) {
  HelpFiles files;
  files.helpFile = FindHelpFile(folder, productId, language);
  files.partnerFile = "";
  if (CompareNoCase(helpKey, kSupportHelpKey) == 0) {
    const CStr partner = FindHelpFile(folder, CStr(kPartnerPrefix) + productId, language);
    // ComposeHelpArgument puts this after "::/", so the folder part is dropped here.
    if (!partner.IsEmpty()) files.partnerFile = GetFileObjectFileComponent(partner);
  }
  return files;
}

CStr ComposeHelpArgument(const char* helpFile, const char* partnerFile, const char* topic) {
  const bool hasTopic = topic != nullptr && *topic != '\0';
  CStr argument(helpFile != nullptr ? helpFile : "");
  // Without a topic the partner file is left out too. BSU6DE.chm, channelBSU6DE.chm and
  // IDH_SUPPORT give "BSU6DE.chm::/channelBSU6DE.chm::/IDH_SUPPORT.htm".
  if (hasTopic && partnerFile != nullptr && *partnerFile != '\0') argument = argument + "::/" + partnerFile;
  if (hasTopic) argument = argument + "::/" + topic + ".htm";
  return argument;
}

bool LaunchHelp(HWND window, const char* helpFile, const char* partnerFile, const char* topic) {
  const CStr libraryFolder = GetModuleDir();
  std::vector<std::string> defaults;
  // Comes before the bare name so that the viewer beside the library wins over one on PATH.
  if (!libraryFolder.IsEmpty()) defaults.push_back(std::string(libraryFolder) + kViewerName);
  defaults.push_back(kViewerName);
  return HandOff(FindHandOffProgram(kHelpViewerSetting, defaults), ComposeHelpArgument(helpFile, partnerFile, topic));
}

void Corvella_Help(CUIContext* context, const char* helpKey, CProductContext* product) {
  CallGuardedVoid([&] {
    if (product == nullptr) return;
    CUIContext ui = context != nullptr ? *context : CUIContext();
    const std::uint16_t language = HelpLanguage(*product);
    HelpFiles files = LocateHelpFiles(GetModuleDir(), product->m_strProductID, helpKey, language);
    // The second search replaces both fields, so a partner file from the first folder is never
    // combined with a help file from the other.
    if (files.helpFile.IsEmpty())
      files = LocateHelpFiles(ProgramHelpFolder(), product->m_strProductID, helpKey, language);
    // A viewer that cannot be started shows no help either, so the user hears of it the same
    // way rather than seeing F1 do nothing.
    if (files.helpFile.IsEmpty() || !LaunchHelp(ui.m_hOwner, files.helpFile, files.partnerFile, helpKey))
      Corvella_ErrorDlg(&ui, Corvella_LoadString(kHelpFileErrorString), 0);
  });
}
