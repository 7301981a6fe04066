#include "HelpPageWords.h"

#include "HelpFileFormat.h"

namespace {

bool IsWordCharacter(char32_t c) {
  return QChar::isLetterOrNumber(c) || QChar::category(c) == QChar::Mark_NonSpacing ||
         QChar::category(c) == QChar::Mark_SpacingCombining;
}

bool IsJoiner(char32_t c) { return c == U'\'' || c == U'-' || c == 0x2019 || c == 0x2010; }

// The code point at i and how many UTF-16 units it takes; a lone surrogate reads as itself.
char32_t CodePointAt(QStringView text, qsizetype i, qsizetype* units) {
  const QChar c = text[i];
  if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
    *units = 2;
    return QChar::surrogateToUcs4(c, text[i + 1]);
  }
  *units = 1;
  return c.unicode();
}

bool WordCharacterAt(QStringView text, qsizetype i) {
  if (i < 0 || i >= text.size()) return false;
  qsizetype units = 0;
  return IsWordCharacter(CodePointAt(text, i, &units));
}

// The tag name at text[at] (after '<' and an optional '/'), lower case.
QString TagName(const QString& html, qsizetype at) {
  qsizetype end = at;
  while (end < html.size() && html[end].isLetterOrNumber()) ++end;
  return html.mid(at, end - at).toLower();
}

}  // namespace

HelpPageText ExtractPageText(const QString& html) {
  HelpPageText page;
  QString text;
  text.reserve(html.size());
  // The element whose content is dropped ("script", "style", "head"); empty for none.
  QString skipping;
  bool inTitle = false;
  QString title;
  qsizetype at = 0;
  while (at < html.size()) {
    const qsizetype open = html.indexOf(QLatin1Char('<'), at);
    const QString run = html.mid(at, (open < 0 ? html.size() : open) - at);
    if (inTitle) {
      title += run;
    } else if (skipping.isEmpty()) {
      text += run;
    }
    if (open < 0) break;
    if (QStringView(html).mid(open, 4) == QLatin1String("<!--")) {
      const qsizetype end = html.indexOf(QStringLiteral("-->"), open + 4);
      if (end < 0) break;
      at = end + 3;
      continue;
    }
    const qsizetype close = html.indexOf(QLatin1Char('>'), open + 1);
    if (close < 0) break;
    const bool closing = open + 1 < html.size() && html[open + 1] == QLatin1Char('/');
    const QString name = TagName(html, open + (closing ? 2 : 1));
    at = close + 1;
    if (name == QStringLiteral("title")) {
      inTitle = !closing;
      continue;
    }
    if (!skipping.isEmpty()) {
      if (closing && name == skipping) skipping.clear();
      continue;
    }
    if (!closing && (name == QStringLiteral("script") || name == QStringLiteral("style") ||
                     name == QStringLiteral("head"))) {
      // A self-closed <script/> has no content to drop.
      if (html[close - 1] != QLatin1Char('/')) skipping = name;
      continue;
    }
    // Tags part words ("a<br>b" are two words); inline ones ("<b>bold</b>er") as well, which
    // costs nothing for the way help pages are written.
    text += QLatin1Char(' ');
  }
  page.title = DecodeCharacterReferences(title).simplified();
  page.text = DecodeCharacterReferences(text);
  return page;
}

void ForEachWord(QStringView text, const std::function<void(qsizetype start, qsizetype length)>& onWord) {
  qsizetype i = 0;
  qsizetype start = -1;
  while (i < text.size()) {
    qsizetype units = 0;
    const char32_t c = CodePointAt(text, i, &units);
    if (IsWordCharacter(c)) {
      if (start < 0) start = i;
    } else if (start >= 0 && !(IsJoiner(c) && WordCharacterAt(text, i + units))) {
      onWord(start, i - start);
      start = -1;
    }
    i += units;
  }
  if (start >= 0) onWord(start, i - start);
}

QString SearchForm(QStringView word) {
  return word.toString().normalized(QString::NormalizationForm_C).toCaseFolded();
}

QStringList SearchWords(QStringView text) {
  QStringList words;
  ForEachWord(text, [&](qsizetype start, qsizetype length) { words.append(SearchForm(text.mid(start, length))); });
  return words;
}
