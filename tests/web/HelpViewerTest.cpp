#include "CHelpViewerWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStringListModel>
#include <QTabWidget>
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
#include "CHelpIndexPane.h"
#include "CHelpSearchPane.h"
#include "CHelpTopicChooser.h"
#include "support/ChildProcess.h"
#include "support/GeneratedHelpFile.h"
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
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Welcome"));
    ASSERT_EQ(tree.topLevelItem(1)->childCount(), 1);
    EXPECT_EQ(tree.topLevelItem(1)->child(0)->text(0), QStringLiteral("Options & settings"));
    EXPECT_EQ(CurrentEntry(window), QStringLiteral("Using Bastion Suite"));
    EXPECT_EQ(tree.headerItem()->text(0), language == kGerman ? QStringLiteral("Inhalt") : QStringLiteral("Contents"));
    EXPECT_EQ(window.BackAction()->text(), language == kGerman ? QStringLiteral("&Zurück") : QStringLiteral("&Back"));
    SaveScreenshot(window, language == kGerman ? "help-viewer-topic-DE" : "help-viewer-topic-EN");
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

TEST(HelpViewer, SaysSoWhenTheHelpFileCannotBeOpened) {
  struct Case {
    std::uint16_t language;
    std::string argument;
    const char* title;
    const char* message;
  } cases[] = {
      {kEnglish, "missing.chm::/IDH_INDEX.htm", "Help", "The help file %1 could not be opened."},
      {kGerman, "missing.chm", "Hilfe", "Die Hilfedatei %1 konnte nicht geöffnet werden."},
      // Something that is no help file at all.
      {kEnglish, "book/toc.hhc", "Help", "The help file %1 could not be opened."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    ScopedLanguage language(c.language);
    CHelpViewerWindow window(Help(c.argument));
    ShowAndSettle(window);
    EXPECT_FALSE(window.HasHelpFile());
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.title));
    const QString file = QString::fromUtf8(Help(c.argument)).section(QStringLiteral("::/"), 0, 0);
    EXPECT_EQ(window.Browser()->toPlainText(), QString::fromUtf8(c.message).arg(file));
    EXPECT_FALSE(window.ContentsTree()->isVisible());
    EXPECT_FALSE(window.HomeAction()->isEnabled());
    if (c.language == kGerman) SaveScreenshot(window, "help-viewer-missing-file-DE");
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

// Types text into a field as the keyboard would, characters beyond ASCII included.
void Type(QWidget* field, const QString& text) {
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The rows the Index tab lists.
QStringList KeywordRows(const CHelpIndexPane& pane) {
  return static_cast<const QStringListModel*>(pane.KeywordList()->model())->stringList();
}

// The texts the page view marks.
QStringList MarkedTexts(const CHelpBrowser& browser) {
  QStringList marked;
  for (const QTextEdit::ExtraSelection& mark : browser.extraSelections()) marked.append(mark.cursor.selectedText());
  return marked;
}

QStringList ResultTitles(const CHelpSearchPane& pane) {
  QStringList titles;
  for (int i = 0; i < pane.ResultList()->count(); ++i) titles.append(pane.ResultList()->item(i)->text());
  return titles;
}

// Shows the Search tab and waits until its index is there.
void ShowSearch(CHelpViewerWindow& window) {
  ASSERT_NE(window.SearchPane(), nullptr);
  window.SideTabs()->setCurrentWidget(window.SearchPane());
  QTRY_VERIFY_WITH_TIMEOUT(window.SearchPane()->IsIndexReady(), 60000);
}

void Search(CHelpSearchPane& pane, const QString& query) {
  pane.QueryField()->clear();
  Type(pane.QueryField(), query);
  QTest::keyClick(pane.QueryField(), Qt::Key_Return);
}

// The index is read only when its tab first shows; the filter keeps the keywords that hold the
// text typed, a keyword with the sub-keywords under it, and Enter opens the first one's page.
TEST(HelpViewer, TheIndexFiltersAsOneTypesAndEnterOpensThePage) {
  for (const std::uint16_t language : {kEnglish, kGerman}) {
    SCOPED_TRACE(language);
    ScopedLanguage scoped(language);
    CHelpViewerWindow window(Help("BSU6en.chm"));
    ShowAndSettle(window);
    CHelpIndexPane* pane = window.IndexPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->IsLoaded());
    QTabWidget& tabs = *window.SideTabs();
    ASSERT_EQ(tabs.count(), 3);
    EXPECT_EQ(tabs.tabText(1), QStringLiteral("Index"));
    EXPECT_EQ(tabs.tabText(2), language == kGerman ? QStringLiteral("Suchen") : QStringLiteral("Search"));
    tabs.setCurrentWidget(pane);
    QTRY_VERIFY_WITH_TIMEOUT(pane->IsLoaded(), 60000);
    EXPECT_EQ(KeywordRows(*pane), (QStringList{"autostart", "contact", "languages", QStringLiteral("    Übersetzungen"), "traces"}));

    const struct {
      const char* typed;
      QStringList rows;
    } cases[] = {
        {"AUTO", {"autostart"}},
        {"lang", {"languages", QStringLiteral("    Übersetzungen")}},
        // A sub-keyword found on its own.
        {"übersetz", {QStringLiteral("    Übersetzungen")}},
        {"ac", {"contact", "traces"}},
        {"nothing like it", {}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      pane->FilterField()->clear();
      Type(pane->FilterField(), QString::fromUtf8(c.typed));
      EXPECT_EQ(KeywordRows(*pane), c.rows);
      EXPECT_EQ(pane->KeywordList()->isVisible(), !c.rows.isEmpty());
    }
    SaveScreenshot(window, language == kGerman ? "help-viewer-index-nothing-DE" : "help-viewer-index-nothing-EN");

    pane->FilterField()->clear();
    QTest::keyClicks(pane->FilterField(), QStringLiteral("tra"));
    SaveScreenshot(window, language == kGerman ? "help-viewer-index-DE" : "help-viewer-index-EN");
    QTest::keyClick(pane->FilterField(), Qt::Key_Return);
    EXPECT_EQ(window.Browser()->source(), Page(CHelpBrowser::kBook, "IDH_SCANNING.htm"));
    // Down in the field moves through the list; Enter opens the entry there.
    pane->FilterField()->clear();
    QTest::keyClick(pane->FilterField(), Qt::Key_Down);
    QTest::keyClick(pane->FilterField(), Qt::Key_Down);
    QTest::keyClick(pane->FilterField(), Qt::Key_Return);
    EXPECT_EQ(window.Browser()->source(), Page(CHelpBrowser::kBook, "IDH_LANGUAGES.htm"));
    // A click opens an entry as well.
    QListView& list = *pane->KeywordList();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.visualRect(list.model()->index(0, 0)).center());
    EXPECT_EQ(window.Browser()->source(), Page(CHelpBrowser::kBook, "IDH_OPTIONS.htm"));
  }
}

// A keyword with several pages asks which one to open, listing them by the titles the index
// gives or, where it gives none, by the pages' own titles.
TEST(HelpViewer, AKeywordWithSeveralPagesOffersTheChoice) {
  CHelpViewerWindow window(Help("BSU6en.chm::/IDH_OPTIONS.htm"));
  ShowAndSettle(window);
  CHelpIndexPane& pane = *window.IndexPane();
  window.SideTabs()->setCurrentWidget(&pane);
  QTRY_VERIFY_WITH_TIMEOUT(pane.IsLoaded(), 60000);
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open);
    pane.FilterField()->clear();
    QTest::keyClicks(pane.FilterField(), QStringLiteral("contact"));
    QTest::keyClick(pane.FilterField(), Qt::Key_Return);
    auto* chooser = pane.findChild<CHelpTopicChooser*>();
    ASSERT_NE(chooser, nullptr);
    QTRY_VERIFY(chooser->isVisible());
    QListWidget& topics = *chooser->TopicList();
    ASSERT_EQ(topics.count(), 2);
    EXPECT_EQ(topics.item(0)->text(), QStringLiteral("Support from the maker"));
    EXPECT_EQ(topics.item(1)->text(), QStringLiteral("Welcome"));
    if (!open) {
      SaveScreenshot(*chooser, "help-viewer-topic-chooser-EN");
      QTest::keyClick(&topics, Qt::Key_Escape);
      QTRY_VERIFY(pane.findChild<CHelpTopicChooser*>() == nullptr);
      EXPECT_EQ(window.Browser()->source(), Page(CHelpBrowser::kBook, "IDH_OPTIONS.htm"));
      continue;
    }
    topics.setCurrentRow(1);
    QTest::keyClick(&topics, Qt::Key_Return);
    QTRY_VERIFY(pane.findChild<CHelpTopicChooser*>() == nullptr);
    EXPECT_EQ(window.Browser()->source(), Page(CHelpBrowser::kBook, "index.htm"));
  }
}

// The search finds the pages that hold every word typed, in whatever case and however the page
// writes its characters, and nothing that stands only in the markup.
TEST(HelpViewer, SearchFindsThePagesThatHoldTheWords) {
  CHelpViewerWindow window(Help("BSU6en.chm"));
  ShowAndSettle(window);
  CHelpSearchPane& pane = *window.SearchPane();
  // A search asked for while the pages are still being indexed runs once they are.
  window.SideTabs()->setCurrentWidget(&pane);
  ASSERT_TRUE(pane.IsIndexing());
  Search(pane, QStringLiteral("hidden"));
  EXPECT_EQ(pane.ResultList()->count(), 0);
  QTRY_COMPARE_WITH_TIMEOUT(ResultTitles(pane), QStringList{"Options and settings"}, 60000);
  const struct {
    const char* query;
    QStringList titles;
  } cases[] = {
      {"hidden", {"Options and settings"}},
      {"DESKTOP", {"Options and settings", "Scanning for traces"}},
      // In the page as UTF-8 and as &auml; and &#39;.
      {"ÜBERSETZUNGEN", {"Languages"}},
      {"schaltflächen", {"Languages"}},
      {"desktop's", {"Languages"}},
      // Every word must be there; the page with more hits comes first.
      {"suite traces", {"Scanning for traces", "Welcome"}},
      // Only in the title, a style sheet, a script, a comment or an attribute.
      {"tracewipe", {}},
      {"stylesheet", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    Search(pane, QString::fromUtf8(c.query));
    EXPECT_EQ(ResultTitles(pane), c.titles);
  }
}

TEST(HelpViewer, EnterOpensAPageFoundWithItsHitsMarked) {
  for (const std::uint16_t language : {kEnglish, kGerman}) {
    SCOPED_TRACE(language);
    ScopedLanguage scoped(language);
    CHelpViewerWindow window(Help("BSU6en.chm"));
    ShowAndSettle(window);
    ShowSearch(window);
    CHelpSearchPane& pane = *window.SearchPane();
    CHelpBrowser& browser = *window.Browser();
    // The word stands only on the third page of the contents.
    Search(pane, QStringLiteral("Hidden"));
    ASSERT_EQ(ResultTitles(pane), QStringList{"Options and settings"});
    ASSERT_TRUE(pane.ResultList()->hasFocus());
    QTest::keyClick(pane.ResultList(), Qt::Key_Return);
    EXPECT_EQ(browser.source(), Page(CHelpBrowser::kBook, "IDH_OPTIONS.htm"));
    EXPECT_EQ(MarkedTexts(browser), QStringList{"hidden"});
    SaveScreenshot(window, language == kGerman ? "help-viewer-search-DE" : "help-viewer-search-EN");
    EXPECT_EQ(browser.textCursor().position(), browser.toPlainText().indexOf(QStringLiteral("hidden")));

    Search(pane, QStringLiteral("Übersetzungen schaltflächen"));
    ASSERT_EQ(pane.ResultList()->count(), 1);
    QTest::keyClick(pane.ResultList(), Qt::Key_Return);
    EXPECT_EQ(browser.source(), Page(CHelpBrowser::kBook, "IDH_LANGUAGES.htm"));
    EXPECT_EQ(MarkedTexts(browser), (QStringList{QStringLiteral("Übersetzungen"), QStringLiteral("Schaltflächen")}));
    // The marks go with their page.
    window.BackAction()->trigger();
    EXPECT_EQ(browser.source(), Page(CHelpBrowser::kBook, "IDH_OPTIONS.htm"));
    EXPECT_TRUE(browser.extraSelections().isEmpty());

    Search(pane, QStringLiteral("zebra"));
    EXPECT_EQ(pane.ResultList()->count(), 0);
    const QLabel* status = nullptr;
    for (QLabel* label : pane.findChildren<QLabel*>()) {
      if (label->isVisible() && label->buddy() == nullptr) status = label;
    }
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), language == kGerman ? QStringLiteral("Kein Thema enthält alle diese Wörter.")
                                                  : QStringLiteral("No topic contains all of these words."));
  }
}

// The window goes while its threads read the keyword index and index the pages (both take far
// longer than the window stays on a file of 3,000 pages with a keyword index of 1 MB): it stops
// them and waits for them, and nothing they sent arrives afterwards. The sanitizer build shows
// any use of freed memory.
TEST(HelpViewer, ClosingTheWindowWhileTheIndexesAreReadIsClean) {
  const std::string file = GeneratedHelpFile(CORVELLA_HELP_FIXTURES, "Generated", {3000, 300, 1000000}, CORVELLA_CHMCMD);
  ASSERT_FALSE(file.empty());
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    auto window = std::make_unique<CHelpViewerWindow>(QByteArray::fromStdString(file));
    ShowAndSettle(*window);
    window->SideTabs()->setCurrentWidget(window->IndexPane());
    window->SideTabs()->setCurrentWidget(window->SearchPane());
    ASSERT_FALSE(window->IndexPane()->IsLoaded());
    ASSERT_TRUE(window->SearchPane()->IsIndexing());
    EXPECT_TRUE(window->SearchPane()->Progress()->isVisible());
    // Now and then with reports of the threads on their way.
    if (round % 2 == 1) QApplication::processEvents();
    window->close();
    window.reset();
    QApplication::processEvents();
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

