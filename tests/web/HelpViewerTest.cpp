#include "CHelpViewerWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CHelpBrowser.h"
#include "support/ChildProcess.h"
#include "support/ScopedLanguage.h"
#include "support/TestEnvironment.h"

namespace {

constexpr std::uint16_t kEnglish = 0, kGerman = 1;

// The help files compiled from the fixture projects.
QByteArray Help(const std::string& argument) { return QByteArray::fromStdString(std::string(CORVELLA_HELP_FIXTURES) + "/" + argument); }

QUrl Page(const char* which, const char* path) { return CHelpBrowser::PageUrl(which, QString::fromLatin1(path)); }

void ShowAndSettle(QWidget& window) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::processEvents();
}

QString CurrentEntry(const CHelpViewerWindow& window) {
  const QTreeWidgetItem* item = window.ContentsTree()->currentItem();
  return item != nullptr ? item->text(0) : QString();
}

// Clicks the link whose target is href, as the user would.
void ClickLink(CHelpBrowser& browser, const QString& href) {
  for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.charFormat().anchorHref() != href) continue;
      QTextCursor cursor(browser.document());
      cursor.setPosition(fragment.position() + 1);
      const QPoint at = browser.cursorRect(cursor).center();
      QTest::mouseClick(browser.viewport(), Qt::LeftButton, Qt::NoModifier, at);
      return;
    }
  }
  ADD_FAILURE() << "no link to " << href.toStdString();
}

void SaveScreenshot(QWidget& window, const std::string& name) {
  EXPECT_TRUE(window.grab().save(QString::fromStdString(ScreenshotDir() + "/" + name + ".png")));
}

TEST(HelpViewer, ShowsTheTopicWithTheFilesStyleSheetImageAndContents) {
  // The file is English: so is the viewer, whatever the desktop's language.
  for (const std::uint16_t language : {kEnglish, kGerman}) {
    SCOPED_TRACE(language);
    ScopedLanguage scoped(language);
    CHelpViewerWindow window(Help("BSU6en.chm::/IDH_INDEX.htm"));
    ShowAndSettle(window);
    ASSERT_TRUE(window.HasHelpFile());
    CHelpBrowser& browser = *window.Browser();
    EXPECT_EQ(browser.source(), Page(CHelpBrowser::kBook, "IDH_INDEX.htm"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Bastion Suite Help"));
    EXPECT_TRUE(browser.toPlainText().startsWith(QStringLiteral("Using Bastion Suite"))) << browser.toPlainText().toStdString();
    // The heading's colour comes from style.css inside the help file.
    const QTextFragment heading = browser.document()->begin().begin().fragment();
    EXPECT_EQ(heading.charFormat().foreground().color(), QColor(0x1d, 0x4e, 0x89));
    const QImage image = browser.document()->resource(QTextDocument::ImageResource, QUrl("img/shield.png")).value<QImage>();
    EXPECT_EQ(image.size(), QSize(48, 48));

    const QTreeWidget& tree = *window.ContentsTree();
    ASSERT_EQ(tree.topLevelItemCount(), 4);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Welcome"));
    ASSERT_EQ(tree.topLevelItem(1)->childCount(), 1);
    EXPECT_EQ(tree.topLevelItem(1)->child(0)->text(0), QStringLiteral("Options & settings"));
    EXPECT_EQ(CurrentEntry(window), QStringLiteral("Using Bastion Suite"));
    EXPECT_EQ(tree.headerItem()->text(0), QStringLiteral("Contents"));
    EXPECT_EQ(window.BackAction()->text(), QStringLiteral("&Back"));
    if (language == kEnglish) SaveScreenshot(window, "help-viewer-topic-EN");
  }
}

TEST(HelpViewer, FollowsLinksInsideTheFileAndBackAgain) {
  CHelpViewerWindow window(Help("BSU6en.chm::/IDH_INDEX.htm"));
  ShowAndSettle(window);
  CHelpBrowser& browser = *window.Browser();
  EXPECT_FALSE(window.BackAction()->isEnabled());

  ClickLink(browser, QStringLiteral("IDH_OPTIONS.htm"));
  EXPECT_EQ(browser.source(), Page(CHelpBrowser::kBook, "IDH_OPTIONS.htm"));
  EXPECT_TRUE(browser.toPlainText().startsWith(QStringLiteral("Options and settings")));
  EXPECT_EQ(CurrentEntry(window), QStringLiteral("Options & settings"));
  ASSERT_TRUE(window.BackAction()->isEnabled());

  window.BackAction()->trigger();
  EXPECT_EQ(browser.source(), Page(CHelpBrowser::kBook, "IDH_INDEX.htm"));
  EXPECT_EQ(CurrentEntry(window), QStringLiteral("Using Bastion Suite"));

  // A contents entry opens its page; Home the file's default page.
  QTreeWidget& tree = *window.ContentsTree();
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualItemRect(tree.topLevelItem(2)).center());
  EXPECT_EQ(browser.source(), Page(CHelpBrowser::kBook, "IDH_SUPPORT.htm"));
  window.HomeAction()->trigger();
  EXPECT_EQ(browser.source(), Page(CHelpBrowser::kBook, "index.htm"));
}

TEST(HelpViewer, OpensThePageTheArgumentNamesOrTheDefaultPage) {
  struct Case {
    std::string argument;
    const char* which;
    const char* page;
    const char* firstLine;
  } cases[] = {
      {"BSU6en.chm", CHelpBrowser::kBook, "index.htm", "Welcome to Bastion Suite"},
      {"BSU6en.chm::/IDH_MISSING.htm", CHelpBrowser::kBook, "index.htm", "Welcome to Bastion Suite"},
      {"BSU6en.chm::/idh_options.htm", CHelpBrowser::kBook, "idh_options.htm", "Options and settings"},
      // Without a default topic the first page of the contents.
      {"channelBSU6en.chm", CHelpBrowser::kBook, "welcome.htm", "Your dealer"},
      {"BSU6en.chm::/channelBSU6en.chm::/IDH_SUPPORT.htm", CHelpBrowser::kPartner, "IDH_SUPPORT.htm",
       "Support from your dealer"},
      // A missing partner file, or one without the page: the page of the help file.
      {"BSU6en.chm::/channelXYZen.chm::/IDH_SUPPORT.htm", CHelpBrowser::kBook, "IDH_SUPPORT.htm",
       "Support from the maker"},
      {"BSU6en.chm::/channelBSU6en.chm::/IDH_OPTIONS.htm", CHelpBrowser::kBook, "IDH_OPTIONS.htm",
       "Options and settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    CHelpViewerWindow window(Help(c.argument));
    ASSERT_TRUE(window.HasHelpFile());
    EXPECT_EQ(window.Browser()->source(), Page(c.which, c.page));
    EXPECT_TRUE(window.Browser()->toPlainText().startsWith(QString::fromLatin1(c.firstLine)))
        << window.Browser()->toPlainText().toStdString();
  }
}

TEST(HelpViewer, APartnerPageLinksIntoTheHelpFile) {
  CHelpViewerWindow window(Help("BSU6en.chm::/channelBSU6en.chm::/IDH_SUPPORT.htm"));
  ShowAndSettle(window);
  ClickLink(*window.Browser(), QStringLiteral("index.htm"));
  EXPECT_EQ(window.Browser()->source(), Page(CHelpBrowser::kBook, "index.htm"));
  EXPECT_EQ(CurrentEntry(window), QStringLiteral("Welcome"));
}

// A copy of the fixture help file cut short after size bytes (negative: that many bytes before
// its end), made for the test.
std::string TruncatedCopy(const std::string& name, qint64 size) {
  const std::string folder = TestHome() + "/damaged-help";
  std::filesystem::create_directories(folder);
  QFile original(QString::fromStdString(std::string(CORVELLA_HELP_FIXTURES) + "/BSU6en.chm"));
  EXPECT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray bytes = original.readAll();
  const std::string path = folder + "/" + name;
  QFile copy(QString::fromStdString(path));
  EXPECT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
  copy.write(bytes.left(size >= 0 ? size : bytes.size() + size));
  return path;
}

TEST(HelpViewer, SaysSoWhenTheHelpFileCannotBeOpenedOrIsDamaged) {
  const char* const kCannotOpen = "The help file %1 could not be opened.";
  const char* const kDamaged = "The help file %1 is damaged and cannot be shown.";
  struct Case {
    std::uint16_t language;  // the desktop's
    std::string path;
    const char* title;
    const char* message;
  } cases[] = {
      {kEnglish, Help("missing.chm::/IDH_INDEX.htm").toStdString(), "Help", kCannotOpen},
      // A file name without a language code: the desktop's language.
      {kGerman, Help("missing.chm").toStdString(), "Hilfe", "Die Hilfedatei %1 konnte nicht geöffnet werden."},
      // Something that is no help file at all.
      {kEnglish, Help("book/toc.hhc").toStdString(), "Help", kCannotOpen},
      // Help files cut short: in the headers, in the directory, and in the pages' content.
      {kEnglish, TruncatedCopy("head-BSU6en.chm", 100), "Help", kDamaged},
      {kEnglish, TruncatedCopy("half-BSU6en.chm", 4096), "Help", kDamaged},
      {kEnglish, TruncatedCopy("tail-BSU6en.chm", -2000), "Help", kDamaged},
      // The file's language, German here, also for the message about it.
      {kEnglish, TruncatedCopy("BSU6de.chm", -2000), "Hilfe",
       "Die Hilfedatei %1 ist beschädigt und kann nicht angezeigt werden."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ScopedLanguage language(c.language);
    CHelpViewerWindow window(QByteArray::fromStdString(c.path));
    ShowAndSettle(window);
    EXPECT_FALSE(window.HasHelpFile());
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.title));
    const QString file = QString::fromStdString(c.path).section(QStringLiteral("::/"), 0, 0);
    EXPECT_EQ(window.Browser()->toPlainText(), QString::fromUtf8(c.message).arg(file));
    EXPECT_FALSE(window.ContentsTree()->isVisible());
    EXPECT_FALSE(window.HomeAction()->isEnabled());
    if (c.language == kGerman) SaveScreenshot(window, "help-viewer-missing-file-DE");
    if (c.message == kDamaged && c.path.find("tail") != std::string::npos) SaveScreenshot(window, "help-viewer-damaged-EN");
  }
}

// The demo's own help, compiled from the same projects as the one beside corvella-demo: each
// language opens at the index the dialogs ask for, its title and contents in that language,
// and every contents entry leads to a page of the file.
TEST(HelpViewer, OpensTheDemosHelpAtItsIndexInEachLanguage) {
  struct Case {
    const char* file;
    const char* title;
    const char* heading;
    std::vector<const char*> pages;
  } cases[] = {
      {"TESTen.chm", "Corvella Demo Help", "Corvella Demo",
       {"Standard dialogs", "Window framework sample", "Help and update reminder"}},
      {"TESTde.chm", "Hilfe zur Corvella-Demo", "Corvella-Demo",
       {"Standarddialoge", "Beispiel des Fenster-Frameworks", "Hilfe und Update-Erinnerung"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    for (const std::string& argument : {std::string(c.file) + "::/IDH_INDEX.htm", std::string(c.file)}) {
      CHelpViewerWindow window(Help(argument));
      ASSERT_TRUE(window.HasHelpFile());
      EXPECT_EQ(window.Browser()->source(), Page(CHelpBrowser::kBook, "IDH_INDEX.htm")) << argument;
    }
    CHelpViewerWindow window(Help(std::string(c.file) + "::/IDH_INDEX.htm"));
    ShowAndSettle(window);
    CHelpBrowser& browser = *window.Browser();
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.title));
    EXPECT_TRUE(browser.toPlainText().startsWith(QString::fromUtf8(c.heading))) << browser.toPlainText().toStdString();
    EXPECT_EQ(CurrentEntry(window), QString::fromUtf8(c.heading));
    SaveScreenshot(window, std::string("help-viewer-demo-") + (c.file[4] == 'd' ? "DE" : "EN"));

    QTreeWidget& tree = *window.ContentsTree();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* index = tree.topLevelItem(0);
    ASSERT_EQ(index->childCount(), static_cast<int>(c.pages.size()));
    tree.expandAll();
    for (int i = 0; i < index->childCount(); ++i) {
      QTreeWidgetItem* entry = index->child(i);
      EXPECT_EQ(entry->text(0), QString::fromUtf8(c.pages[i]));
      QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualItemRect(entry).center());
      EXPECT_TRUE(browser.toPlainText().startsWith(QString::fromUtf8(c.pages[i])))
          << c.pages[i] << ": " << browser.toPlainText().toStdString();
    }
  }
}

#ifdef CORVELLA_HELP_TOOL
// True once the process holds the file open (the viewer keeps its help file open while it
// shows it); false when the process ends first or the time runs out.
bool ProcessOpens(pid_t pid, const std::string& file) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return false;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
      std::error_code unreadable;
      if (std::filesystem::read_symlink(entry.path(), unreadable).string() == file) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The tool's argument is a file name as given: bytes that are not UTF-8, and a name that reads
// like one of Qt's own options, are opened as the file they name.
TEST(HelpViewer, TheToolOpensTheFileItsArgumentNamesWhateverTheName) {
  const std::string folder = TestHome() + "/help-tool-names";
  std::filesystem::create_directories(folder);
  const std::string book = std::string(CORVELLA_HELP_FIXTURES) + "/BSU6en.chm";
  const struct {
    const char* name;
    bool relative;  // given as it stands, from the folder as the working directory
  } cases[] = {{"\xff\xfe latin-1 \xe9.chm", false}, {"-reverse", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + "/" + c.name;
    std::filesystem::copy_file(book, path, std::filesystem::copy_options::overwrite_existing);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const pid_t pid = StartProgram({CORVELLA_HELP_TOOL, c.relative ? std::string(c.name) : path + "::/IDH_INDEX.htm"},
                                   {}, nullptr);
    std::filesystem::current_path(before);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(ProcessOpens(pid, path));
    ::kill(pid, SIGTERM);
    WaitExitCode(pid);
  }
  std::filesystem::remove_all(folder);
}
#endif

}  // namespace

