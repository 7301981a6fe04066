// The words of a help page, for the viewer's full-text search: the page's text without its
// markup, and the words in it as the search compares them.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

// What a page says: its <title> and its text, tags left out, the content of <script>, <style>
// and <head> (but for the title) dropped and character references decoded; blocks are apart by
// spaces. Takes any text: an unclosed tag or comment ends the page.
struct HelpPageText {
  QString title;
  QString text;
};
HelpPageText ExtractPageText(const QString& html);

// Calls onWord with the start and length of each word of text: a run of letters, digits and
// combining marks (so "Größe", "naïve" and "日本" are words), joined by an apostrophe or hyphen
// only where both sides are word characters ("don't" is one word, "a - b" two).
void ForEachWord(QStringView text, const std::function<void(qsizetype start, qsizetype length)>& onWord);

// A word as the search compares it: case-folded and composed (NFC), so that "STRASSE" and
// "strasse", or "Ä" written as A and a combining diaeresis and as one character, meet.
QString SearchForm(QStringView word);

// The search forms of the words of text, in order.
QStringList SearchWords(QStringView text);
