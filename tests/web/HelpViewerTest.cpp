#include "CHelpViewerWindow.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractTextDocumentLayout>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStringListModel>
#include <QTabWidget>
#include <QTextLayout>
#include <QWheelEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CHelpBrowser.h"
#include "CHelpFindBar.h"
#include "ViewerTexts.h"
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

// A copy of the English fixture under a name without a language code, so that the viewer speaks
// the desktop's language; removed with the object.
class HelpInDesktopLanguage {
 public:
  HelpInDesktopLanguage()
      : m_folder(std::filesystem::temp_directory_path() / ("corvella-help-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(m_folder);
    std::filesystem::copy_file(std::string(CORVELLA_HELP_FIXTURES) + "/BSU6en.chm", m_folder / "BSU6.chm",
                               std::filesystem::copy_options::overwrite_existing);
  }
  ~HelpInDesktopLanguage() {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  QByteArray File() const { return QByteArray::fromStdString((m_folder / "BSU6.chm").string()); }

 private:
  std::filesystem::path m_folder;
};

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

// The viewer speaks the language of the help file, named by its suffix, else the desktop's:
// menus, buttons, the contents and the find bar.
TEST(HelpViewer, SpeaksTheLanguageOfTheHelpFile) {
  struct Case {
    std::uint16_t desktop;
    const char* file;
    std::uint16_t expected;
  } cases[] = {
      {kEnglish, "TESTde.chm::/IDH_INDEX.htm", kGerman},
      {kGerman, "TESTen.chm::/IDH_INDEX.htm", kEnglish},
      {kGerman, "missing.chm", kGerman},
      {kEnglish, "missingNL.CHM", 5},
      {kEnglish, "missingfr.chm", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ScopedLanguage desktop(c.desktop);
    CHelpViewerWindow window(Help(c.file));
    ShowAndSettle(window);
    EXPECT_EQ(ViewerLanguage(), c.expected);
    auto text = [&c](ViewerTextId id) { return ViewerText(c.expected, id); };
    EXPECT_EQ(window.ContentsTree()->headerItem()->text(0), text(ViewerTextId::Contents));
    EXPECT_EQ(window.BackAction()->text(), text(ViewerTextId::Back));
    EXPECT_EQ(window.PrintAction()->text(), text(ViewerTextId::Print));
    QStringList menus;
    for (const QAction* menu : window.menuBar()->actions()) menus << menu->text();
    EXPECT_EQ(menus, QStringList({text(ViewerTextId::FileMenu), text(ViewerTextId::EditMenu),
                                  text(ViewerTextId::ViewMenu), text(ViewerTextId::GoMenu)}));
    QString fieldLabel;
    for (const QLabel* label : window.FindBar()->findChildren<QLabel*>())
      if (label->buddy() == window.FindBar()->Field()) fieldLabel = label->text();
    EXPECT_EQ(fieldLabel, text(ViewerTextId::FindLabel));
    EXPECT_EQ(window.FindBar()->NotFoundNote()->text(), text(ViewerTextId::NotFound));
    if (c.expected == kGerman && window.HasHelpFile()) {
      EXPECT_EQ(window.BackAction()->text(), QStringLiteral("&Zurück"));
      EXPECT_EQ(window.ContentsTree()->headerItem()->text(0), QStringLiteral("Inhalt"));
      window.FindAction()->trigger();
      QTest::keyClicks(window.FindBar()->Field(), QStringLiteral("Demo"));
      window.menuBar()->actions().at(1)->menu()->popup(window.menuBar()->mapToGlobal(QPoint(60, 20)));
      QApplication::processEvents();
      SaveScreenshot(window, "help-viewer-topic-DE");
      window.menuBar()->actions().at(1)->menu()->grab().save(
          QString::fromStdString(ScreenshotDir() + "/help-viewer-edit-menu-DE.png"));
      window.menuBar()->actions().at(1)->menu()->close();
    }
  }
}

// Every language has every text, with the same placeholders as the English one, and the menus'
// mnemonics are distinct within the menu bar and within each menu.
TEST(HelpViewer, TheViewersTextsAreCompleteInEveryLanguage) {
  const std::vector<std::vector<ViewerTextId>> menus = {
      {ViewerTextId::FileMenu, ViewerTextId::EditMenu, ViewerTextId::ViewMenu, ViewerTextId::GoMenu},
      {ViewerTextId::Print, ViewerTextId::Close},
      {ViewerTextId::Copy, ViewerTextId::Find, ViewerTextId::FindNext, ViewerTextId::FindPrevious},
      {ViewerTextId::ZoomIn, ViewerTextId::ZoomOut, ViewerTextId::ActualSize},
      {ViewerTextId::Back, ViewerTextId::Forward, ViewerTextId::Home},
  };
  for (std::uint16_t language = 0; language < kViewerLanguageCount; ++language) {
    SCOPED_TRACE(language);
    for (int i = 0; i < static_cast<int>(ViewerTextId::Count); ++i) {
      const auto id = static_cast<ViewerTextId>(i);
      const QString text = ViewerText(language, id);
      const QString english = ViewerText(kEnglish, id);
      EXPECT_FALSE(text.trimmed().isEmpty()) << i;
      EXPECT_EQ(text.count(QStringLiteral("%1")), english.count(QStringLiteral("%1"))) << i;
      EXPECT_EQ(text.count(QLatin1Char('&')), english.count(QLatin1Char('&'))) << text.toStdString();
      // Words that several languages share: "Index" and the Italian "&File".
      const bool shared = (id == ViewerTextId::IndexTab && language != 3 && language != 4) ||
                          (language == 4 && id == ViewerTextId::FileMenu);
      if (language != kEnglish && i != static_cast<int>(ViewerTextId::Title) && text == english && !shared)
        ADD_FAILURE() << "untranslated: " << text.toStdString();
    }
    for (const auto& menu : menus) {
      QString keys;
      for (const ViewerTextId id : menu) {
        const QString text = ViewerText(language, id);
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0) << text.toStdString();
        const QChar key = text.at(amp + 1).toLower();
        EXPECT_FALSE(keys.contains(key)) << text.toStdString();
        keys += key;
      }
    }
  }
  EXPECT_EQ(ViewerText(static_cast<std::uint16_t>(9), ViewerTextId::Back), ViewerText(kEnglish, ViewerTextId::Back));
}

TEST(HelpViewer, TheLanguageOfAHelpFileIsTheCodeBeforeItsExtension) {
  const struct {
    const char* path;
    int language;
  } cases[] = {
      {"/opt/p/BSU6en.chm", 0}, {"BSU6de.chm", 1},   {"/x/TESTFR.CHM", 2}, {"a/b/COFR6es.Chm", 3},
      {"it.chm", 4},            {"channelBSU6nl.chm", 5}, {"BSU6.chm", -1},   {"BSU6xx.chm", -1},
      {"BSU6de.htm", -1},       {"de/BSU6.chm", -1},  {".chm", -1},       {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(HelpFileLanguage(QByteArray(c.path)), c.language) << c.path;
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
      {kEnglish, TruncatedCopy("directory-BSU6en.chm", 4096), "Help", kDamaged},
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

// The block whose text is text; invalid when the page has none.
QTextBlock BlockOf(const CHelpBrowser& browser, const QString& text) {
  for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next())
    if (block.text() == text) return block;
  return QTextBlock();
}

QTextBlock BlockStartingWith(const CHelpBrowser& browser, const QString& text) {
  for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next())
    if (block.text().startsWith(text)) return block;
  return QTextBlock();
}

// Where the block starts, in pixels from the top of the view.
double TopInView(const CHelpBrowser& browser, const QTextBlock& block) {
  return browser.document()->documentLayout()->blockBoundingRect(block).top() - browser.verticalScrollBar()->value();
}

QTreeWidgetItem* EntryNamed(const CHelpViewerWindow& window, const QString& name) {
  for (QTreeWidgetItemIterator it(window.ContentsTree()); *it != nullptr; ++it)
    if ((*it)->text(0) == name) return *it;
  ADD_FAILURE() << "no contents entry " << name.toStdString();
  return nullptr;
}

void ClickEntry(CHelpViewerWindow& window, const QString& name) {
  QTreeWidget& tree = *window.ContentsTree();
  QTreeWidgetItem* entry = EntryNamed(window, name);
  if (entry == nullptr) return;
  tree.scrollToItem(entry);
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualItemRect(entry).center());
}

TEST(HelpViewer, APageTheFileLacksShowsPageNotFoundWithItsAddress) {
  const QString notFound = QStringLiteral("Page not found\nThe page BSU6en.chm::/IDH_REMOVED.htm is not in the help file.");
  CHelpViewerWindow window(Help("BSU6en.chm::/IDH_REFERENCE.htm"));
  ShowAndSettle(window);
  CHelpBrowser& browser = *window.Browser();
  // From a link in a page, and back.
  ClickLink(browser, QStringLiteral("IDH_REMOVED.htm"));
  EXPECT_EQ(browser.source(), Page(CHelpBrowser::kBook, "IDH_REMOVED.htm"));
  EXPECT_TRUE(browser.ShowsMissingPage());
  EXPECT_EQ(browser.toPlainText(), notFound);
  SaveScreenshot(window, "help-viewer-page-not-found-EN");
  window.BackAction()->trigger();
  EXPECT_EQ(browser.source(), Page(CHelpBrowser::kBook, "IDH_REFERENCE.htm"));
  EXPECT_FALSE(browser.ShowsMissingPage());
  // From an entry of the contents.
  ClickEntry(window, QStringLiteral("Removed page"));
  EXPECT_EQ(browser.toPlainText(), notFound);
  EXPECT_EQ(CurrentEntry(window), QStringLiteral("Removed page"));
  ClickEntry(window, QStringLiteral("Support"));
  EXPECT_TRUE(browser.toPlainText().startsWith(QStringLiteral("Support from the maker")));

  ScopedLanguage german(kGerman);
  CHelpViewerWindow germanWindow(Help("TESTde.chm::/IDH_INDEX.htm"));
  ShowAndSettle(germanWindow);
  germanWindow.Browser()->FollowLink(QUrl(QStringLiteral("IDH_NOT_WRITTEN.htm")));
  EXPECT_EQ(germanWindow.Browser()->toPlainText(),
            QStringLiteral("Seite nicht gefunden\nDie Seite TESTde.chm::/IDH_NOT_WRITTEN.htm ist nicht in der Hilfedatei "
                           "enthalten."));
  SaveScreenshot(germanWindow, "help-viewer-page-not-found-DE");
}

TEST(HelpViewer, TheArrowKeysInTheContentsOpenTheEntryTheyReach) {
  CHelpViewerWindow window(Help("BSU6en.chm::/IDH_INDEX.htm"));
  ShowAndSettle(window);
  CHelpBrowser& browser = *window.Browser();
  QTreeWidget& tree = *window.ContentsTree();
  tree.setFocus();
  QApplication::processEvents();
  // The focus alone opens nothing.
  EXPECT_EQ(browser.source(), Page(CHelpBrowser::kBook, "IDH_INDEX.htm"));
  const struct {
    Qt::Key key;
    const char* entry;
    const char* page;
  } steps[] = {
      {Qt::Key_Down, "Options & settings", "IDH_OPTIONS.htm"},
      {Qt::Key_Down, "Support", "IDH_SUPPORT.htm"},
      {Qt::Key_Up, "Options & settings", "IDH_OPTIONS.htm"},
      {Qt::Key_Home, "Welcome", "index.htm"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.entry);
    QTest::keyClick(&tree, step.key);
    EXPECT_EQ(CurrentEntry(window), QString::fromUtf8(step.entry));
    EXPECT_EQ(browser.source(), Page(CHelpBrowser::kBook, step.page));
  }
  EXPECT_TRUE(tree.hasFocus());
}

// A topic or a link naming a place inside a page opens the page at that place: its block at the
// top of the view.
TEST(HelpViewer, APlaceInsideAPageOpensScrolledToIt) {
  CHelpViewerWindow window(Help("BSU6en.chm::/IDH_REFERENCE.htm#usage"));
  ShowAndSettle(window);
  CHelpBrowser& browser = *window.Browser();
  QUrl usage = Page(CHelpBrowser::kBook, "IDH_REFERENCE.htm");
  usage.setFragment(QStringLiteral("usage"));
  EXPECT_EQ(browser.source(), usage);
  const QTextBlock heading = BlockOf(browser, QStringLiteral("Usage"));
  ASSERT_TRUE(heading.isValid());
  auto expectAtTop = [&](const char* how) {
    SCOPED_TRACE(how);
    EXPECT_GT(browser.verticalScrollBar()->value(), 0);
    const double top = TopInView(browser, BlockOf(browser, QStringLiteral("Usage")));
    EXPECT_GE(top, -1.0);
    EXPECT_LT(top, 40.0);
  };
  expectAtTop("the argument");
  SaveScreenshot(window, "help-viewer-anchor-EN");

  // From the top of the page by its own link.
  browser.verticalScrollBar()->setValue(0);
  ClickLink(browser, QStringLiteral("#usage"));
  expectAtTop("a link inside the page");
  // By an entry of the contents, from another page.
  window.HomeAction()->trigger();
  ClickEntry(window, QStringLiteral("Usage"));
  EXPECT_EQ(browser.source(), usage);
  expectAtTop("a contents entry");
  // A link into another page at a place.
  browser.setSource(Page(CHelpBrowser::kBook, "IDH_REFERENCE.htm"));
  ClickLink(browser, QStringLiteral("IDH_LAYOUT.htm#code"));
  EXPECT_EQ(browser.source().fragment(), QStringLiteral("code"));
  QApplication::processEvents();
  // This page ends before its place could reach the top: the place is in view.
  const double top = TopInView(browser, BlockOf(browser, QStringLiteral("Code")));
  EXPECT_GE(top, 0.0);
  EXPECT_LT(top, browser.viewport()->height() - 40);
}

TEST(HelpViewer, AStyleSheetLinkedWithoutItsTypeApplies) {
  CHelpViewerWindow window(Help("BSU6en.chm::/IDH_LAYOUT.htm"));
  ShowAndSettle(window);
  const QTextBlock plain = BlockStartingWith(*window.Browser(), QStringLiteral("Body text"));
  ASSERT_TRUE(plain.isValid());
  EXPECT_EQ(plain.begin().fragment().charFormat().foreground().color(), QColor(0x8b, 0x00, 0x00));
  EXPECT_DOUBLE_EQ(plain.begin().fragment().charFormat().fontPointSize(), 10.0);
}

// Words are never broken, also in a table squeezed by a narrow window; a cell's text stays in
// its column; <pre> and white-space: nowrap keep their lines.
TEST(HelpViewer, WordsAndPreformattedLinesAreNeverBroken) {
  CHelpViewerWindow window(Help("BSU6en.chm::/IDH_LAYOUT.htm"));
  window.resize(520, 600);
  ShowAndSettle(window);
  CHelpBrowser& browser = *window.Browser();
  QApplication::processEvents();
  SaveScreenshot(window, "help-viewer-narrow-table-EN");
  for (const char* word : {"TCustomBitBtn", "TCustomStaticText"}) {
    SCOPED_TRACE(word);
    const QTextBlock code = BlockOf(browser, QString::fromLatin1(word));
    ASSERT_TRUE(code.isValid());
    ASSERT_NE(code.layout(), nullptr);
    EXPECT_EQ(code.layout()->lineCount(), 1);
    // The text ends before the next column begins.
    const QTextBlock unit = code.next();
    const QRectF codeRect = browser.document()->documentLayout()->blockBoundingRect(code);
    const QRectF unitRect = browser.document()->documentLayout()->blockBoundingRect(unit);
    EXPECT_LE(codeRect.left() + code.layout()->lineAt(0).naturalTextWidth(), unitRect.left());
  }
  // The description still wraps at its words.
  const QTextBlock description = BlockStartingWith(browser, QStringLiteral("A push button"));
  ASSERT_TRUE(description.isValid());
  EXPECT_GT(description.layout()->lineCount(), 1);

  EXPECT_TRUE(browser.toPlainText().contains(QStringLiteral("    Button.Caption := 'Run';   { four spaces kept }")));
  const QTextBlock pre = BlockStartingWith(browser, QStringLiteral("    Button.Caption"));
  ASSERT_TRUE(pre.isValid());
  EXPECT_EQ(pre.layout()->lineCount(), 1);
  QTextBlock nowrap;
  for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next())
    if (block.text().replace(QChar::Nbsp, QLatin1Char(' ')).startsWith(QStringLiteral("This line is kept"))) nowrap = block;
  ASSERT_TRUE(nowrap.isValid());
  EXPECT_EQ(nowrap.layout()->lineCount(), 1);
}

// Ctrl+F opens the find bar; typing finds the first hit, F3 the next, Shift+F3 the one before,
// every hit marked; Escape closes the bar and removes the marks.
TEST(HelpViewer, FindsTextOnThePage) {
  CHelpViewerWindow window(Help("BSU6en.chm::/IDH_REFERENCE.htm"));
  ShowAndSettle(window);
  CHelpBrowser& browser = *window.Browser();
  CHelpFindBar& bar = *window.FindBar();
  EXPECT_FALSE(bar.isVisible());
  QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(bar.isVisible());
  EXPECT_TRUE(bar.Field()->hasFocus());
  QTest::keyClicks(bar.Field(), QStringLiteral("usage"));
  // "Usage" three times: the link, the heading and the paragraph after it.
  std::vector<int> hits;
  for (QTextCursor each = browser.document()->find(QStringLiteral("usage")); !each.isNull();
       each = browser.document()->find(QStringLiteral("usage"), each))
    hits.push_back(each.selectionStart());
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(browser.textCursor().selectionStart(), hits[0]);
  EXPECT_EQ(browser.textCursor().selectedText(), QStringLiteral("Usage"));
  EXPECT_EQ(browser.extraSelections().size(), 4);  // each hit, and the one found above them
  QTest::keyClick(bar.Field(), Qt::Key_F3);
  EXPECT_EQ(browser.textCursor().selectionStart(), hits[1]);
  // The hit found is in view.
  const QRect found = browser.cursorRect(browser.textCursor());
  EXPECT_TRUE(browser.viewport()->rect().contains(found)) << found.y();
  SaveScreenshot(window, "help-viewer-find-EN");
  QTest::keyClick(bar.Field(), Qt::Key_Return);
  EXPECT_EQ(browser.textCursor().selectionStart(), hits[2]);
  QTest::keyClick(bar.Field(), Qt::Key_F3);  // round to the first
  EXPECT_EQ(browser.textCursor().selectionStart(), hits[0]);
  QTest::keyClick(bar.Field(), Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(browser.textCursor().selectionStart(), hits[2]);
  EXPECT_FALSE(bar.NotFoundNote()->isVisible());

  QTest::keyClicks(bar.Field(), QStringLiteral("zz"));
  EXPECT_TRUE(bar.NotFoundNote()->isVisible());
  EXPECT_TRUE(browser.extraSelections().isEmpty());
  QTest::keyClick(bar.Field(), Qt::Key_Backspace);
  QTest::keyClick(bar.Field(), Qt::Key_Backspace);
  EXPECT_FALSE(bar.NotFoundNote()->isVisible());
  QTest::keyClick(bar.Field(), Qt::Key_Escape);
  EXPECT_FALSE(bar.isVisible());
  EXPECT_TRUE(browser.hasFocus());
  // F3 with the bar closed opens it at the next hit; Escape on the page closes it too.
  QTest::keyClick(&browser, Qt::Key_F3);
  EXPECT_TRUE(bar.isVisible());
  EXPECT_EQ(browser.textCursor().selectedText().toLower(), QStringLiteral("usage"));
  browser.setFocus();
  QTest::keyClick(&browser, Qt::Key_Escape);
  EXPECT_FALSE(bar.isVisible());
  EXPECT_TRUE(browser.extraSelections().isEmpty());
}

// The zoom scales all text: text without a size, and text whose size the page's style sheet
// sets in points or pixels. Ctrl+0 brings back the page's own size.
TEST(HelpViewer, ZoomScalesAllTextOfThePage) {
  CHelpViewerWindow window(Help("BSU6en.chm::/IDH_LAYOUT.htm"));
  ShowAndSettle(window);
  CHelpBrowser& browser = *window.Browser();
  auto lineHeight = [&](const QString& start) {
    const QTextBlock block = BlockStartingWith(browser, start);
    EXPECT_TRUE(block.isValid()) << start.toStdString();
    return block.isValid() && block.layout()->lineCount() > 0 ? block.layout()->lineAt(0).height() : 0.0;
  };
  const QStringList texts = {QStringLiteral("Body text"), QStringLiteral("Class"), QStringLiteral("A push button"),
                             QStringLiteral("Layout")};
  std::vector<double> before;
  for (const QString& text : texts) before.push_back(lineHeight(text));
  QTest::keyClick(&window, Qt::Key_Plus, Qt::ControlModifier);
  QTest::keyClick(&window, Qt::Key_Plus, Qt::ControlModifier);
  QTest::keyClick(&window, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(browser.Zoom(), 150);
  QApplication::processEvents();
  for (qsizetype i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i].toStdString());
    EXPECT_GT(lineHeight(texts[i]), before[i] * 1.3);
  }
  SaveScreenshot(window, "help-viewer-zoom-150-EN");
  // Zoom stays when another page opens, and applies to it.
  ClickEntry(window, QStringLiteral("Using Bastion Suite"));
  EXPECT_EQ(browser.Zoom(), 150);
  ClickEntry(window, QStringLiteral("Layout"));
  EXPECT_GT(lineHeight(texts[0]), before[0] * 1.3);

  QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(browser.Zoom(), 100);
  for (qsizetype i = 0; i < texts.size(); ++i) EXPECT_DOUBLE_EQ(lineHeight(texts[i]), before[i]) << texts[i].toStdString();
  QTest::keyClick(&window, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(browser.Zoom(), 90);

  // Ctrl and the wheel: one notch a step.
  const QPoint at = browser.viewport()->rect().center();
  QWheelEvent wheel(at, browser.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(browser.viewport(), &wheel);
  EXPECT_EQ(browser.Zoom(), 110);
}

// For screen readers the page is a read-only document named after its title, its text readable
// through the text interface, and its links are links that a press follows.
TEST(HelpViewer, ThePageIsADocumentWithLinksForScreenReaders) {
  CHelpViewerWindow window(Help("BSU6en.chm::/IDH_REFERENCE.htm"));
  ShowAndSettle(window);
  CHelpBrowser& browser = *window.Browser();
  QAccessibleInterface* page = QAccessible::queryAccessibleInterface(&browser);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->role(), QAccessible::Document);
  EXPECT_TRUE(page->state().readOnly);
  EXPECT_FALSE(page->state().editable);
  EXPECT_EQ(page->text(QAccessible::Name), QStringLiteral("Reference"));
  QAccessibleTextInterface* text = page->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->characterCount(), browser.toPlainText().size());
  EXPECT_EQ(text->text(0, text->characterCount()), browser.toPlainText());
  EXPECT_EQ(text->text(0, 9), QStringLiteral("Reference"));
  const QRect first = text->characterRect(0);
  EXPECT_FALSE(first.isEmpty());
  EXPECT_EQ(text->offsetAtPoint(first.center()), 0);

  const struct {
    const char* name;
    const char* address;
  } links[] = {{"Usage", "#usage"}, {"code table", "IDH_LAYOUT.htm#code"}, {"removed page", "IDH_REMOVED.htm"}};
  ASSERT_EQ(page->childCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(links[i].name);
    QAccessibleInterface* link = page->child(i);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_TRUE(link->state().linked);
    EXPECT_EQ(link->text(QAccessible::Name), QString::fromUtf8(links[i].name));
    EXPECT_EQ(link->text(QAccessible::Description), QString::fromUtf8(links[i].address));
    EXPECT_EQ(link->parent(), page);
    EXPECT_EQ(page->indexOfChild(link), i);
    EXPECT_EQ(page->childAt(link->rect().center().x(), link->rect().center().y()), link);
    ASSERT_NE(link->actionInterface(), nullptr);
  }
  // Pressing a link follows it; the new page has links of its own.
  page->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(browser.source(), Page(CHelpBrowser::kBook, "IDH_REMOVED.htm"));
  EXPECT_EQ(page->childCount(), 0);
  EXPECT_EQ(page->text(QAccessible::Name), QStringLiteral("Page not found"));
  window.BackAction()->trigger();
  EXPECT_EQ(page->childCount(), 3);
}

// Print writes the page shown; here to a PDF file, as the print dialog's "Print to File" does.
TEST(HelpViewer, PrintsThePageToAPdfFile) {
  CHelpViewerWindow window(Help("BSU6en.chm::/IDH_LAYOUT.htm"));
  ShowAndSettle(window);
  EXPECT_TRUE(window.PrintAction()->isEnabled());
  const QString pdf = QString::fromStdString(ScreenshotDir() + "/help-viewer-print-EN.pdf");
  QFile::remove(pdf);
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    window.PrintTo(printer);
  }
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  EXPECT_GT(bytes.size(), 2000);
  // Where poppler's renderer is at hand, the first page shows ink, not a blank sheet.
  if (QFile::exists(QStringLiteral("/usr/bin/pdftoppm"))) {
    const std::string prefix = ScreenshotDir() + "/help-viewer-print-EN";
    const pid_t pid = StartProgram({"/usr/bin/pdftoppm", "-png", "-r", "50", "-f", "1", "-l", "1", "-singlefile",
                                    pdf.toStdString(), prefix},
                                   {}, nullptr);
    ASSERT_EQ(WaitExitCode(pid), 0);
    const QImage page(QString::fromStdString(prefix + ".png"));
    ASSERT_FALSE(page.isNull());
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 500);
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
    const HelpInDesktopLanguage help;
    CHelpViewerWindow window(help.File());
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
    const HelpInDesktopLanguage help;
    CHelpViewerWindow window(help.File());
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

// What the tool prints and its exit code, run with only the environment given (nothing of the
// test's own: no display, no platform named).
struct ToolRun {
  int exitCode = -1;
  std::string output;
  std::string errors;
};

ToolRun RunTool(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  ToolRun run;
  const std::string errorFile = TestHome() + "/help-tool-errors.txt";
  std::vector<std::string> argv{CORVELLA_HELP_TOOL};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> args;
  std::vector<std::string> envCopy = environment;
  envCopy.push_back("HOME=" + TestHome());
  std::vector<char*> envp;
  for (std::string& arg : argv) args.push_back(arg.data());
  for (std::string& entry : envCopy) envp.push_back(entry.data());
  args.push_back(nullptr);
  envp.push_back(nullptr);
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);
  run.output = ReadToEnd(output[0]);
  run.exitCode = WaitExitCode(pid);
  QFile errors(QString::fromStdString(errorFile));
  if (errors.open(QIODevice::ReadOnly)) run.errors = errors.readAll().toStdString();
  return run;
}

// --help and --version need no display; without one the viewer says so in one line and ends
// with exit code 1, also when the display named cannot be reached, never with a core dump.
TEST(HelpViewer, TheToolAnswersWithoutADisplay) {
  const std::string book = std::string(CORVELLA_HELP_FIXTURES) + "/BSU6en.chm";
  ToolRun help = RunTool({"--help"}, {});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("usage: corvella-help FILE.chm"), std::string::npos) << help.output;
  EXPECT_EQ(help.errors, "");
  ToolRun version = RunTool({"--version"}, {});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output.rfind("corvella-help ", 0), 0u) << version.output;
  EXPECT_EQ(std::count(version.output.begin(), version.output.end(), '\n'), 1);

  ToolRun noDisplay = RunTool({book}, {});
  EXPECT_EQ(noDisplay.exitCode, 1);
  EXPECT_EQ(noDisplay.output, "");
  EXPECT_EQ(noDisplay.errors,
            "corvella-help: no display to show the help on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
  // A display that is not there: Qt's platform plugin gives up, the viewer says so in one line.
  ToolRun unreachable = RunTool({book}, {"DISPLAY=:97", "QT_QPA_PLATFORM=xcb"});
  EXPECT_EQ(unreachable.exitCode, 1) << unreachable.errors;
  EXPECT_EQ(unreachable.errors.rfind("corvella-help: cannot show a window: ", 0), 0u) << unreachable.errors;
  EXPECT_EQ(std::count(unreachable.errors.begin(), unreachable.errors.end(), '\n'), 1) << unreachable.errors;
  ToolRun noArgument = RunTool({}, {});
  EXPECT_EQ(noArgument.exitCode, 2);
  EXPECT_EQ(noArgument.errors.rfind("usage: corvella-help", 0), 0u) << noArgument.errors;
}
#endif

}  // namespace

