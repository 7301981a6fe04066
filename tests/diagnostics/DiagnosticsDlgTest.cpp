/*
 * Drives the diagnostics dialog through clicks and keys and checks its buttons, list, saved files
 * and mail hand-off, with small table tests for row cutting and mail addresses beside them. A
 * dialog test first queues its steps on a DialogDriver; DoModal then blocks while the steps run
 * inside it, so whatever they capture by reference has to live until DoModal returns. Finished()
 * afterwards shows that the script got to its end. The report's data come from a
 * CDialogTestSource, whose switches a step may change between runs, while the fixture points HOME
 * and XDG_CONFIG_HOME at folders of the test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ReportRecorder.h"
#include "corvella/Registry.h"
#include "corvella/Resources.h"
#include "diagnostics/CDiagnosticsDlg.h"
#include "diagnostics/MailHandOff.h"
#include "diagnostics/ReportRows.h"
#include "foundation/FileTestFolder.h"
#include "support/DialogDriver.h"
#include "support/PrivateRegistry.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedLanguage.h"
#include "support/StandInProgram.h"

namespace {

constexpr int kTemplate = 2000;
constexpr int kCloseCancel = 2;
constexpr int kStart = 2001;
constexpr int kStatus = 2039;
constexpr int kSend = 2052;
constexpr int kSave = 2053;
constexpr int kList = 2058;
constexpr int kMessageTemplate = 2003;
constexpr int kMessageText = 2002;
// The trailing slash matters: the text is a key in folders, is compared whole with the folder
// asked for, and has file names joined straight onto it.
constexpr char kProgramDir[] = "C:/Program Files/Corvella/";

// The fixed system, with a program folder that can list files until the run is stopped and a
// registry part whose text can be fixed.
class CDialogTestSource : public CFixedDiagnosticsSource {
 public:
  CDialogTestSource() {
    folders[kProgramDir].files = {{std::string(kProgramDir) + "Coffer.exe", 1234, "6.0.0.1"},
                                  {std::string(kProgramDir) + "corvella.dll", 5678, "6.0.0.2"}};
  }

  // Lists files in the program folder until the visitor stops it (a bounded number, so that a
  // run nobody stops still ends).
  bool endless = false;
  // Given to the report as the registry's text for the first key it exports.
  std::string registryText;

  // Replaces the base listing when endless is set and the folder is exactly kProgramDir; other
  // folders keep their fixed content.
  unsigned int ListFiles(const char* folder, bool recursive, const FileVisitor& visit) override {
    if (!endless || std::string(folder) != kProgramDir)
      return CFixedDiagnosticsSource::ListFiles(folder, recursive, visit);
    for (int n = 0; n < 5000000; ++n) {
      const std::string path = std::string(kProgramDir) + "file" + std::to_string(n) + ".dat";
      // A nonzero answer from the visitor ends the listing and becomes its result, which is how a
      // cancel gets out of the loop. If the visitor stops at file150.dat, no further name is made.
      if (const unsigned int code = visit(path.c_str()); code != 0) return code;
    }
    return 0;
  }
  // Hands out registryText on the first call and leaves later keys to the base class. The flag is
  // not reset, so a second run with the same source doesn't get the text again.
  void ExportRegistryKey(HKEY root, const char* path, CStr* text) override {
    if (!registryText.empty() && !m_registryGiven) {
      m_registryGiven = true;
      text->Append(registryText.c_str());
      return;
    }
    CFixedDiagnosticsSource::ExportRegistryKey(root, path, text);
  }

 private:
  bool m_registryGiven = false;
};

QAbstractItemModel* ListModel(DriverWindow& w) {
  auto* view = qobject_cast<QAbstractItemView*>(w.Control(kList));
  return view != nullptr ? view->model() : nullptr;
}

// -1 stands for a missing model and keeps it apart from an empty list with 0 rows; a wait for
// RowCount(w) > 100 just goes on in both cases.
int RowCount(DriverWindow& w) {
  QAbstractItemModel* model = ListModel(w);
  return model != nullptr ? model->rowCount() : -1;
}

std::string LastRow(DriverWindow& w) {
  QAbstractItemModel* model = ListModel(w);
  if (model == nullptr || model->rowCount() == 0) return "(no rows)";
  return model->index(model->rowCount() - 1, 0).data().toString().toStdString();
}

// The buttons as the user sees them: the close/cancel caption and which buttons are enabled.
std::string Buttons(DriverWindow& w) {
  auto state = [&](const char* name, int id) { return std::string(name) + (w.Enabled(id) ? ":on" : ":off"); };
  return w.Text(kCloseCancel) + (w.Enabled(kCloseCancel) ? ":on " : ":off ") + state("Start", kStart) + " " +
         state("Send", kSend) + " " + state("Save", kSave);
}

constexpr char kIdleNoReport[] = "&Close:on Start:on Send:off Save:off";
constexpr char kRunning[] = "&Cancel:on Start:off Send:off Save:off";
constexpr char kIdleWithReport[] = "&Close:on Start:on Send:on Save:on";

// Start is also enabled before the first run, so this says something only after a click on Start.
// It looks at the enabled state and not at a caption, and so works in every language.
bool RunEnded(DriverWindow& w) { return w.Enabled(kStart); }

// The list shows the report text cut at every CR LF: the rows joined with CR LF, plus the
// final CR LF of the last line, give the text back.
void ExpectRowsAreTheReport(DriverWindow& w, const CStr& report) {
  // For example, the rows "a" and "" join to "a\r\n\r\n", a report of one text line and one empty
  // line. A row that is lost, added or cut in the wrong place changes the joined text.
  const std::vector<std::string> rows = w.Items(kList);
  std::string joined;
  for (const std::string& row : rows) joined += row + "\r\n";
  EXPECT_EQ(joined, std::string(static_cast<const char*>(report)));
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::filesystem::perms Permissions(const std::string& path) {
  return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
}

std::string MessageBoxText(DriverWindow& w) {
  auto* box = qobject_cast<QMessageBox*>(w.Window());
  return box != nullptr ? box->text().toStdString() : "(not a message box)";
}

class DiagnosticsDlgTest : public FileTestFolder {
 protected:
  void SetUp() override {
    FileTestFolder::SetUp();
    m_home = MakeFolder("home");
    m_config = MakeFolder("config");
    m_homeVariable = std::make_unique<ScopedEnvironment>("HOME", m_home);
    m_configVariable = std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", m_config);
  }
  void TearDown() override {
    m_configVariable.reset();
    m_homeVariable.reset();
    FileTestFolder::TearDown();
  }

  // The user's desktop folder as the XDG user directories name it.
  void SetDesktop(const std::string& folder) {
    // The stream is a temporary that closes at the end of this statement, so the whole line is in
    // the file before a dialog reads it. A further call replaces the earlier setting.
    std::ofstream(m_config + "/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"" << folder << "\"\n";
  }

  PrivateRegistry m_registry;
  CDialogTestSource m_source;
  std::string m_home;
  std::string m_config;
  std::unique_ptr<ScopedEnvironment> m_homeVariable;
  std::unique_ptr<ScopedEnvironment> m_configVariable;
};

// Takes one dialog from idle through a canceled run to a complete one. The endless listing keeps
// the first run going while the buttons are looked at, and the wait for 100 rows shows that the
// list fills during the run.
TEST_F(DiagnosticsDlgTest, ButtonsFollowEveryStateAndACancelledRunKeepsItsPartialReport) {
  m_source.endless = true;
  CDiagnosticsDlg dialog(&m_source);
  std::string whileCancelling;
  DialogDriver driver;
  driver.WaitForModal({.templateId = kTemplate})
      .Do([&](DriverWindow& w) {
        EXPECT_EQ(Buttons(w), kIdleNoReport);
        EXPECT_EQ(RowCount(w), 0);
        EXPECT_EQ(w.Text(kStatus), "");
        EXPECT_EQ(QApplication::focusWidget(), w.Control(kStart));
      })
      .Click(kStart)
      .WaitUntil([](DriverWindow& w) { return RowCount(w) > 100; }, "rows during the run")
      .Do([&](DriverWindow& w) {
        EXPECT_EQ(Buttons(w), kRunning);
        EXPECT_NE(w.Text(kStatus), "");
        // The click and the look at the buttons wait in the queue together, so the run's pump
        // handles both before the report's next poll: the look sees the cancelling state.
        auto* cancel = qobject_cast<QPushButton*>(w.Control(kCloseCancel));
        QMetaObject::invokeMethod(cancel, [cancel] { cancel->click(); }, Qt::QueuedConnection);
        // The handle w is copied into the call, which runs after this step has returned; the
        // lambda is mutable because Buttons takes a non-const reference.
        QMetaObject::invokeMethod(
            w.Window(), [&whileCancelling, w]() mutable { whileCancelling = Buttons(w); }, Qt::QueuedConnection);
      })
      .WaitUntil(&RunEnded, "the end of the run")
      .Do([&](DriverWindow& w) {
        EXPECT_EQ(Buttons(w), kIdleWithReport);
        EXPECT_EQ(LastRow(w), "Report canceled by user.");
        EXPECT_EQ(w.Text(kStatus), "Corvella Diagnostics canceled");
        ExpectRowsAreTheReport(w, dialog.GetReportText());
        // Lets the second run end by itself; left on, the listing would go on for up to 5000000
        // files.
        m_source.endless = false;
      })
      // A second run starts from an empty list and report.
      .Click(kStart)
      .WaitUntil(&RunEnded, "the end of the second run")
      .Do([&](DriverWindow& w) {
        EXPECT_EQ(Buttons(w), kIdleWithReport);
        EXPECT_EQ(LastRow(w), "End of Report");
        EXPECT_EQ(w.Text(kStatus), "Corvella Diagnostics complete");
        EXPECT_EQ(std::string(dialog.GetReportText()).find("canceled"), std::string::npos);
        ExpectRowsAreTheReport(w, dialog.GetReportText());
      })
      .Key(Qt::Key_Escape)
      .WaitForClose();
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(driver.Finished());
  // The cancelling state shows the same buttons as the running one. An empty string here would
  // mean that the queued look did not run at all.
  EXPECT_EQ(whileCancelling, kRunning);
}

// While a report runs, none of the three ways out closes the dialog: each ends the run and leaves
// the window visible with the partial report. Escape then closes the idle dialog, so the script
// presses it at the end.
TEST_F(DiagnosticsDlgTest, EscapeEnterAndTheCloseBoxOnlyStopARun) {
  const struct {
    const char* what;
    std::function<void(DialogDriver&)> act;
  } cases[] = {
      {"Escape", [](DialogDriver& d) { d.Key(Qt::Key_Escape); }},
      {"Enter", [](DialogDriver& d) { d.Key(Qt::Key_Return); }},
      {"the close box", [](DialogDriver& d) { d.Do([](DriverWindow& w) { w.Window()->close(); }); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_source.endless = true;
    CDiagnosticsDlg dialog(&m_source);
    DialogDriver driver;
    driver.WaitForModal({.templateId = kTemplate})
        .Click(kStart)
        .WaitUntil([](DriverWindow& w) { return RowCount(w) > 100; }, "rows during the run");
    c.act(driver);
    driver.WaitUntil(&RunEnded, "the end of the run")
        .Do([](DriverWindow& w) {
          EXPECT_EQ(LastRow(w), "Report canceled by user.");
          EXPECT_TRUE(w.Window()->isVisible());
        })
        .Key(Qt::Key_Escape)
        .WaitForClose();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.Finished());
  }
}

TEST_F(DiagnosticsDlgTest, MultiLineRegistryTextBecomesSeveralRowsAndStaysWholeInTheReport) {
  // The source gives the registry's text with LF line ends; the report hands it on in one line
  // with CR LF.
  m_source.registryText = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Corvella]\n\"Language\"=\"DE\"\n";
  const std::string delivered = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvella]\r\n\"Language\"=\"DE\"\r\n";
  CDiagnosticsDlg dialog(&m_source);
  DialogDriver driver;
  driver.WaitForModal({.templateId = kTemplate})
      .Click(kStart)
      .WaitUntil(&RunEnded, "the end of the run")
      .Do([&, delivered](DriverWindow& w) {
        const std::vector<std::string> rows = w.Items(kList);
        // Four line ends in the text give five rows. The last is empty because the text ends with
        // CR LF and the remainder after it still counts as a row.
        const std::vector<std::string> expected = {"REGEDIT4", "", "[HKEY_CURRENT_USER\\Software\\Corvella]",
                                                   "\"Language\"=\"DE\"", ""};
        const auto found = std::search(rows.begin(), rows.end(), expected.begin(), expected.end());
        EXPECT_NE(found, rows.end()) << "the registry text is not split into rows";
        EXPECT_NE(std::string(dialog.GetReportText()).find(delivered + "\r\n"), std::string::npos)
            << "the report holds the registry text as it came, followed by one CR LF";
        ExpectRowsAreTheReport(w, dialog.GetReportText());
      })
      .Key(Qt::Key_Escape);
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
}

// A text with n CR LF pairs gives n + 1 rows, so "\r\n\r\n" gives three empty ones and an empty
// text still gives one. A CR or LF alone cuts nothing: in "a\r\r\nb" the first CR stays with its
// row, which becomes "a\r".
TEST(ReportRows, EveryCrLfCutsAndTheRemainderIsAlwaysARow) {
  const struct {
    std::string line;
    std::vector<std::string> rows;
  } cases[] = {
      {"", {""}},
      {"one", {"one"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\n", {"a", ""}},
      {"\r\n\r\n", {"", "", ""}},
      {"lone\rcr and\nlf", {"lone\rcr and\nlf"}},
      {"a\r\r\nb", {"a\r", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> rows;
    ForEachReportRow(c.line, [&](std::string_view row) { rows.emplace_back(row); });
    EXPECT_EQ(rows, c.rows);
  }
}

// Checks where a report is saved and under what name. The desktop folder is used if it exists,
// otherwise the home folder, which the second case forces by naming a desktop that is missing.
// With report.txt taken, two saves give "report (1).txt" and "report (2).txt".
TEST_F(DiagnosticsDlgTest, SaveWritesNewPrivateFilesOnTheDesktopOrInTheHomeFolder) {
  const struct {
    const char* what;
    bool desktop;
  } cases[] = {{"with a desktop folder", true}, {"without one", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = c.desktop ? MakeFolder(std::string("desktop-") + c.what) : m_home;
    SetDesktop(c.desktop ? target : m_home + "/Desktop-missing");
    // A file that is there already is never replaced.
    std::ofstream(target + "/report.txt") << "keep";
    std::vector<std::string> messages;
    CDiagnosticsDlg dialog(&m_source);
    DialogDriver driver;
    driver.WaitForModal({.templateId = kTemplate}).Click(kStart).WaitUntil(&RunEnded, "the end of the run");
    for (int save = 0; save < 2; ++save) {
      // Each round waits for the message, closes it with Return and waits for the dialog to come
      // back. isNew = false says that this is the window already seen and not another one.
      driver.Click(kSave)
          .WaitForModal({.templateId = kMessageTemplate})
          .Do([&](DriverWindow& w) {
            messages.push_back(w.Text(kMessageText));
            EXPECT_EQ(w.Title(), "Corvella Diagnostics");
            EXPECT_NE(w.Window()->parentWidget(), nullptr) << "the message belongs to the dialog";
          })
          .Key(Qt::Key_Return)
          .WaitForModal({.templateId = kTemplate, .isNew = false});
    }
    driver.Key(Qt::Key_Escape);
    dialog.DoModal();
    EXPECT_TRUE(driver.Finished());

    const std::string report(static_cast<const char*>(dialog.GetReportText()));
    ASSERT_NE(report.find("\r\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(target + "/report.txt"), "keep");
    for (const char* name : {"report (1).txt", "report (2).txt"}) {
      SCOPED_TRACE(name);
      const std::string path = target + "/" + name;
      EXPECT_EQ(ReadBytes(path), report) << "one CR LF per line, nothing else changed";
      EXPECT_EQ(Permissions(path), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "The diagnostic report has been saved to the file \"" + target + "/report (1).txt\".",
                            "The diagnostic report has been saved to the file \"" + target + "/report (2).txt\"."}));
  }
}

TEST_F(DiagnosticsDlgTest, SaveIntoAFolderThatCannotBeWrittenShowsTheErrorAndKeepsTheReport) {
  // Nothing can create files in /proc, not even the administrator.
  SetDesktop("/proc");
  CDiagnosticsDlg dialog(&m_source);
  std::string reportBefore;
  int rowsBefore = 0;
  DialogDriver driver;
  driver.WaitForModal({.templateId = kTemplate})
      .Click(kStart)
      .WaitUntil(&RunEnded, "the end of the run")
      .Do([&](DriverWindow& w) {
        reportBefore = static_cast<const char*>(dialog.GetReportText());
        rowsBefore = RowCount(w);
      })
      .Click(kSave)
      .WaitForModal({.title = "INTERNAL ERROR"})
      .Do([](DriverWindow& w) {
        EXPECT_EQ(MessageBoxText(w), "Could not save diagnostic report to file \"/proc/report.txt\".\n\nError = 205");
      })
      .Key(Qt::Key_Return)
      .WaitForModal({.templateId = kTemplate, .isNew = false})
      .Do([&](DriverWindow& w) {
        // The dialog stays usable after the error: the report and the rows are unchanged, and Send
        // and Save are still enabled for another try.
        EXPECT_EQ(std::string(dialog.GetReportText()), reportBefore);
        EXPECT_EQ(RowCount(w), rowsBefore);
        EXPECT_EQ(Buttons(w), kIdleWithReport);
      })
      .Key(Qt::Key_Escape);
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
}

TEST_F(DiagnosticsDlgTest, SendHandsSubjectBodyAttachmentAndAddressOverAndKeepsTheFileWhileOpen) {
  ScopedLanguage german(1);
  StandInProgram opener(m_root, "mail-opener");
  ScopedEnvironment openerSetting("CORVELLA_MAIL_OPENER", opener.Path());
  ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, "Software/Corvella/Shared", "SupportAddress", "service@example.net"), 0u);
  CDiagnosticsDlg dialog(&m_source);
  std::vector<std::string> arguments;
  DialogDriver driver;
  // The hand-off counts as done when the opener has started and Send is enabled. Send is enabled
  // before the click as well, so that condition alone would not do.
  driver.WaitForModal({.templateId = kTemplate})
      .Click(kStart)
      .WaitUntil(&RunEnded, "the end of the run")
      .Click(kSend)
      .WaitUntil([&](DriverWindow& w) { return opener.Started() && w.Enabled(kSend); }, "the hand-off")
      .Do([&](DriverWindow& w) {
        arguments = opener.WaitForArguments().value_or(std::vector<std::string>{});
        // A failure here leaves this step and not the test, so the size is asserted again after
        // DoModal before arguments[6] is used there. The eight are --utf8, --subject and its text,
        // --body and its text, --attach and its path, and the address, which puts the path at
        // index 6.
        ASSERT_EQ(arguments.size(), 8u);
        const std::string& attachment = arguments[6];
        EXPECT_EQ(ReadBytes(attachment), std::string(dialog.GetReportText())) << "the file outlives the hand-off";
        EXPECT_EQ(Permissions(attachment), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_EQ(Buttons(w), std::string(Corvella_LoadString(1002)) + ":on Start:on Send:on Save:on");
      })
      .Key(Qt::Key_Escape);
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());

  ASSERT_EQ(arguments.size(), 8u);
  const std::string attachment = arguments[6];
  EXPECT_EQ(arguments, (std::vector<std::string>{"--utf8", "--subject", "Corvella-Diagnosebericht", "--body",
                                                 std::string(Corvella_LoadString(1001)), "--attach", attachment,
                                                 "service@example.net"}));
  const std::string folder = std::filesystem::path(attachment).parent_path();
  EXPECT_EQ(std::filesystem::path(attachment).filename(), "report.txt");
  EXPECT_EQ(std::filesystem::path(folder).filename().string().rfind("corvella_", 0), 0u) << folder;
  // The dialog object is still alive here, so the file and its folder have to be gone when DoModal
  // returns, not just when the object is destroyed.
  EXPECT_FALSE(std::filesystem::exists(attachment));
  EXPECT_FALSE(std::filesystem::exists(folder)) << "the report's folder goes with the dialog";
}

// Each case makes the hand-off fail in a different way and expects its code in the message: 50 if
// the opener is missing or exits with 3, and 1 if it exits with 1 or there is no place for the
// report file.
TEST_F(DiagnosticsDlgTest, FailedHandOffsShowTheirCodeAndLeaveNothingBehind) {
  const std::string openerFolder = MakeFolder("openers");
  const std::string tempFolder = MakeFolder("temp");
  auto script = [&](const std::string& name, int code) {
    const std::string path = openerFolder + "/" + name;
    std::ofstream(path) << "#!/bin/sh\nexit " << code << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  };
  // In the last case the script would exit with 0, so the error 1 must come from the temporary
  // folder and not from the opener.
  const struct {
    const char* what;
    std::string opener;
    std::string tempDir;
    int code;
  } cases[] = {
      {"no mail opener", openerFolder + "/missing", tempFolder, 50},
      {"no mail program set up", script("no-mail-program", 3), tempFolder, 50},
      {"any other failure", script("fails", 1), tempFolder, 1},
      // No folder for the report: no mail goes out without its attachment.
      {"no temporary folder", script("never-started", 0), "/proc", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnvironment openerSetting("CORVELLA_MAIL_OPENER", c.opener);
    ScopedEnvironment temp("TMPDIR", c.tempDir);
    CDiagnosticsDlg dialog(&m_source);
    DialogDriver driver;
    driver.WaitForModal({.templateId = kTemplate})
        .Click(kStart)
        .WaitUntil(&RunEnded, "the end of the run")
        .Click(kSend)
        .WaitForModal({.title = "INTERNAL ERROR"})
        .Do([&](DriverWindow& w) {
          EXPECT_EQ(MessageBoxText(w), "Could not send diagnostic report.\n\nError = " + std::to_string(c.code));
        })
        .Key(Qt::Key_Return)
        .WaitForModal({.templateId = kTemplate, .isNew = false})
        .Do([](DriverWindow& w) { EXPECT_EQ(Buttons(w), kIdleWithReport); })
        .Key(Qt::Key_Escape);
    dialog.DoModal();
    EXPECT_TRUE(driver.Finished());
    EXPECT_TRUE(std::filesystem::is_empty(tempFolder)) << "a report file or folder was left behind";
  }
}

// The form needs at least 8 characters, an at sign with a full stop somewhere after it, and no
// space. "first.last@example" has its full stop before the at sign and fails; null is answered
// with false, like the empty text.
TEST(MailAddress, FormCheck) {
  const struct {
    const char* address;
    bool valid;
  } cases[] = {
      {"a@b.c.d", false},           // 7 characters
      {"ab@c.def", true},           // exactly 8
      {"support@corvella.example", true},
      {"sup port@corvella.example", false},
      {"support.corvella.example", false},
      {"support@corvellaexample", false},
      {"first.last@example", false},  // the last full stop before the at sign
      {"", false},
      {nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address != nullptr ? c.address : "(null)");
    EXPECT_EQ(IsValidMailAddress(c.address), c.valid);
  }
}

// A recipient that could be read as an option, as further mail fields or as a second address is
// dropped, but the mail still goes out: SendMail returns 0 in each case and the opener just gets
// no address.
TEST_F(DiagnosticsDlgTest, SendMailLeavesOutAnyRecipientThatIsMoreThanAnAddress) {
  const struct {
    const char* to;
    bool passed;
  } cases[] = {
      {"support@corvella.example", true},
      {"short@x", false},
      {"--attach=/etc/passwd@x.y", false},
      {"a@b.example?attach=/etc/passwd", false},
      {"a@b.example&cc=other@evil.example", false},
      {"a@b.example,other@evil.example", false},
      {"mailto:a@b.example", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    StandInProgram opener(m_root, "opener");
    ScopedEnvironment openerSetting("CORVELLA_MAIL_OPENER", opener.Path());
    EXPECT_EQ(SendMail(c.to, "subject", "body", ""), 0u);
    const std::vector<std::string> expected =
        c.passed ? std::vector<std::string>{"--utf8", "--subject", "subject", "--body", "body", c.to}
                 : std::vector<std::string>{"--utf8", "--subject", "subject", "--body", "body"};
    EXPECT_EQ(opener.WaitForArguments().value_or(std::vector<std::string>{"(none)"}), expected);
    // All cases use the same program name, so the recorded arguments of this one are removed;
    // otherwise the next case could read them as its own.
    std::filesystem::remove(opener.Path() + ".args");
  }
}

// Takes three pictures of the dialog in each of the languages 0 to 5 and checks their number, not
// what they show. The endless listing keeps the run going for the middle one; the click on
// kCloseCancel then cancels it, whatever the caption.
TEST_F(DiagnosticsDlgTest, ScreenshotsBeforeDuringAndAfterARunInEveryLanguage) {
  for (std::uint16_t language = 0; language < 6; ++language) {
    ScopedLanguage scoped(language);
    SCOPED_TRACE(static_cast<const char*>(LanguageCode(language)));
    m_source.endless = true;
    CDiagnosticsDlg dialog(&m_source);
    DialogDriver driver;
    driver.WaitForModal({.templateId = kTemplate})
        .Screenshot("diagnostics-before")
        .Click(kStart)
        .WaitUntil([](DriverWindow& w) { return RowCount(w) > 200; }, "rows during the run")
        .Screenshot("diagnostics-during")
        .Click(kCloseCancel)
        .WaitUntil(&RunEnded, "the end of the run")
        .Screenshot("diagnostics-after")
        .Key(Qt::Key_Escape);
    dialog.DoModal();
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ(driver.Screenshots().size(), 3u);
  }
}

}  // namespace
