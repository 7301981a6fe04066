/*
 * Builds the demo's window from data collected beforehand: a tab of dialogs, one tab per language,
 * then products and images. Free functions build each page as a plain widget, and the constructor
 * wraps it in a scroll area and records the page and a file stem under the same index as its tab.
 * FitContents, TabFileStem and GrabTab depend on those indexes staying equal. Measuring and
 * grabbing both go through ShowTab, which brings a page to the front and lets its layout settle
 * first.
 */
#include "DemoWindow.h"

#include "Gallery.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

// Each cursor pixel becomes a 4 x 4 block in the enlarged view.
constexpr int kCursorZoom = 4;

// Mixes each channel on its own; the result is opaque. With black as a, white as b and weight 0.6,
// each channel is 0 * 0.6 + 1 * 0.4 = 0.4, a dark grey.
QColor Blend(const QColor& a, const QColor& b, double weightOfA) {
  return QColor::fromRgbF(static_cast<float>(a.redF() * weightOfA + b.redF() * (1 - weightOfA)),
                          static_cast<float>(a.greenF() * weightOfA + b.greenF() * (1 - weightOfA)),
                          static_cast<float>(a.blueF() * weightOfA + b.blueF() * (1 - weightOfA)));
}

// A label for secondary information: captions, ids and sizes.
QLabel* QuietLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  QPalette palette = label->palette();
  // Mixing the palette's own text and background colours keeps the label readable, yet fainter, in
  // light and dark themes alike.
  palette.setColor(QPalette::WindowText,
                   Blend(palette.color(QPalette::WindowText), palette.color(QPalette::Window), 0.6));
  label->setPalette(palette);
  return label;
}

QLabel* ImageLabel(const QPixmap& pixmap, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(pixmap);
  // The fixed size stops a layout from stretching the label beyond its picture.
  label->setFixedSize(pixmap.size());
  return label;
}

// The area is returned without a parent; adding it as a tab gives it one. It owns content from
// here on.
QScrollArea* WrapInScrollArea(QWidget* content) {
  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  // The content follows the width of the viewport, which lets word-wrapped labels break anew when
  // the window is resized. Without this the content would keep its own size.
  area->setWidgetResizable(true);
  area->setWidget(content);
  return area;
}

// Returns a pointer into icons, valid only while that vector lives unchanged, or null when the id
// is not there.
const DemoImage* FindIcon(const std::vector<DemoImage>& icons, int id) {
  const auto hit = std::find_if(icons.begin(), icons.end(), [id](const DemoImage& icon) { return icon.id == id; });
  return hit != icons.end() ? &*hit : nullptr;
}

QWidget* PageHeader(const QPixmap& icon, const QString& heading, const QString& note) {
  auto* header = new QWidget;
  auto* layout = new QHBoxLayout(header);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  // A null pixmap means the application icon was not found; the texts then start at the left edge.
  if (!icon.isNull()) layout->addWidget(ImageLabel(icon, header), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new QLabel(heading, header);
  title->setTextFormat(Qt::PlainText);
  QFont font = title->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.25);
  title->setFont(font);
  texts->addWidget(title);
  auto* detail = QuietLabel(note, header);
  detail->setWordWrap(true);
  texts->addWidget(detail);
  layout->addLayout(texts, 1);
  return header;
}

// Widths of the id and caption columns, shared by every group and page so the texts line up.
struct ColumnWidths {
  int id = 0;
  int caption = 0;
};

// Finds the widest caption over all languages and groups, so that the columns stay in place when
// the user changes tabs. The font must be the one the labels use, or the fixed widths would not
// fit their texts.
ColumnWidths MeasureColumns(const std::vector<LanguageStrings>& languages, const QFont& font) {
  const QFontMetrics metrics(font);
  ColumnWidths widths;
  // A couple of spare pixels so rounding of glyph advances never cuts a letter.
  widths.id = metrics.horizontalAdvance(QStringLiteral("00000")) + 2;
  for (const LanguageStrings& language : languages)
    for (const StringGroup& group : language.groups)
      for (const StringRow& row : group.rows)
        widths.caption = std::max(widths.caption, metrics.horizontalAdvance(row.caption) + 2);
  return widths;
}

// Rows are box layouts rather than one grid: a grid misjudges the height of wrapped labels.
QWidget* LanguagePage(const LanguageStrings& language, const QPixmap& icon, const ColumnWidths& columns) {
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  const QString code = QString::fromStdString(language.code);
  layout->addWidget(PageHeader(icon, QStringLiteral("%1 \u2014 language %2").arg(code).arg(language.index),
                               QStringLiteral("Loaded with Corvella_LoadString while the calling thread's "
                                              "language was %1. Texts with placeholders are shown filled "
                                              "with the example value in brackets.")
                                   .arg(code)));
  for (const StringGroup& group : language.groups) {
    auto* box = new QGroupBox(group.title, content);
    auto* rows = new QVBoxLayout(box);
    rows->setSpacing(6);
    for (const StringRow& entry : group.rows) {
      auto* row = new QHBoxLayout;
      row->setSpacing(16);
      auto* id = QuietLabel(QString::number(entry.id), box);
      id->setAlignment(Qt::AlignRight | Qt::AlignTop);
      // The two fixed columns make separate row layouts line up as a grid would; the text column
      // takes the remaining width through its stretch of 1.
      id->setFixedWidth(columns.id);
      auto* caption = QuietLabel(entry.caption, box);
      caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      caption->setFixedWidth(columns.caption);
      auto* text = new QLabel(QString::fromStdString(entry.text), box);
      // Plain text shows the library's string as it is; the label's default would render anything
      // that looks like markup.
      text->setTextFormat(Qt::PlainText);
      text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      text->setWordWrap(true);
      text->setTextInteractionFlags(Qt::TextSelectableByMouse);
      row->addWidget(id);
      row->addWidget(caption);
      row->addWidget(text, 1);
      rows->addLayout(row);
    }
    layout->addWidget(box);
  }
  // Takes up spare height, so the boxes stay together at the top instead of spreading over a tall
  // page.
  layout->addStretch(1);
  return content;
}

QLabel* ValueLabel(const std::string& text, QWidget* parent) {
  auto* label = new QLabel(QString::fromStdString(text), parent);
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// One box per product: its title, then version and paths under captions that line up.
QWidget* ProductsPage(const ProductTable& table, const QPixmap& icon) {
  constexpr int kColumns = 2;
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  const QString code = QString::fromStdString(table.code);
  layout->addWidget(PageHeader(
      icon, QStringLiteral("Product table \u2014 %1").arg(code),
      QStringLiteral("Corvella_GetProductInfo and the path functions for every product, with the calling "
                     "thread's language set to %1. The effective ID of BSU6 (Corvella_GetProductID) is \"%2\".")
          .arg(code, QString::fromStdString(table.effectiveId))));
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(12);
  int index = 0;
  for (const ProductEntry& product : table.products) {
    // A group box title takes '&' as a mnemonic marker; doubling shows the title as it is.
    QString boxTitle = QString::fromStdString(product.id + "  \u2014  " + product.title);
    // replace changes boxTitle in place and returns it: a title with "A & B" is passed on as "A &&
    // B" and appears as "A & B".
    auto* box = new QGroupBox(boxTitle.replace(QLatin1Char('&'), QLatin1String("&&")), content);
    auto* fields = new QGridLayout(box);
    fields->setHorizontalSpacing(16);
    fields->setVerticalSpacing(4);
    // The pointers refer to fields of product, which stays in table for the whole loop, so no
    // string is copied here.
    const std::pair<const char*, const std::string*> rows[] = {
        {"Version", &product.version},
        {"Configuration path", &product.configPath},
        {"Working folder", &product.workingDir},
        {"Application data", &product.appDataDir},
        {"Temporary folder", &product.tempDir},
    };
    int row = 0;
    for (const auto& [caption, value] : rows) {
      fields->addWidget(QuietLabel(QString::fromLatin1(caption), box), row, 0, Qt::AlignLeft | Qt::AlignTop);
      // An empty value would leave a caption with nothing beside it, so it is shown as "(none)".
      fields->addWidget(ValueLabel(value->empty() ? std::string("(none)") : *value, box), row, 1,
                        Qt::AlignLeft | Qt::AlignTop);
      ++row;
    }
    fields->setColumnStretch(1, 1);
    // Fills the grid row by row: with two columns, index 3 goes to row 3 / 2 = 1, column 3 % 2 =
    // 1.
    grid->addWidget(box, index / kColumns, index % kColumns);
    ++index;
  }
  layout->addLayout(grid);
  layout->addStretch(1);
  return content;
}

// The cursor enlarged, without smoothing, with its hot spot marked.
QPixmap EnlargedCursor(const DemoImage& cursor) {
  const QSize size = cursor.image->size() * kCursorZoom;
  QPixmap pixmap(size);
  // A new pixmap has undefined content, and transparent parts of the cursor would let it show
  // through.
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  painter.drawImage(QRect(QPoint(0, 0), size), *cursor.image);
  painter.setPen(QPen(QColor(220, 30, 30), 1));
  // Half a block is added to hit the middle of the enlarged pixel: hot spot 5 covers 20 to 23, and
  // the line is drawn at 5 * 4 + 2 = 22.
  const int x = cursor.hotspot.x() * kCursorZoom + kCursorZoom / 2;
  const int y = cursor.hotspot.y() * kCursorZoom + kCursorZoom / 2;
  painter.drawLine(x, 0, x, size.height() - 1);
  painter.drawLine(0, y, size.width() - 1, y);
  painter.setPen(QColor(160, 160, 160));
  // A one-pixel outline reaches one pixel further than the given width and height, so both are
  // reduced by one to keep the right and bottom edges inside the pixmap.
  painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
  return pixmap;
}

QString SizeText(const QImage& image) {
  return QStringLiteral("%1 \u00d7 %2").arg(image.width()).arg(image.height());
}

// Expects a set whose Load has succeeded, because the image pointers are used without a null
// check.
QWidget* ImagesPage(const ImageSet& images) {
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);

  auto* bitmaps = new QGroupBox(QStringLiteral("Bitmaps at their own size (Corvella_LoadBitmap)"), content);
  auto* bitmapRow = new QHBoxLayout(bitmaps);
  bitmapRow->setSpacing(20);
  for (const DemoImage& bitmap : images.Bitmaps()) {
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(ImageLabel(QPixmap::fromImage(*bitmap.image), bitmaps));
    column->addWidget(QuietLabel(QStringLiteral("Bitmap %1, %2").arg(bitmap.id).arg(SizeText(*bitmap.image)),
                                 bitmaps));
    column->addStretch(1);
    bitmapRow->addLayout(column);
  }
  bitmapRow->addStretch(1);
  layout->addWidget(bitmaps);

  auto* icons =
      new QGroupBox(QStringLiteral("Icons at 32 and 16 pixels (Corvella_LoadIcon, Corvella_LoadIconSmall)"), content);
  auto* iconGrid = new QGridLayout(icons);
  iconGrid->setHorizontalSpacing(20);
  iconGrid->setVerticalSpacing(8);
  // One index serves both vectors, since ImageSet::Load adds the large and the small icon of an id
  // together.
  for (std::size_t i = 0; i < images.LargeIcons().size(); ++i) {
    const DemoImage& large = images.LargeIcons()[i];
    const DemoImage& small = images.SmallIcons()[i];
    const int row = static_cast<int>(i);
    iconGrid->addWidget(QuietLabel(QStringLiteral("Icon %1").arg(large.id), icons), row, 0, Qt::AlignVCenter);
    iconGrid->addWidget(ImageLabel(QPixmap::fromImage(*large.image), icons), row, 1, Qt::AlignCenter);
    iconGrid->addWidget(QuietLabel(SizeText(*large.image), icons), row, 2, Qt::AlignVCenter);
    iconGrid->addWidget(ImageLabel(QPixmap::fromImage(*small.image), icons), row, 3, Qt::AlignCenter);
    iconGrid->addWidget(QuietLabel(SizeText(*small.image), icons), row, 4, Qt::AlignVCenter);
  }
  // Column 5 holds no widget; it takes the spare width so that the icons stay on the left.
  iconGrid->setColumnStretch(5, 1);
  layout->addWidget(icons);

  const DemoImage& cursor = images.Cursor();
  auto* cursorBox = new QGroupBox(QStringLiteral("Cursor %1 (Corvella_LoadCursor)").arg(cursor.id), content);
  auto* cursorRow = new QHBoxLayout(cursorBox);
  cursorRow->setSpacing(20);
  const QPixmap cursorPixmap = QPixmap::fromImage(*cursor.image);
  cursorRow->addWidget(ImageLabel(cursorPixmap, cursorBox), 0, Qt::AlignTop);
  cursorRow->addWidget(ImageLabel(EnlargedCursor(cursor), cursorBox), 0, Qt::AlignTop);
  auto* cursorText = new QVBoxLayout;
  cursorText->setSpacing(8);
  auto* details = QuietLabel(QStringLiteral("%1 pixels, hot spot at (%2, %3), marked in red in the %4\u00d7 view.")
                                 .arg(SizeText(*cursor.image))
                                 .arg(cursor.hotspot.x())
                                 .arg(cursor.hotspot.y())
                                 .arg(kCursorZoom),
                             cursorBox);
  details->setWordWrap(true);
  cursorText->addWidget(details);
  auto* sample = new QPushButton(QStringLiteral("Point here to see the cursor"), cursorBox);
  // The hot spot is given in pixels of the original picture, so the cursor uses the unscaled
  // pixmap, not the enlarged one.
  sample->setCursor(QCursor(cursorPixmap, cursor.hotspot.x(), cursor.hotspot.y()));
  cursorText->addWidget(sample, 0, Qt::AlignLeft);
  cursorText->addStretch(1);
  cursorRow->addLayout(cursorText, 1);
  layout->addWidget(cursorBox);

  layout->addStretch(1);
  return content;
}

}  // namespace

// Each tab is added together with an entry in m_pages and one in m_fileStems. A new tab needs all
// three at the same position, or later calls would measure the wrong page or return the wrong
// stem.
DemoWindow::DemoWindow(const QString& title, const std::vector<LanguageStrings>& languages,
                       const ProductTable& products, const ImageSet& images, QWidget* parent)
    : QWidget(parent), m_tabs(new QTabWidget(this)) {
  setWindowTitle(title);
  // Both sizes go into one icon, from which the desktop can take the one that fits. A size that is
  // not found is left out.
  QIcon windowIcon;
  const DemoImage* large = FindIcon(images.LargeIcons(), kApplicationIconId);
  const DemoImage* small = FindIcon(images.SmallIcons(), kApplicationIconId);
  if (large != nullptr) windowIcon.addPixmap(QPixmap::fromImage(*large->image));
  if (small != nullptr) windowIcon.addPixmap(QPixmap::fromImage(*small->image));
  setWindowIcon(windowIcon);
  const QPixmap headerIcon = large != nullptr ? QPixmap::fromImage(*large->image) : QPixmap();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs);
  QScrollArea* galleryPage = WrapInScrollArea(GalleryPage(this));
  m_tabs->addTab(galleryPage, QStringLiteral("Dialogs"));
  m_pages.push_back(galleryPage);
  m_fileStems.push_back(QStringLiteral("tab-dialogs"));
  // Measured once over all languages, before the first language page is built, because the pages
  // take their column widths as fixed values.
  const ColumnWidths columns = MeasureColumns(languages, font());
  for (const LanguageStrings& language : languages) {
    QScrollArea* page = WrapInScrollArea(LanguagePage(language, headerIcon, columns));
    m_tabs->addTab(page, QString::fromStdString(language.code));
    m_pages.push_back(page);
    m_fileStems.push_back(QStringLiteral("tab-%1").arg(QString::fromStdString(language.code)));
  }
  QScrollArea* productsPage = WrapInScrollArea(ProductsPage(products, headerIcon));
  m_tabs->addTab(productsPage, QStringLiteral("Products (%1)").arg(QString::fromStdString(products.code)));
  m_pages.push_back(productsPage);
  m_fileStems.push_back(QStringLiteral("tab-products"));
  QScrollArea* imagesPage = WrapInScrollArea(ImagesPage(images));
  m_tabs->addTab(imagesPage, QStringLiteral("Images"));
  m_pages.push_back(imagesPage);
  m_fileStems.push_back(QStringLiteral("tab-images"));
}

// Resizes the window so that its pages fit without scrolling where possible, and ends on the first
// tab. The width has to be settled first, because wrapped text needs a different height at each
// width.
void DemoWindow::FitContents() {
  // Pages are laid out only when they come to the front, so each is measured in turn: first
  // the width every page needs, then, at that width, the height of the tallest.
  int extraWidth = 0;
  for (int i = 0; i < TabCount(); ++i) {
    ShowTab(i);
    const QScrollArea* page = m_pages[static_cast<std::size_t>(i)];
    // maximumViewportSize counts the viewport as if no scroll bars were shown, so bars visible now
    // do not distort the result. A page that needs 900 in a viewport of 800 adds 100. Starting
    // from 0, the width can grow but not shrink.
    extraWidth = std::max(extraWidth, page->widget()->minimumSizeHint().width() - page->maximumViewportSize().width());
  }
  resize(width() + extraWidth, height());
  // Starts below any real difference so that the window may also become lower. At height 480, if
  // the tallest page needs 300 in a viewport of 400, the result is -100 and the window ends at
  // 380.
  int extraHeight = -height();
  for (int i = 0; i < TabCount(); ++i) {
    ShowTab(i);
    const QScrollArea* page = m_pages[static_cast<std::size_t>(i)];
    const QWidget* content = page->widget();
    const QSize viewport = page->maximumViewportSize();
    // Content with wrapped labels reports its height for a given width; its plain size hint would
    // assume another width.
    const int needed =
        content->hasHeightForWidth() ? content->heightForWidth(viewport.width()) : content->sizeHint().height();
    extraHeight = std::max(extraHeight, needed - viewport.height());
  }
  resize(width(), height() + extraHeight);
  ShowTab(0);
}

// Limits the size to nine tenths of the available area in each direction separately and centres it
// there. For 2000 x 700 on 1920 x 1080 the limit is 1728 x 972, so the result is 1728 x 700.
QRect DemoWindow::OpeningGeometry(const QSize& full, const QRect& available) {
  const QSize size = full.boundedTo(available.size() * 9 / 10);
  QRect geometry(QPoint(), size);
  geometry.moveCenter(available.center());
  return geometry;
}

int DemoWindow::TabCount() const { return m_tabs->count(); }

// at() throws for an index outside the tabs; a negative one becomes a huge unsigned value and
// throws as well.
QString DemoWindow::TabFileStem(int index) const { return m_fileStems.at(static_cast<std::size_t>(index)); }

void DemoWindow::ShowTab(int index) {
  m_tabs->setCurrentIndex(index);
  // Handles the pending layout and paint events now, so that callers can measure or grab the page
  // straight away. Other waiting events run here too.
  QApplication::processEvents();
}

// Leaves the tab in front and returns a picture of the whole window, tab bar included, not of the
// page alone.
QPixmap DemoWindow::GrabTab(int index) {
  ShowTab(index);
  return grab();
}
