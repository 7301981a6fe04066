#include "CHelpBrowser.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QWheelEvent>
#include <algorithm>
#include <memory>
#include <vector>

#include "CChmFile.h"
#include "CHelpBrowserAccessible.h"
#include "ViewerTexts.h"

namespace {

// The sizes a page sets itself are kept in their fragments' formats under this property, so
// that each zoom starts from them.
constexpr int kPagePointSize = QTextFormat::UserProperty + 1;
constexpr int kPagePixelSize = QTextFormat::UserProperty + 2;
// A pixel of a style sheet is 1/96 inch, 3/4 of a point.
constexpr double kPointsPerCssPixel = 0.75;
// At most this many hits of a find are marked.
constexpr int kMaxFindMarks = 1000;
// One notch of a mouse wheel.
constexpr int kWheelNotch = 120;

// Qt applies a linked style sheet only when the link names its type; pages of help files
// often leave it out, as browsers do not need it.
QString WithStyleSheetTypes(const QString& html) {
  static const QRegularExpression kLink(QStringLiteral("<link\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression kStyleSheet(QStringLiteral("\\brel\\s*=\\s*[\"']?\\s*stylesheet\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression kType(QStringLiteral("\\btype\\s*="), QRegularExpression::CaseInsensitiveOption);
  if (!html.contains(QStringLiteral("<link"), Qt::CaseInsensitive)) return html;
  QString result;
  result.reserve(html.size() + 64);
  qsizetype at = 0;
  for (auto it = kLink.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QString tag = match.captured();
    result += QStringView(html).mid(at, match.capturedStart() - at);
    if (kStyleSheet.match(tag).hasMatch() && !kType.match(tag).hasMatch())
      result += QStringLiteral("<link type=\"text/css\"") + tag.mid(5);
    else
      result += tag;
    at = match.capturedEnd();
  }
  result += QStringView(html).mid(at);
  return result;
}

}  // namespace

CHelpBrowser::CHelpBrowser(QWidget* parent) : QTextBrowser(parent) {
  static const bool accessibleInstalled = (QAccessible::installFactory(&CHelpBrowserAccessible::Create), true);
  (void)accessibleInstalled;
  // Links are followed here: only pages of the open files are shown in the viewer itself.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  // A word is never broken inside: a line too narrow for it (a table's code column) grows
  // instead.
  setWordWrapMode(QTextOption::WordWrap);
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
  if (file == nullptr) return;
  const QString page = target.path(QUrl::FullyDecoded);
  if (!file->Contains(page) && file == m_partner && m_book != nullptr && m_book->Contains(page)) {
    QUrl inBook = PageUrl(kBook, page);
    inBook.setFragment(target.fragment());
    setSource(inBook);
    return;
  }
  // A page neither file has still becomes the page shown, so that Back leads back from it.
  setSource(target);
}

QString CHelpBrowser::MissingPage(const QUrl& url) const {
  const CChmFile* file = File(url);
  const QString address = (file != nullptr ? file->FileName() + QStringLiteral("::") : QString()) +
                          HelpFilePath(url.path(QUrl::FullyDecoded));
  return QStringLiteral("<html><head><title>%1</title></head><body><h2>%1</h2><p>%2</p></body></html>")
      .arg(ViewerText(ViewerTextId::PageNotFoundTitle).toHtmlEscaped(),
           ViewerText(ViewerTextId::PageNotFound)
               .toHtmlEscaped()
               .arg(QStringLiteral("<code>%1</code>").arg(address.toHtmlEscaped())));
}

QVariant CHelpBrowser::loadResource(int type, const QUrl& name) {
  const QUrl url = name.isRelative() ? m_page.resolved(name) : name;
  const CChmFile* file = File(url);
  const QString path = url.path(QUrl::FullyDecoded);
  const auto bytes = file != nullptr ? file->Read(path) : std::nullopt;
  if (type == QTextDocument::HtmlResource) {
    m_page = url;
    m_missingPage = !bytes;
    if (!bytes && file != nullptr && file->Contains(path))
      return QStringLiteral("<p>%1</p>").arg(ViewerText(ViewerTextId::Damaged).arg(file->FileName()).toHtmlEscaped());
    return bytes ? WithStyleSheetTypes(DecodeHelpText(*bytes)) : MissingPage(url);
  }
  if (!bytes) return QVariant();
  if (type == QTextDocument::StyleSheetResource) return DecodeHelpText(*bytes);
  return *bytes;
}

void CHelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
  QTextBrowser::doSetSource(name, type);
  // The zoom changes the page's layout: the place it opens at is found again after it.
  if (ApplyZoom() && !name.fragment().isEmpty()) scrollToAnchor(name.fragment());
  // Screen readers hear of the new page: its title names the document, its links changed.
  if (QAccessible::isActive()) {
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent links(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&links);
  }
}

void CHelpBrowser::SetZoom(int percent) {
  const int clamped = std::clamp(percent, kZoomSteps[0], kZoomSteps[std::size(kZoomSteps) - 1]);
  if (clamped == m_zoom) return;
  m_zoom = clamped;
  ApplyZoom();
}

void CHelpBrowser::ZoomInStep() {
  for (const int step : kZoomSteps) {
    if (step > m_zoom) {
      SetZoom(step);
      return;
    }
  }
}

void CHelpBrowser::ZoomOutStep() {
  for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it) {
    if (*it < m_zoom) {
      SetZoom(*it);
      return;
    }
  }
}

bool CHelpBrowser::ApplyZoom() {
  const double factor = m_zoom / 100.0;
  QTextDocument* page = document();
  // Where the view was, as a share of the page, to keep it there when the text grows.
  const int range = verticalScrollBar()->maximum();
  const double at = range > 0 ? double(verticalScrollBar()->value()) / range : 0.0;

  QFont base = font();
  if (base.pointSizeF() > 0)
    base.setPointSizeF(base.pointSizeF() * factor);
  else
    base.setPixelSize(std::max(1, qRound(base.pixelSize() * factor)));
  bool changed = false;
  if (page->defaultFont() != base) {
    page->setDefaultFont(base);
    changed = true;
  }

  struct Change {
    int from;
    int to;
    QTextCharFormat format;
  };
  std::vector<Change> changes;
  for (QTextBlock block = page->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      QTextCharFormat change;
      if (format.hasProperty(kPagePointSize) || format.hasProperty(QTextFormat::FontPointSize)) {
        const double own = format.hasProperty(kPagePointSize) ? format.doubleProperty(kPagePointSize)
                                                              : format.fontPointSize();
        if (!format.hasProperty(kPagePointSize)) change.setProperty(kPagePointSize, own);
        if (format.fontPointSize() != own * factor) change.setFontPointSize(own * factor);
      }
      if (format.hasProperty(kPagePixelSize) || format.hasProperty(QTextFormat::FontPixelSize)) {
        const int own = format.hasProperty(kPagePixelSize) ? format.intProperty(kPagePixelSize)
                                                           : format.intProperty(QTextFormat::FontPixelSize);
        const int scaled = std::max(1, qRound(own * factor));
        if (!format.hasProperty(kPagePixelSize)) change.setProperty(kPagePixelSize, own);
        if (format.intProperty(QTextFormat::FontPixelSize) != scaled)
          change.setProperty(QTextFormat::FontPixelSize, scaled);
      }
      if (change.propertyCount() > 0)
        changes.push_back({fragment.position(), fragment.position() + fragment.length(), change});
    }
  }
  if (!changes.empty()) {
    QTextCursor cursor(page);
    cursor.beginEditBlock();
    for (const Change& change : changes) {
      cursor.setPosition(change.from);
      cursor.setPosition(change.to, QTextCursor::KeepAnchor);
      cursor.mergeCharFormat(change.format);
    }
    cursor.endEditBlock();
    // The page is read-only: the zoom is no step the user could undo.
    page->clearUndoRedoStacks();
    changed = true;
  }
  if (changed && range > 0) verticalScrollBar()->setValue(qRound(at * verticalScrollBar()->maximum()));
  return changed;
}

void CHelpBrowser::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QTextBrowser::wheelEvent(event);
    return;
  }
  m_wheelRest += event->angleDelta().y();
  while (m_wheelRest >= kWheelNotch) {
    ZoomInStep();
    m_wheelRest -= kWheelNotch;
  }
  while (m_wheelRest <= -kWheelNotch) {
    ZoomOutStep();
    m_wheelRest += kWheelNotch;
  }
  event->accept();
}

bool CHelpBrowser::FindText(const QString& text, bool backward) {
  if (text.isEmpty()) {
    ClearFindMarks();
    return false;
  }
  QTextDocument* page = document();
  const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  QTextCursor hit = page->find(text, textCursor(), flags);
  if (hit.isNull()) {
    QTextCursor from(page);
    if (backward) from.movePosition(QTextCursor::End);
    hit = page->find(text, from, flags);
  }
  if (hit.isNull()) {
    ClearFindMarks();
    return false;
  }
  QList<QTextEdit::ExtraSelection> marks;
  QTextCharFormat marked;
  marked.setBackground(QColor(0xff, 0xe0, 0x70));
  marked.setForeground(QColor(Qt::black));
  for (QTextCursor each = page->find(text, 0); !each.isNull() && marks.size() < kMaxFindMarks;
       each = page->find(text, each)) {
    marks.append({each, marked});
  }
  // The hit found stands out from the others, also while the find bar has the focus.
  QTextCharFormat current = marked;
  current.setBackground(QColor(0xff, 0x96, 0x32));
  marks.append({hit, current});
  setExtraSelections(marks);
  setTextCursor(hit);
  ensureCursorVisible();
  return true;
}

void CHelpBrowser::ClearFindMarks() { setExtraSelections({}); }

void CHelpBrowser::PrintPage(QPrinter& printer) const {
  // A copy at the page's own sizes, each in points: a size in pixels would be one of the
  // printer's, far smaller than on the screen. Its images come from the files as the page's do.
  std::unique_ptr<QTextDocument> copy(document()->clone(const_cast<CHelpBrowser*>(this)));
  copy->setDefaultFont(font());
  std::vector<std::pair<std::pair<int, int>, QTextCharFormat>> changes;
  for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      QTextCharFormat format = fragment.charFormat();
      double points = 0;
      if (format.hasProperty(QTextFormat::FontPixelSize))
        points = (format.hasProperty(kPagePixelSize) ? format.intProperty(kPagePixelSize)
                                                     : format.intProperty(QTextFormat::FontPixelSize)) *
                 kPointsPerCssPixel;
      else if (format.hasProperty(QTextFormat::FontPointSize))
        points = format.hasProperty(kPagePointSize) ? format.doubleProperty(kPagePointSize) : format.fontPointSize();
      if (points <= 0) continue;
      format.clearProperty(QTextFormat::FontPixelSize);
      format.setFontPointSize(points);
      changes.push_back({{fragment.position(), fragment.position() + fragment.length()}, format});
    }
  }
  QTextCursor cursor(copy.get());
  for (const auto& [range, format] : changes) {
    cursor.setPosition(range.first);
    cursor.setPosition(range.second, QTextCursor::KeepAnchor);
    cursor.setCharFormat(format);
  }
  copy->print(&printer);
}
