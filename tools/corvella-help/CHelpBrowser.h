// CHelpBrowser: the page view of the help viewer. Its pages, images and style sheets come from
// the open help files, addressed as chm://book/page (the help file) and chm://partner/page
// (the partner file beside it).
#pragma once

#include <QTextBrowser>
#include <QUrl>

class CChmFile;

class CHelpBrowser : public QTextBrowser {
 public:
  static constexpr const char* kScheme = "chm";
  static constexpr const char* kBook = "book";
  static constexpr const char* kPartner = "partner";

  explicit CHelpBrowser(QWidget* parent = nullptr);

  // The files pages come from; either may be null. They stay the caller's and must outlive
  // their use here.
  void SetFiles(const CChmFile* book, const CChmFile* partner);
  const CChmFile* File(const QUrl& url) const;

  // The address of page (a path inside the file named by which: kBook or kPartner).
  static QUrl PageUrl(const char* which, const QString& page);

  // Where a link leads: a page of the open files is shown (a page the partner file lacks is
  // taken from the help file), an address on the web or a mail address goes to the desktop,
  // anything else is left alone.
  void FollowLink(const QUrl& link);

  QVariant loadResource(int type, const QUrl& name) override;

 private:
  // Relative names in a page are meant relative to that page, the one loaded last.
  QUrl m_page;
  const CChmFile* m_book = nullptr;
  const CChmFile* m_partner = nullptr;
};
