// CHelpBrowser: the page view of the help viewer. Its pages, images and style sheets come from
// the open help files, addressed as chm://book/page (the help file) and chm://partner/page
// (the partner file beside it). A page the files lack shows a short "page not found" page
// with its address instead. Words are never broken inside; the zoom scales all text, also
// text whose size the help file's style sheet sets.
#pragma once

#include <QTextBrowser>
#include <QUrl>

class CChmFile;
class QPrinter;

class CHelpBrowser : public QTextBrowser {
 public:
  static constexpr const char* kScheme = "chm";
  static constexpr const char* kBook = "book";
  static constexpr const char* kPartner = "partner";
  // The zoom steps, in percent of the page's own size.
  static constexpr int kZoomSteps[] = {50, 67, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};

  explicit CHelpBrowser(QWidget* parent = nullptr);

  // The files pages come from; either may be null. They stay the caller's and must outlive
  // their use here.
  void SetFiles(const CChmFile* book, const CChmFile* partner);
  const CChmFile* File(const QUrl& url) const;

  // The address of page (a path inside the file named by which: kBook or kPartner).
  static QUrl PageUrl(const char* which, const QString& page);

  // Where a link leads: a page of the open files is shown (a page the partner file lacks is
  // taken from the help file), a page neither has shows the "page not found" page, an address
  // on the web or a mail address goes to the desktop, anything else is left alone.
  void FollowLink(const QUrl& link);
  // True while the page shown is the "page not found" page.
  bool ShowsMissingPage() const { return m_missingPage; }

  // The zoom in percent (100: the page's own size), one of kZoomSteps.
  int Zoom() const { return m_zoom; }
  void SetZoom(int percent);
  void ZoomInStep();
  void ZoomOutStep();

  // Finds text (case-insensitively) after the selection, or before it when backward, going
  // round at the end of the page; selects the hit found and marks every hit on the page.
  // False when the page does not hold the text (the marks are gone then).
  bool FindText(const QString& text, bool backward);
  // Removes the marks of FindText.
  void ClearFindMarks();

  // Prints the page shown, as it is shown (with the zoom), laid out anew for the printer's page.
  void PrintPage(QPrinter& printer) const;

  QVariant loadResource(int type, const QUrl& name) override;

 protected:
  void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // Sets the document's fonts to the zoom: the default font and each size the page sets.
  // False when they were set so already.
  bool ApplyZoom();
  QString MissingPage(const QUrl& url) const;

  // Relative names in a page are meant relative to that page, the one loaded last.
  QUrl m_page;
  const CChmFile* m_book = nullptr;
  const CChmFile* m_partner = nullptr;
  bool m_missingPage = false;
  int m_zoom = 100;
  // Ctrl + wheel: the part of a notch not yet turned into a zoom step (high-resolution wheels).
  int m_wheelRest = 0;
};
