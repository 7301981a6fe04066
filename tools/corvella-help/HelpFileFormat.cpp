/*
 * Turns the raw bytes of a help file into text, system settings and a contents tree. For a
 * sitemap, the bytes are first decoded to text, which the tag walker then cuts into tags: one
 * helper finds where a tag ends, another splits it into name and attributes, and a callback
 * receives the result. The contents parser is such a callback and keeps its nesting state in local
 * variables, so separate calls share only the table of named character references. The system
 * records are binary and take their own path, using just the text decoding.
 */
#include "HelpFileFormat.h"

#include <QHash>
#include <QStringDecoder>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; its five unassigned bytes keep their
// Latin-1 meaning.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The sitemap nests at most this many lists; deeper lists keep to the deepest level.
constexpr std::size_t kMaxContentsDepth = 32;
// A character reference longer than this between '&' and ';' is taken as plain text.
constexpr qsizetype kMaxReferenceLength = 10;

// The named references help pages use: those of XML, Latin-1's (&nbsp; to &yuml;, in the order
// of their characters) and the common typographic ones. Names compare with regard to case
// ("&Auml;" and "&auml;" differ); a name not found so is looked up in lower case.
QHash<QString, QChar> NamedReferences() {
  QHash<QString, QChar> named = {
      {QStringLiteral("amp"), QLatin1Char('&')},    {QStringLiteral("lt"), QLatin1Char('<')},
      {QStringLiteral("gt"), QLatin1Char('>')},     {QStringLiteral("quot"), QLatin1Char('"')},
      {QStringLiteral("apos"), QLatin1Char('\'')},  {QStringLiteral("euro"), QChar(0x20AC)},
      {QStringLiteral("ndash"), QChar(0x2013)},     {QStringLiteral("mdash"), QChar(0x2014)},
      {QStringLiteral("lsquo"), QChar(0x2018)},     {QStringLiteral("rsquo"), QChar(0x2019)},
      {QStringLiteral("sbquo"), QChar(0x201A)},     {QStringLiteral("ldquo"), QChar(0x201C)},
      {QStringLiteral("rdquo"), QChar(0x201D)},     {QStringLiteral("bdquo"), QChar(0x201E)},
      {QStringLiteral("hellip"), QChar(0x2026)},    {QStringLiteral("bull"), QChar(0x2022)},
      {QStringLiteral("trade"), QChar(0x2122)},     {QStringLiteral("OElig"), QChar(0x0152)},
      {QStringLiteral("oelig"), QChar(0x0153)},
  };
  static const char* const kLatin1[96] = {
      "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
      "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
      "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
      "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
      "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
      "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
      "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
      "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
      "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
      "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
  };
  // The names stand in the order of the characters U+00A0 to U+00FF, so the position alone gives
  // the character: "Auml" is at 36, and 0xA0 + 36 is 0xC4, "Ä". A name added or removed in the
  // middle would shift all those after it.
  for (int i = 0; i < 96; ++i) named.insert(QLatin1String(kLatin1[i]), QChar(0xA0 + i));
  return named;
}

}  // namespace

QString DecodeCharacterReferences(const QString& value) {
  if (!value.contains(QLatin1Char('&'))) return value;
  // Built on the first call that meets an '&' and kept; C++ makes this initialization happen once
  // even when several threads arrive together.
  static const QHash<QString, QChar> kNamed = NamedReferences();
  QString decoded;
  decoded.reserve(value.size());
  qsizetype i = 0;
  while (i < value.size()) {
    // For a character other than '&' the end is -1, which fails the test below and leads straight
    // to the plain copy.
    const qsizetype end = value[i] == QLatin1Char('&') ? value.indexOf(QLatin1Char(';'), i + 1) : -1;
    if (end > i + 1 && end - i - 1 <= kMaxReferenceLength) {
      const QString reference = value.mid(i + 1, end - i - 1);
      if (reference.startsWith(QLatin1Char('#'))) {
        // The size test comes first because "&#;" leaves only "#", which has no second character
        // to look at.
        const bool hex = reference.size() > 1 && (reference[1] == QLatin1Char('x') || reference[1] == QLatin1Char('X'));
        bool ok = false;
        const uint code = reference.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        // Zero, surrogates and numbers past the end of Unicode are refused and the reference stays
        // as written, so "&#xD800;" comes out unchanged. A code above 0xFFFF becomes two UTF-16
        // units.
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
          const char32_t character = code;
          decoded += QString::fromUcs4(&character, 1);
          i = end + 1;
          continue;
        }
      } else if (auto named = kNamed.constFind(reference); named != kNamed.constEnd() ||
                 (named = kNamed.constFind(reference.toLower())) != kNamed.constEnd()) {
        // The exact name is tried before its lower-case form, so "&Auml;" gives "Ä" and not "ä",
        // while "&NBSP;" is still found as "nbsp".
        decoded += *named;
        i = end + 1;
        continue;
      }
    }
    // Only one character is copied, even after a failed reference, so that one starting inside it
    // is still found: "&a&lt;" becomes "&a<". Decoded output is not scanned again, so "&amp;lt;"
    // becomes "&lt;".
    decoded += value[i++];
  }
  return decoded;
}

namespace {

bool IsSpace(QChar c) { return c.isSpace(); }

// Parses the text between '<' and '>'.
SitemapTag ReadTag(const QString& text) {
  SitemapTag tag;
  qsizetype i = 0;
  const qsizetype n = text.size();
  if (i < n && text[i] == QLatin1Char('/')) {
    tag.closing = true;
    ++i;
  }
  const qsizetype nameStart = i;
  while (i < n && text[i].isLetterOrNumber()) ++i;
  // The name is empty when no letter or digit comes first, as in "!DOCTYPE html"; callers that
  // compare names then pass over the tag.
  tag.name = text.mid(nameStart, i - nameStart).toLower();
  while (i < n) {
    while (i < n && (IsSpace(text[i]) || text[i] == QLatin1Char('/'))) ++i;
    const qsizetype attributeStart = i;
    while (i < n && !IsSpace(text[i]) && text[i] != QLatin1Char('=') && text[i] != QLatin1Char('/')) ++i;
    const QString attribute = text.mid(attributeStart, i - attributeStart).toLower();
    while (i < n && IsSpace(text[i])) ++i;
    QString value;
    if (i < n && text[i] == QLatin1Char('=')) {
      ++i;
      while (i < n && IsSpace(text[i])) ++i;
      if (i < n && (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\''))) {
        const QChar quote = text[i++];
        qsizetype end = text.indexOf(quote, i);
        if (end < 0) end = n;
        value = text.mid(i, end - i);
        // After an unclosed quote this is n + 1, one past the end, which is why the loops here
        // test i < n before they read.
        i = end + 1;
      } else {
        // An unquoted value runs to the next white space and may hold '/', so value=a/b.htm is
        // kept whole.
        const qsizetype valueStart = i;
        while (i < n && !IsSpace(text[i])) ++i;
        value = text.mid(valueStart, i - valueStart);
      }
    }
    // The first of several attributes with the same name wins, and an attribute without '=' is
    // stored with an empty value.
    if (!attribute.isEmpty() && !tag.attributes.contains(attribute)) tag.attributes.insert(attribute, DecodeCharacterReferences(value));
    if (attribute.isEmpty() && i == attributeStart) ++i;
  }
  return tag;
}

// The position of the '>' that ends the tag opened at open, skipping quoted attribute values;
// -1 when the tag never ends.
qsizetype TagEnd(const QString& text, qsizetype open) {
  // A quote character opens a value only when the last character before it, white space aside, is
  // '='. So the '>' in value="a > b" does not end the tag, and a stray apostrophe elsewhere in the
  // tag does not hide the real end.
  QChar quote;
  QChar previous;
  for (qsizetype i = open + 1; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if ((c == QLatin1Char('"') || c == QLatin1Char('\'')) && previous == QLatin1Char('=')) {
      quote = c;
    } else if (c == QLatin1Char('>')) {
      return i;
    }
    if (!c.isSpace()) previous = c;
  }
  return -1;
}

}  // namespace

QString DecodeHelpText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The assignment to QString is what runs the conversion, so hasError() can be asked only after
  // it. As the decoder is stateless, a sequence cut off at the end counts as an error instead of
  // waiting for more bytes.
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  text.clear();
  text.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    // Only 0x80 to 0x9F go through the table, which keeps the index within 0 to 31: byte 0x80
    // becomes U+20AC. The other bytes have the same number in Unicode.
    text += code >= 0x80 && code < 0xA0 ? QChar(kWindows1252High[code - 0x80]) : QChar(code);
  }
  return text;
}

HelpFileSystem ParseHelpFileSystem(const QByteArray& bytes) {
  HelpFileSystem system;
  // Reads two bytes, low one first: 0x34 0x12 gives 0x1234. The caller must have checked that both
  // exist. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended.
  auto word = [&bytes](qsizetype at) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  qsizetype at = 4;
  while (at + 4 <= bytes.size()) {
    const unsigned code = word(at);
    const qsizetype length = word(at + 2);
    at += 4;
    // The loop condition leaves at no greater than the size, so the subtraction cannot go
    // negative.
    if (length > bytes.size() - at) break;
    QByteArray data = bytes.mid(at, length);
    // The text ends at its first NUL, but the position below still moves by the full stored
    // length, so the next record is read from its proper start.
    if (const qsizetype nul = data.indexOf('\0'); nul >= 0) data.truncate(nul);
    at += length;
    switch (code) {
      // When a code occurs more than once, the last record wins; codes not listed here are passed
      // over.
      case 0:
        system.contentsFile = DecodeHelpText(data);
        break;
      case 1:
        system.indexFile = DecodeHelpText(data);
        break;
      case 2:
        system.defaultTopic = DecodeHelpText(data);
        break;
      case 3:
        system.title = DecodeHelpText(data);
        break;
      default:
        break;
    }
  }
  return system;
}

void ForEachSitemapTag(const QString& text, const std::function<void(const SitemapTag&)>& onTag,
                       const std::atomic<bool>* stop) {
  qsizetype at = 0;
  // The flag is looked at once before each tag or comment, so a callback already running is
  // finished first. Relaxed order is enough because no other data is read on the strength of the
  // flag.
  while (stop == nullptr || !stop->load(std::memory_order_relaxed)) {
    const qsizetype open = text.indexOf(QLatin1Char('<'), at);
    if (open < 0) break;
    if (QStringView(text).mid(open, 4) == QLatin1String("<!--")) {
      // The search starts behind the opening "<!--", so its own dashes cannot serve as the end, as
      // they would in "<!-->".
      const qsizetype end = text.indexOf(QStringLiteral("-->"), open + 4);
      if (end < 0) break;
      at = end + 3;
      continue;
    }
    const qsizetype close = TagEnd(text, open);
    if (close < 0) break;
    onTag(ReadTag(text.mid(open + 1, close - open - 1)));
    at = close + 1;
  }
}

std::vector<ContentsEntry> ParseSitemap(const QByteArray& bytes) {
  std::vector<ContentsEntry> entries;
  // The lists open at this point, innermost last; only the innermost one grows, so pointers to
  // the outer ones stay valid.
  std::vector<std::vector<ContentsEntry>*> lists{&entries};
  bool inEntry = false;
  ContentsEntry entry;
  ForEachSitemapTag(DecodeHelpText(bytes), [&](const SitemapTag& tag) {
    if (tag.name == QStringLiteral("ul")) {
      if (tag.closing) {
        // The outermost list is never popped, even by a surplus </ul>, because lists.back() must
        // have something to return.
        if (lists.size() > 1) lists.pop_back();
      } else {
        std::vector<ContentsEntry>* innermost = lists.back();
        // A list nests under the entry before it. With no such entry, as for the first <ul>, or at
        // the depth limit, the same list is pushed again so that the matching </ul> has something
        // to pop. For A with a sub-list holding B, the stack grows from root to root, root and
        // then root, root, children of A.
        lists.push_back(lists.size() < kMaxContentsDepth && !innermost->empty() ? &innermost->back().children
                                                                                : innermost);
      }
    } else if (tag.name == QStringLiteral("object")) {
      if (!tag.closing) {
        // An object of another type turns inEntry off, so its parameters are ignored. Opening an
        // object also discards an entry that was never closed.
        inEntry = tag.attributes.value(QStringLiteral("type")).compare(QStringLiteral("text/sitemap"),
                                                                       Qt::CaseInsensitive) == 0;
        entry = ContentsEntry();
      } else if (inEntry) {
        // An entry needs a name or a page to be kept. If it is dropped, a list after it nests
        // under the last entry that was kept at this level.
        if (!entry.name.isEmpty() || !entry.local.isEmpty()) lists.back()->push_back(std::move(entry));
        entry = ContentsEntry();
        inEntry = false;
      }
    } else if (tag.name == QStringLiteral("param") && inEntry) {
      const QString name = tag.attributes.value(QStringLiteral("name")).toLower();
      const QString value = tag.attributes.value(QStringLiteral("value"));
      // The first value that is not empty wins; later parameters of the same name are ignored.
      if (name == QStringLiteral("name") && entry.name.isEmpty()) entry.name = value;
      if (name == QStringLiteral("local") && entry.local.isEmpty()) entry.local = value;
    }
  });
  return entries;
}
