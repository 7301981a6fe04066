#include "CHelpBrowser.h"

#include <QDesktopServices>
#include <QTextDocument>

#include "CChmFile.h"

CHelpBrowser::CHelpBrowser(QWidget* parent) : QTextBrowser(parent) {
  // Links are followed here: only pages of the open files are shown in the viewer itself.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { FollowLink(link); });
}

void CHelpBrowser::SetFiles(const CChmFile* book, const CChmFile* partner) {
  m_book = book;
  m_partner = partner;
}

const CChmFile* CHelpBrowser::File(const QUrl& url) const {
  if (url.scheme() != QLatin1String(kScheme)) return nullptr;
  if (url.host() == QLatin1String(kBook)) return m_book;
  if (url.host() == QLatin1String(kPartner)) return m_partner;
  return nullptr;
}

QUrl CHelpBrowser::PageUrl(const char* which, const QString& page) {
  QUrl url;
  url.setScheme(QLatin1String(kScheme));
  url.setHost(QLatin1String(which));
  url.setPath(HelpFilePath(page));
  return url;
}

void CHelpBrowser::FollowLink(const QUrl& link) {
  const QUrl target = source().resolved(link);
  const QString scheme = target.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
    QDesktopServices::openUrl(target);
    return;
  }
  const CChmFile* file = File(target);
  const QString page = target.path(QUrl::FullyDecoded);
  if (file != nullptr && file->Contains(page)) {
    setSource(target);
  } else if (file != nullptr && file == m_partner && m_book != nullptr && m_book->Contains(page)) {
    QUrl inBook = PageUrl(kBook, page);
    inBook.setFragment(target.fragment());
    setSource(inBook);
  }
}

QVariant CHelpBrowser::loadResource(int type, const QUrl& name) {
  const QUrl url = name.isRelative() ? m_page.resolved(name) : name;
  const CChmFile* file = File(url);
  if (file == nullptr) return QVariant();
  const auto bytes = file->Read(url.path(QUrl::FullyDecoded));
  if (!bytes) return QVariant();
  switch (type) {
    case QTextDocument::HtmlResource:
      m_page = url;
      return DecodeHelpText(*bytes);
    case QTextDocument::StyleSheetResource:
      return DecodeHelpText(*bytes);
    default:
      return *bytes;
  }
}
