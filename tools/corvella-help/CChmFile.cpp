/*
 * Opens a compiled HTML help file through chmlib and answers what it holds: single objects as
 * bytes, the page to start with, the keyword index and the HTML pages. Open reads the system
 * object first, because that names the contents file it parses next; both results are kept for the
 * later queries. Page names pass through HelpFilePath before chmlib sees them, so callers may
 * write them in several forms. The queries ask chmlib anew through the one open handle, which the
 * destructor closes.
 */
#include "CChmFile.h"

#include <chm_lib.h>

#include <QFile>


namespace {

// The length comes from the help file's own directory, so Read checks it against this limit before
// allocating that many bytes.
constexpr LONGUINT64 kMaxPageSize = 64ull * 1024 * 1024;

// A contents entry may point at a place inside its page ("page.htm#usage").
QString WithoutFragment(const QString& local) {
  // The search starts at index 1, so a name that begins with '#' keeps it. For "page.htm#usage"
  // hash is 8 and the first 8 characters remain.
  const qsizetype hash = local.indexOf(QLatin1Char('#'), 1);
  return hash > 0 ? local.left(hash) : local;
}

// Searches depth first, an entry before its children, and skips entries whose page the file lacks.
// The result points into entries and is valid only as long as that vector is unchanged.
const ContentsEntry* FirstPageEntry(const std::vector<ContentsEntry>& entries, const CChmFile& file) {
  for (const ContentsEntry& entry : entries) {
    if (!entry.local.isEmpty() && file.Contains(WithoutFragment(entry.local))) return &entry;
    if (const ContentsEntry* inner = FirstPageEntry(entry.children, file)) return inner;
  }
  return nullptr;
}

bool IsHtmlPage(const QString& path) {
  return path.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive) ||
         path.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive);
}

// context is the caller's QString. CHM_ENUMERATOR_SUCCESS ends the enumeration at the first match;
// without a match the string stays as it was.
int CollectFirstHtmlPage(chmFile*, chmUnitInfo* info, void* context) {
  const QString path = QString::fromUtf8(info->path);
  if (IsHtmlPage(path)) {
    *static_cast<QString*>(context) = path;
    return CHM_ENUMERATOR_SUCCESS;
  }
  return CHM_ENUMERATOR_CONTINUE;
}

int CollectHtmlPages(chmFile*, chmUnitInfo* info, void* context) {
  const QString path = QString::fromUtf8(info->path);
  if (IsHtmlPage(path)) static_cast<QStringList*>(context)->append(path);
  return CHM_ENUMERATOR_CONTINUE;
}

int CollectFirstKeywordIndex(chmFile*, chmUnitInfo* info, void* context) {
  const QString path = QString::fromUtf8(info->path);
  if (path.endsWith(QStringLiteral(".hhk"), Qt::CaseInsensitive)) {
    *static_cast<QString*>(context) = path;
    return CHM_ENUMERATOR_SUCCESS;
  }
  return CHM_ENUMERATOR_CONTINUE;
}

// A file that begins as a compiled help file does ("ITSF"), whether or not the rest holds.
bool StartsLikeHelpFile(const QByteArray& path) {
  QFile file(QFile::decodeName(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  return file.read(4) == QByteArrayLiteral("ITSF");
}

}  // namespace

QString HelpFilePath(const QString& page) {
  QString path = page;
  // In "other.chm::/page.htm" the mark is at 9, so mid(11) keeps "/page.htm" with its slash.
  if (const qsizetype inner = path.indexOf(QStringLiteral("::/")); inner >= 0) path = path.mid(inner + 2);
  if (path.isEmpty()) return path;
  return path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
}

std::unique_ptr<CChmFile> CChmFile::Open(const QByteArray& path, Failure* failure) {
  Failure ignored;
  Failure& why = failure != nullptr ? *failure : ignored;
  // Set before the first return and left so on success too: failure means something only when the
  // result is null.
  why = Failure::Unreadable;
  if (path.isEmpty()) return nullptr;
  chmFile* file = chm_open(path.constData());
  if (file == nullptr) {
    if (StartsLikeHelpFile(path)) why = Failure::Damaged;
    return nullptr;
  }
  // From here the object owns the handle, so each early return below also closes it.
  std::unique_ptr<CChmFile> help(new CChmFile(file, path));
  help->m_fileName = QFile::decodeName(path.mid(path.lastIndexOf('/') + 1));
  // An object the directory names that cannot be read means the file is cut short or broken.
  const QString system = QStringLiteral("/#SYSTEM");
  if (help->Contains(system)) {
    const auto systemBytes = help->Read(system);
    if (!systemBytes) {
      why = Failure::Damaged;
      return nullptr;
    }
    help->m_system = ParseHelpFileSystem(*systemBytes);
  }
  // A contents file that is named but absent is no failure: the table of contents just stays
  // empty.
  if (!help->m_system.contentsFile.isEmpty() && help->Contains(help->m_system.contentsFile)) {
    const auto sitemap = help->Read(help->m_system.contentsFile);
    if (!sitemap) {
      why = Failure::Damaged;
      return nullptr;
    }
    help->m_contents = ParseSitemap(*sitemap);
  }
  return help;
}

CChmFile::CChmFile(chmFile* file, const QByteArray& path) : m_file(file), m_path(path) {}

CChmFile::~CChmFile() { chm_close(m_file); }

bool CChmFile::Contains(const QString& page) const {
  const QByteArray path = HelpFilePath(page).toUtf8();
  // The limit counts UTF-8 bytes, not characters, hence the check after the conversion.
  if (path.isEmpty() || path.size() > CHM_MAX_PATHLEN) return false;
  chmUnitInfo info{};
  return chm_resolve_object(m_file, path.constData(), &info) == CHM_RESOLVE_SUCCESS;
}

std::optional<QByteArray> CChmFile::Read(const QString& page) const {
  const QByteArray path = HelpFilePath(page).toUtf8();
  if (path.isEmpty() || path.size() > CHM_MAX_PATHLEN) return std::nullopt;
  chmUnitInfo info{};
  if (chm_resolve_object(m_file, path.constData(), &info) != CHM_RESOLVE_SUCCESS) return std::nullopt;
  if (info.length > kMaxPageSize) return std::nullopt;
  QByteArray bytes(static_cast<qsizetype>(info.length), Qt::Uninitialized);
  // An empty object gives an empty array, not nullopt, which Open would take for damage.
  if (info.length == 0) return bytes;
  const LONGINT64 got = chm_retrieve_object(m_file, &info, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                                            static_cast<LONGINT64>(info.length));
  // A partial read counts as a failure, so no caller gets a page cut short.
  if (got != static_cast<LONGINT64>(info.length)) return std::nullopt;
  return bytes;
}

QString CChmFile::DefaultPage() const {
  if (!m_system.defaultTopic.isEmpty() && Contains(m_system.defaultTopic)) return HelpFilePath(m_system.defaultTopic);
  if (const ContentsEntry* first = FirstPageEntry(m_contents, *this)) return HelpFilePath(WithoutFragment(first->local));
  if (Contains(QStringLiteral("/index.htm"))) return QStringLiteral("/index.htm");
  QString firstHtml;
  chm_enumerate(m_file, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, &CollectFirstHtmlPage, &firstHtml);
  return firstHtml;
}

QString CChmFile::KeywordIndexFile() const {
  if (!m_system.indexFile.isEmpty() && Contains(m_system.indexFile)) return HelpFilePath(m_system.indexFile);
  QString found;
  chm_enumerate(m_file, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, &CollectFirstKeywordIndex, &found);
  return found;
}

QStringList CChmFile::HtmlPages() const {
  QStringList pages;
  chm_enumerate(m_file, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, &CollectHtmlPages, &pages);
  return pages;
}
