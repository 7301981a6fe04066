#include "HelpLauncher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "HandOffProgram.h"
#include "corvella/CConfig.h"
#include "corvella/CProductContext.h"
#include "corvella/CUIContext.h"
#include "corvella/Help.h"
#include "corvella/Registry.h"
#include "corvella/SystemInfo.h"
#include "foundation/FileTestFolder.h"
#include "support/CStrText.h"
#include "support/DialogDriver.h"
#include "support/ModalCloser.h"
#include "support/PrivateRegistry.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedLanguage.h"
#include "support/StandInProgram.h"
#include "support/TestEnvironment.h"

namespace {

// The tests that look for files use French and Spanish as languages without a file of their own,
// which forces the fallback.
constexpr std::uint16_t kEnglish = 0, kGerman = 1, kFrench = 2, kSpanish = 3;

class HelpLauncherTest : public FileTestFolder {
 protected:
  // A help folder holding the named files (their content does not matter for finding them).
  std::string HelpFolder(const std::vector<std::string>& names) {
    for (const std::string& name : names) Write("help/" + name, "");
    // Keeps the trailing slash, so that expected paths are simply folder + name.
    return Path("help/");
  }
};

TEST_F(HelpLauncherTest, FindsTheLanguagesFileElseTheFirstOneInTheFixedOrder) {
  // PALDE.chm and PALde.chm differ only in case, so this test needs a file system that tells them
  // apart.
  const std::string folder = HelpFolder({"BSU6en.chm", "KKP6en.chm", "KKP6de.chm", "DCK2nl.chm", "DCK2it.chm",
                                         "PALDE.chm", "PALde.chm", "channelBSU6EN.chm", "readme.txt"});
  struct Case {
    const char* baseName;
    std::uint16_t language;
    std::string expected;  // file name, or "" for none
  } cases[] = {
      {"BSU6", kGerman, "BSU6en.chm"},   // only English there
      {"BSU6", kEnglish, "BSU6en.chm"},  // "EN" matches the lower-case name
      {"KKP6", kGerman, "KKP6de.chm"},   // the language's own file, though named in lower case
      {"KKP6", kFrench, "KKP6en.chm"},
      {"DCK2", kSpanish, "DCK2it.chm"},  // "it" comes before "nl"
      {"PAL", kGerman, "PALDE.chm"},     // the exact name wins over its twin
      {"channelBSU6", kFrench, "channelBSU6EN.chm"},
      {"COFR6", kEnglish, ""},
      {"readme", kEnglish, ""},
      {"", kEnglish, ""},
      {nullptr, kEnglish, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baseName != nullptr ? c.baseName : "(null)");
    // Nothing found is an empty text, not the bare folder, hence the separate branch.
    EXPECT_EQ(Text(FindHelpFile(folder.c_str(), c.baseName, c.language)),
              c.expected.empty() ? "" : folder + c.expected);
  }
}

TEST_F(HelpLauncherTest, FindsNothingOutsideAnExistingFolder) {
  HelpFolder({"BSU6en.chm"});
  // A folder given without its slash still works: the search adds the separator itself.
  const std::string withoutSlash = Path("help");
  EXPECT_EQ(Text(FindHelpFile(withoutSlash.c_str(), "BSU6", kEnglish)), withoutSlash + "/BSU6en.chm");
  // A folder that does not exist, a file in place of a folder, and an empty name all give an empty
  // result instead of an error.
  for (const std::string& folder : {Path("missing/"), Path("help/BSU6en.chm"), std::string()}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(Text(FindHelpFile(folder.c_str(), "BSU6", kEnglish)), "");
  }
  EXPECT_EQ(Text(FindHelpFile(nullptr, "BSU6", kEnglish)), "");
}

TEST_F(HelpLauncherTest, TheSupportKeyInAnyCaseTakesThePartnerFile) {
  const std::string folder = HelpFolder({"BSU6en.chm", "channelBSU6de.chm", "KKP6en.chm"});
  struct Case {
    const char* productId;
    const char* helpKey;
    std::string helpFile;
    // A bare file name, while helpFile carries the folder; this is also the form in which the
    // viewer's argument takes the two.
    const char* partnerFile;
  } cases[] = {
      {"BSU6", "IDH_SUPPORT", folder + "BSU6en.chm", "channelBSU6de.chm"},
      {"BSU6", "idh_support", folder + "BSU6en.chm", "channelBSU6de.chm"},
      {"BSU6", "IDH_INDEX", folder + "BSU6en.chm", ""},
      {"BSU6", "", folder + "BSU6en.chm", ""},
      {"BSU6", nullptr, folder + "BSU6en.chm", ""},
      {"KKP6", "IDH_SUPPORT", folder + "KKP6en.chm", ""},  // no partner file: no error
      {"COFR6", "IDH_SUPPORT", "", ""},                    // no help file at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.productId) + " " + (c.helpKey != nullptr ? c.helpKey : "(null)"));
    // German for every row: the help file falls back to English, since only that one exists, while
    // the partner file is found in German. The two are looked up separately.
    const HelpFiles files = LocateHelpFiles(folder.c_str(), c.productId, c.helpKey, kGerman);
    EXPECT_EQ(Text(files.helpFile), c.helpFile);
    EXPECT_EQ(Text(files.partnerFile), c.partnerFile);
  }
}

TEST(HelpLanguage, IsTheProductsStoredLanguageElseTheThreads) {
  PrivateRegistry registry;
  // French on the thread and German in the registry differ, so each result tells where the
  // language came from.
  ScopedLanguage french(kFrench);
  const CConfig stored("Software/Corvella/BastionSuite/6");
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, "Software/Corvella/BastionSuite/6", "Language", "de"), 0u);
  // This key holds no language, so a product with such a configuration falls back to the thread
  // just like one without any.
  const CConfig nothingStored("Software/Corvella/Coffer/6");
  CProductContext product;
  product.m_strProductID = "BSU6";
  EXPECT_EQ(HelpLanguage(product), kFrench);
  // The cast is needed because the member is a pointer to non-const. Both configurations are const
  // objects, so the code under test may only read through it.
  product.m_pConfig = const_cast<CConfig*>(&stored);
  EXPECT_EQ(HelpLanguage(product), kGerman);
  product.m_pConfig = const_cast<CConfig*>(&nothingStored);
  EXPECT_EQ(HelpLanguage(product), kFrench);
}

// The argument the viewer gets, as composed and as it arrives at a stand-in viewer.
TEST_F(HelpLauncherTest, TheViewerReceivesTheComposedArgumentUnchanged) {
  // The space in the folder name would split the argument if it were not passed on whole. The test
  // does not write this file, since only the argument counts here.
  const std::string file = Path("Help Files/BSU6en.chm");
  struct Case {
    const char* partner;
    const char* topic;
    std::string expected;
  } cases[] = {
      {"", "IDH_INDEX", file + "::/IDH_INDEX.htm"},
      {"channelBSU6en.chm", "idh_support", file + "::/channelBSU6en.chm::/idh_support.htm"},
      {"channelBSU6en.chm", "", file},  // no topic: the partner is left out too
      {"", "", file},
      {nullptr, nullptr, file},
      {"", "it's \"quoted\" $(and) spaced", file + "::/it's \"quoted\" $(and) spaced.htm"},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Text(ComposeHelpArgument(file.c_str(), c.partner, c.topic)), c.expected);
    // Each row starts a viewer with its own name, so a record left by an earlier row cannot be
    // taken for this one's.
    StandInProgram viewer(m_root, "viewer-" + std::to_string(row++));
    ScopedEnvironment setting(kHelpViewerSetting.variable, viewer.Path());
    ASSERT_TRUE(LaunchHelp(nullptr, file.c_str(), c.partner, c.topic));
    const auto arguments = viewer.WaitForArguments();
    ASSERT_TRUE(arguments.has_value());
    // Exactly one argument: quotes, spaces and $(and) arrive as they are, with no shell expanding
    // or splitting them.
    EXPECT_EQ(*arguments, std::vector<std::string>{c.expected});
  }
}

// Without a setting the viewer is corvella-help beside the library, else on PATH; a desktop's
// setting (environment first, then the shared settings) replaces it, and a setting naming no
// program starts nothing rather than something else.
TEST_F(HelpLauncherTest, TheViewerIsASetting) {
  PrivateRegistry registry;
  // Clears the variable first, because one set outside the test would take precedence over both
  // PATH and the registry.
  ScopedEnvironment noVariable(kHelpViewerSetting.variable, nullptr);
  MakeFolder("bin");
  StandInProgram onPath(Path("bin"), "corvella-help");
  StandInProgram fromRegistry(m_root, "registry-viewer");
  StandInProgram fromEnvironment(m_root, "environment-viewer");
  // This folder becomes the whole PATH, so a viewer installed on the machine cannot answer
  // instead.
  ScopedEnvironment path("PATH", Path("bin"));

  ASSERT_TRUE(LaunchHelp(nullptr, "/help/BSU6en.chm", "", "IDH_INDEX"));
  ASSERT_TRUE(onPath.WaitForArguments().has_value());

  // The settings pile up from here on: the viewer on PATH stays in place, so a start of this one
  // shows that the registry goes before PATH.
  ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, "Software/Corvella/Shared", kHelpViewerSetting.valueName,
                              fromRegistry.Path().c_str()),
            0u);
  ASSERT_TRUE(LaunchHelp(nullptr, "/help/BSU6en.chm", "", "IDH_INDEX"));
  ASSERT_TRUE(fromRegistry.WaitForArguments().has_value());

  {
    // The registry value is still set, so this start shows that the variable goes before it.
    ScopedEnvironment variable(kHelpViewerSetting.variable, fromEnvironment.Path());
    ASSERT_TRUE(LaunchHelp(nullptr, "/help/BSU6en.chm", "", "IDH_INDEX"));
    ASSERT_TRUE(fromEnvironment.WaitForArguments().has_value());
  }
  {
    // Two working viewers remain, on PATH and in the registry. The false result shows that neither
    // is used as a fallback for a bad setting.
    ScopedEnvironment variable(kHelpViewerSetting.variable, Path("no-such-viewer"));
    EXPECT_FALSE(LaunchHelp(nullptr, "/help/BSU6en.chm", "", "IDH_INDEX"));
  }
}

// Corvella_Help looks beside the library, which for this statically linked test program is the
// program's own folder. The product ID is the process's own, so parallel runs never meet, and
// the files go again with the object.
class HelpBesideTheLibrary {
 public:
  // File names are appended directly to the folder, so this relies on its text ending in a
  // separator.
  HelpBesideTheLibrary() : m_folder(Text(GetModuleDir())), m_productId("HELPTEST" + std::to_string(getpid())) {}
  ~HelpBesideTheLibrary() {
    std::error_code ignored;
    for (const std::string& path : m_written) std::filesystem::remove(path, ignored);
  }
  // A copy would delete the files in its destructor while the original still needs them.
  HelpBesideTheLibrary(const HelpBesideTheLibrary&) = delete;
  HelpBesideTheLibrary& operator=(const HelpBesideTheLibrary&) = delete;

  const std::string& ProductId() const { return m_productId; }
  // Writes prefix + product ID + suffix (".chm" included) and returns its path.
  std::string Add(const std::string& prefix, const std::string& suffix) {
    // With process ID 4711, Add("channel", "en.chm") writes channelHELPTEST4711en.chm.
    const std::string path = m_folder + prefix + m_productId + suffix;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path).put('\n');
    m_written.push_back(path);
    return path;
  }

 private:
  std::string m_folder;
  std::string m_productId;
  std::vector<std::string> m_written;
};

// The dialog's template and the control with its message carry the same number, but are looked up
// separately.
constexpr int kErrorDialog = 2004;
constexpr int kErrorText = 2004;

// Gives a wrongly started viewer time to record its start before a test says it did not.
void LetAStartShow() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

TEST(HelpExport, WithoutAHelpFileOrAViewerShowsTheErrorAndStartsNothing) {
  PrivateRegistry registry;
  HelpBesideTheLibrary help;
  // Needed for the last row alone, where the help file exists and only the viewer is absent.
  help.Add("", "en.chm");
  StandInProgram viewer(TestHome(), "viewer-" + help.ProductId());
  struct Case {
    const char* what;
    std::string productId;
    // The first two rows name a viewer that works, so nothing but the missing help file can keep
    // it from starting.
    std::string viewerSetting;
    // The context supplies the caption "Coffer" as the dialog's title; without one the title is
    // the general word in the thread's language, "Fehler" in German.
    bool withContext;
    std::uint16_t language;
    const char* title;
    const char* text;
  } cases[] = {
      {"no help file in any language", "COFR6", viewer.Path(), true, kEnglish, "Coffer",
       "An error occurred while loading the help file."},
      {"no help file, no context", "COFR6", viewer.Path(), false, kGerman, "Fehler",
       "Beim Laden der Hilfedatei ist ein Fehler aufgetreten."},
      {"a help file but no viewer", help.ProductId(), TestHome() + "/no-such-viewer", true, kEnglish, "Coffer",
       "An error occurred while loading the help file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedLanguage language(c.language);
    ScopedEnvironment setting(kHelpViewerSetting.variable, c.viewerSetting);
    CUIContext context;
    context.m_strCaption = "Coffer";
    CProductContext product;
    product.m_strProductID = c.productId.c_str();
    // The steps are set up before the call, because Corvella_Help does not return until its modal
    // dialog is closed.
    DialogDriver driver;
    driver.WaitForModal({.templateId = kErrorDialog, .title = c.title})
        .Do([&](DriverWindow& w) {
          EXPECT_EQ(w.Text(kErrorText), c.text);
          EXPECT_FALSE(w.Visible(2015)) << "code 0 shows no code line";
        })
        .Key(Qt::Key_Escape)
        .WaitForClose();
    Corvella_Help(c.withContext ? &context : nullptr, "IDH_INDEX", &product);
    EXPECT_TRUE(driver.Finished());
  }
  // One wait after the loop covers all rows, since they share the viewer. Without it a late start
  // would go unnoticed.
  LetAStartShow();
  EXPECT_FALSE(viewer.Started());
}

TEST(HelpExport, StartsTheViewerOnTheProductsFileAndTopicWithoutADialog) {
  PrivateRegistry registry;
  HelpBesideTheLibrary help;
  const std::string english = help.Add("", "en.chm");
  // The upper-case code is deliberate: the German row expects this spelling in the path.
  const std::string german = help.Add("", "DE.chm");
  help.Add("channel", "en.chm");
  const std::string storedKey = "Software/Corvella/HelpExportTest";
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, storedKey.c_str(), "Language", "de"), 0u);
  CConfig storedGerman(storedKey.c_str());
  // No French file is added, so rows without a configuration end at the English one.
  ScopedLanguage threadLanguage(kFrench);
  struct Case {
    const char* helpKey;
    CConfig* config;
    std::string expected;
  } cases[] = {
      {"IDH_INDEX", nullptr, english + "::/IDH_INDEX.htm"},  // French thread: the first fallback
      {"IDH_INDEX", &storedGerman, german + "::/IDH_INDEX.htm"},
      {"idh_support", nullptr, english + "::/channel" + help.ProductId() + "en.chm::/idh_support.htm"},
      {"", nullptr, english},
      {nullptr, nullptr, english},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // The product ID keeps parallel test processes apart in the name, and the row number keeps the
    // cases apart.
    StandInProgram viewer(TestHome(), "viewer-" + help.ProductId() + "-" + std::to_string(row++));
    ScopedEnvironment setting(kHelpViewerSetting.variable, viewer.Path());
    CProductContext product;
    product.m_strProductID = help.ProductId().c_str();
    product.m_pConfig = c.config;
    ModalCloser closer;
    Corvella_Help(nullptr, c.helpKey, &product);
    const auto arguments = viewer.WaitForArguments();
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(*arguments, std::vector<std::string>{c.expected});
    // No window may have appeared during the call, not even one that was closed again.
    EXPECT_TRUE(closer.SeenWindows().empty());
  }
  // The viewer setting of the last row is already gone here, and the check is simply that the call
  // returns.
  Corvella_Help(nullptr, "IDH_INDEX", nullptr);  // no product: nothing to open, nothing shown
}

}  // namespace
