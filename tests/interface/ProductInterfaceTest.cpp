// Product information, paths and DLLEntry as a product sees them: through libcorvella.so.
#include <corvella/Corvella.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/CStrText.h"
#include "support/ChildProcess.h"
#include "support/ModalCloser.h"
#include "support/TestEnvironment.h"

namespace {

// Puts the calling thread's language back at the end of a test.
class KeepLanguage {
 public:
  // Must be made before the test's first SetLanguage, or it would save the changed language.
  KeepLanguage() : m_saved(GetCurrentLanguage()) {}
  // Runs on an early return from a failed ASSERT too, so later tests on this thread start from the
  // same language.
  ~KeepLanguage() { SetLanguage(m_saved, 0); }
  KeepLanguage(const KeepLanguage&) = delete;
  KeepLanguage& operator=(const KeepLanguage&) = delete;

 private:
  std::uint16_t m_saved;
};

TEST(ProductInterface, RecordsAndTitlesCrossTheBoundary) {
  KeepLanguage keep;
  ASSERT_EQ(SetLanguage(1, 0), 0u);
  {
    _PRODUCTINFO info;
    ASSERT_EQ(Corvella_GetProductInfo("BSU6", &info), 0u);
    EXPECT_EQ(Text(info.strTitle), "Corvella Bastion Sicherheits-Suite");
    EXPECT_EQ(Text(info.strWebSite), CORVELLA_WEB_HOST);
  }  // the record's strings, filled by the library, are released here
  CStr title = Corvella_GetProductAppTitleMajorVersion("BSU6");
  EXPECT_EQ(Text(title), "Corvella Bastion Sicherheits-Suite 6");
  // The caller's own change of the returned string goes through the shared allocator too.
  title.Append(" (Test)");
  EXPECT_EQ(Text(title), "Corvella Bastion Sicherheits-Suite 6 (Test)");
  // A null record is refused with code 30, while a null product id on the next line still yields a
  // title.
  EXPECT_EQ(Corvella_GetProductInfo("BSU6", nullptr), 30u);
  EXPECT_EQ(Text(Corvella_GetProductAppTitle(nullptr)), "Corvella");
}

TEST(ProductInterface, DLLEntryAppliesTheStoredLanguageToTheCallingThreadOnly) {
  KeepLanguage keep;
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, Corvella_GetProductConfigPath("BSU6"), "Language", "FR"), 0u);
  // Starts from a set language, so that the French found afterwards is the work of DLLEntry.
  ASSERT_EQ(SetLanguage(0, 0), 0u);
  {
    // Must exist before the call: the box is modal, and DLLEntry would not return until something
    // closed it.
    ModalCloser closer;
    EXPECT_EQ(DLLEntry(nullptr), 0);
    ASSERT_EQ(closer.SeenWindows().size(), 1u);
    EXPECT_EQ(closer.SeenWindows()[0].title, "INTERNAL ERROR");
    EXPECT_EQ(closer.SeenWindows()[0].text, "Corvella.DLL::DLLEntry NOT IMPLEMENTED!");
  }
  EXPECT_EQ(Text(LanguageCode(GetCurrentLanguage())), "FR");

  // From a thread of its own: no box can be shown there, the language still moves, and only
  // for that thread.
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, Corvella_GetProductConfigPath("BSU6"), "Language", "IT"), 0u);
  std::string workerLanguage;
  int workerResult = -1;
  std::thread worker([&] {
    SetLanguage(0, 0);
    workerResult = DLLEntry(nullptr);
    workerLanguage = Text(LanguageCode(GetCurrentLanguage()));
  });
  // The worker's plain variables may be read only after the join, which orders its writes before
  // the checks below.
  worker.join();
  EXPECT_EQ(workerResult, 0);
  EXPECT_EQ(workerLanguage, "IT");
  // The stored language is IT by now, but this thread keeps the FR it took from its own call.
  EXPECT_EQ(Text(LanguageCode(GetCurrentLanguage())), "FR");
}

// A copy of the library in a folder of its own, used by the probe program.
class LibraryFolder : public ::testing::Test {
 protected:
  // Starts from an empty folder, since a productid file left by an earlier test would change the
  // ids reported. The copy bears the soname because that is the name the loader looks for.
  void SetUp() override {
    m_folder = TestHome() + "/library";
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    std::filesystem::copy_file(CORVELLA_LIBRARY_FILE, m_folder + "/" + CORVELLA_LIBRARY_SONAME,
                               std::filesystem::copy_options::overwrite_existing);
  }

  // Writes the bytes as given, with no line break added. The temporary stream closes at the end of
  // the statement, so the file is complete before a probe starts.
  void WriteProductId(const std::string& bytes) const {
    std::ofstream(m_folder + "/productid", std::ios::binary) << bytes;
  }

  // The probe's output lines after the first, which must name the library's copy.
  std::vector<std::string> Probe(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
    arguments.insert(arguments.begin(), CORVELLA_PRODUCT_PROBE);
    // Makes the loader look in the test's folder first; the check of the first output line
    // confirms that the copy was loaded.
    environment.push_back("LD_LIBRARY_PATH=" + m_folder);
    int output = -1;
    // Error output goes to a file of its own, so it cannot mix with the lines compared;
    // ErrorOutput reads it back.
    const pid_t pid = StartProgram(arguments, environment, &output, (TestHome() + "/probe.err").c_str());
    EXPECT_GT(pid, 0);
    if (pid <= 0) return {};
    // Reads to the end before waiting for the exit: a child blocked on a full pipe would never
    // finish.
    std::istringstream text(ReadToEnd(output));
    EXPECT_EQ(WaitExitCode(pid), 0);
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return lines;
    EXPECT_EQ(lines[0], "module " + m_folder + "/");
    lines.erase(lines.begin());
    return lines;
  }

  std::string ErrorOutput() const {
    std::ifstream in(TestHome() + "/probe.err");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string m_folder;
};

TEST_F(LibraryFolder, TheProductIdFileOverridesTheIdButNotThePaths) {
  // Each id asked for gives one line: id, version and two paths, parted by bars, with a backslash
  // shown as \x5C. Without a productid file the id comes back as asked.
  const std::vector<std::string> plain = Probe({"ids", "KKP6", "-"});
  EXPECT_EQ(plain, (std::vector<std::string>{"KKP6|6.0|Software/Corvella/KeyKeeper/6|Corvella Key Keeper 6/",
                                             "||Software\\x5CCORVELLA\\x5CShared\\x5C|Corvella/"}));

  // The lower-case content comes back as BSU6 for all three questions, yet COFR6 keeps its own two
  // paths.
  WriteProductId("bsu6");
  EXPECT_EQ(Probe({"ids", "", "COFR6", "-"}),
            (std::vector<std::string>{"BSU6|6.0|Software\\x5CCORVELLA\\x5CShared\\x5C|Corvella/",
                                      "BSU6|6.0|Software/Corvella/Coffer/6|Corvella Coffer 6/",
                                      "BSU6|6.0|Software\\x5CCORVELLA\\x5CShared\\x5C|Corvella/"}));

  // Taken as it is apart from the case: with its line break it names no product.
  WriteProductId("bsu6\n");
  // The id becomes BSU6 plus the line break, so the version is empty, while the paths still follow
  // the id asked for.
  EXPECT_EQ(Probe({"ids", "BSU6"}),
            (std::vector<std::string>{"BSU6\\x0A||Software/Corvella/BastionSuite/6|Corvella Bastion Suite 6/"}));
}

TEST_F(LibraryFolder, DLLEntryMakesItsOwnApplicationObjectForTheBox) {
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, Corvella_GetProductConfigPath("BSU6"), "Language", "FR"), 0u);
  // The offscreen platform lets the box open without a display, and the neutral locale leaves the
  // stored FR as the source of the language. The last line shows that the application object made
  // for the box does not outlive it.
  EXPECT_EQ(Probe({"entry"}, {"QT_QPA_PLATFORM=offscreen", "LANG=C", "LC_ALL=", "LC_MESSAGES="}),
            (std::vector<std::string>{"made application product-probe",
                                      "box INTERNAL ERROR|Corvella.DLL::DLLEntry NOT IMPLEMENTED!", "result 0",
                                      "language FR", "application gone"}));
}

TEST_F(LibraryFolder, DLLEntryWithoutADisplayWritesTheMessageAndStillSetsTheLanguage) {
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, Corvella_GetProductConfigPath("BSU6"), "Language", "NL"), 0u);
  // With no platform or display named, neither an application nor a box line appears, but the
  // result is still 0 and the language still moves to NL.
  EXPECT_EQ(Probe({"entry"}, {"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY=", "LANG=C", "LC_ALL=",
                              "LC_MESSAGES="}),
            (std::vector<std::string>{"result 0", "language NL", "application gone"}));
  // The text that would have stood in the box is looked for in the probe's error output instead.
  EXPECT_NE(ErrorOutput().find("INTERNAL ERROR: Corvella.DLL::DLLEntry NOT IMPLEMENTED!"), std::string::npos);
}

}  // namespace
