// The readers behind the help viewer's Index and Search tabs on what a help file may hold,
// damaged or unusual: the keyword index, and the text and words of a page.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "CHelpSearchIndex.h"
#include "HelpKeywordIndex.h"
#include "HelpPageWords.h"

namespace {

// Builds one list entry. The name goes in first, so a further Name inside params is read as a page
// title, not as the keyword; params is spliced in as it stands and may hold any number of pages.
QByteArray Keyword(const char* name, const char* params) {
  return QByteArray("<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"") + name + "\">" + params +
         "</OBJECT>\n";
}

// Keyword, depth and pages (title|local) of each entry, one text each.
QStringList Described(const std::vector<KeywordEntry>& entries) {
  QStringList described;
  for (const KeywordEntry& entry : entries) {
    // The depth follows the keyword and each page adds its own brackets, so a page without a title
    // still shows its bar: "by mail @1 [|m.htm]".
    QString line = entry.keyword + QStringLiteral(" @") + QString::number(entry.depth);
    for (const KeywordPage& page : entry.pages) line += QStringLiteral(" [") + page.title + QLatin1Char('|') + page.local + QLatin1Char(']');
    described.append(line);
  }
  return described;
}

TEST(HelpKeywordIndex, ReadsKeywordsTheirPagesAndDepthWhateverTheFileHolds) {
  // One open list means depth 0, so twelve would put this keyword at 11. The expected "deep @8"
  // shows that the parser caps the depth while still keeping the entry.
  const QByteArray nested12 = QByteArray("<UL>").repeated(12) + Keyword("deep", "") + QByteArray("</UL>").repeated(12);
  const struct {
    const char* name;
    // A byte array rather than a C string, because the last row begins with a zero byte and has to
    // pass its length, 8, explicitly.
    QByteArray bytes;
    // A title serves just the page after it: "contact" has Support for s.htm and nothing for
    // w.htm#mail. Surplus closing tags must not push the depth below 0, so "flat", outside any
    // list, and "under", inside one, are both at 0.
    QStringList entries;
  } cases[] = {
      {"pages with and without titles",
       "<UL>" + Keyword("contact", "<param name=\"Name\" value=\"Support\"><param name=\"Local\" value=\"s.htm\">"
                                   "<param name=\"Local\" value=\"w.htm#mail\">") +
           "<UL>" + Keyword("by mail", "<param name=\"Local\" value=\"m.htm\">") + "</UL></UL>",
       {"contact @0 [Support|s.htm] [|w.htm#mail]", "by mail @1 [|m.htm]"}},
      {"references in names",
       "<UL>" + Keyword("&Uuml;bersetzungen &AMP; more", "<param name=\"Local\" value=\"l.htm\">") + "</UL>",
       {QStringLiteral("Übersetzungen & more @0 [|l.htm]")}},
      {"an entry without keyword, another kind of object and an empty Local are left out",
       "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Local\" value=\"x.htm\"></OBJECT>"
       "<OBJECT type=\"text/site properties\"><param name=\"Name\" value=\"prop\"></OBJECT>" +
           Keyword("heading", "<param name=\"Local\" value=\"\">") + "</UL>",
       {"heading @0"}},
      {"lists nested deeper than the limit", nested12, {"deep @8"}},
      {"more lists closed than opened", "</UL></UL>" + Keyword("flat", "") + "<UL>" + Keyword("under", ""),
       {"flat @0", "under @0"}},
      {"cut short inside an entry", "<UL>" + Keyword("whole", "") + "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"cut",
       {"whole @0"}},
      {"no sitemap at all", QByteArray("\x00\xff<<>>&;", 8), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing the whole list also checks the order and that entries to be left out really are
    // absent.
    EXPECT_EQ(Described(ParseKeywordIndex(c.bytes)), c.entries);
  }
}

TEST(HelpPageWords, SplitsWordsOfAnyScriptAsTheSearchComparesThem) {
  const struct {
    QString text;
    // Words come back in lower case and composed. An apostrophe or hyphen belongs to a word only
    // between two letters: "don't" stays whole, while "-x" and "y'" lose theirs. A full stop
    // always parts, so "6.2" gives "6" and "2".
    QStringList words;
  } cases[] = {
      {QStringLiteral("Größe, NAÏVE café!"), {QStringLiteral("größe"), QStringLiteral("naïve"), QStringLiteral("café")}},
      // A and a combining diaeresis meet the one character.
      {QStringLiteral("A\u0308rger"), {QStringLiteral("ärger")}},
      {QStringLiteral("don't a - b well-known -x y'"), {"don't", "a", "b", "well-known", "x", "y"}},
      {QStringLiteral("version 6.2"), {"version", "6", "2"}},
      // A letter beyond the 16-bit range, and a lone surrogate, which is none.
      {QStringLiteral("\U0001D49Clpha x\xD800y"), {QStringLiteral("\U0001D49Clpha"), "x", "y"}},
      {QStringLiteral("日本語 Αθήνα"), {QStringLiteral("日本語"), QStringLiteral("αθήνα")}},
      {QString(), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(SearchWords(c.text), c.words);
  }
}

TEST(HelpPageWords, APageSaysItsTextWithoutMarkup) {
  const struct {
    const char* name;
    // A script tag that closes itself hides nothing, so "one" right after it counts as text. A
    // reference nobody knows stays as written, and its ampersand parts words: "y&#x41;&unknown;"
    // gives "ya" and "unknown".
    QString html;
    const char* title;
    QStringList words;
  } cases[] = {
      {"title, style, script, comment and attributes left out",
       QStringLiteral("<html><head><title>The &amp; Title</title><style>p{}</style></head><body>"
                      "<script src=\"a.js\"/>one<script>var hidden;</script><!-- note -->"
                      "<a href=\"target.htm\" title=\"tip\">two</a></body></html>"),
       "The & Title", {"one", "two"}},
      {"references and tags that part words", QStringLiteral("Schaltfl&auml;che&nbsp;x<br>y&#x41;&unknown;"),
       "", {QStringLiteral("schaltfläche"), "x", "ya", "unknown"}},
      {"a tag never closed ends the page", QStringLiteral("<p>kept</p><p class=\"x"), "", {"kept"}},
      {"a script never closed hides the rest", QStringLiteral("kept<script>lost"), "", {"kept"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HelpPageText page = ExtractPageText(c.html);
    EXPECT_EQ(page.title, QString::fromUtf8(c.title));
    // The text goes through the same word splitter as the search, so the expected words are in
    // lower case and the exact white space left by removed tags does not matter.
    EXPECT_EQ(SearchWords(page.text), c.words);
  }
}

TEST(HelpSearchIndex, FindsPagesWithEveryWordMostHitsFirst) {
  CHelpSearchIndex index;
  // Beta is added before Alpha with the same text, so the order of adding cannot produce the order
  // expected for equal hits.
  index.AddPage(QStringLiteral("/a.htm"), QStringLiteral("Beta"), QStringLiteral("red green"));
  index.AddPage(QStringLiteral("/b.htm"), QString(), QStringLiteral("red red green blue"));
  index.AddPage(QStringLiteral("/c.htm"), QStringLiteral("Alpha"), QStringLiteral("red green"));
  // Turns each result into "title:hits", so one comparison covers the order, the title shown and
  // the count.
  auto pages = [&index](const QString& query) {
    QStringList found;
    for (const CHelpSearchIndex::Result& result : index.Find(query)) found.append(result.title + QLatin1Char(':') + QString::number(result.hits));
    return found;
  };
  // A page without title goes by its path; equal hits go by title.
  EXPECT_EQ(pages(QStringLiteral("GREEN red red")), (QStringList{"/b.htm:3", "Alpha:2", "Beta:2"}));
  EXPECT_EQ(pages(QStringLiteral("blue")), QStringList{"/b.htm:1"});
  // One word that no page holds empties the result, although "blue" alone finds a page.
  EXPECT_EQ(pages(QStringLiteral("blue yellow")), QStringList{});
  // A query without any word finds nothing rather than every page.
  EXPECT_EQ(pages(QStringLiteral(" ,;")), QStringList{});
}

}  // namespace
