#include "corvella/Resources.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

#include "foundation/ExportGuard.h"
#include "ImageHandles.h"
#include "ResourceLookup.h"
#include "ResourceTables.h"
#include "corvella/Language.h"

using corvella_rc::ImageEntry;
using corvella_rc::ImageFormat;
using corvella_rc::ImageKind;

const char* LookupString(const corvella_rc::StringTable* tables, int tableCount, int language, int id) {
  auto find = [&](int index) -> const char* {
    if (index < 0 || index >= tableCount) return nullptr;
    const auto& table = tables[index];
    const auto* end = table.entries + table.count;
    const auto* hit = std::lower_bound(table.entries, end, id,
                                       [](const corvella_rc::StringEntry& entry, int key) { return entry.id < key; });
    return hit != end && hit->id == id ? hit->text : nullptr;
  };
  const char* text = find(language);
  return text != nullptr ? text : find(0);
}

const ImageEntry* LookupImage(const ImageEntry* images, int imageCount, ImageKind kind, int id, int language) {
  const ImageEntry* shared = nullptr;
  const ImageEntry* english = nullptr;
  for (int i = 0; i < imageCount; ++i) {
    const ImageEntry& entry = images[i];
    if (entry.kind != kind || entry.id != id) continue;
    if (entry.language == language) return &entry;
    if (entry.language == -1) shared = &entry;
    if (entry.language == 0) english = &entry;
  }
  return shared != nullptr ? shared : english;
}

namespace {

// Limits on a product's own images: an image no window could show, or a file far larger than
// any picture, is refused rather than decoded.
constexpr int kLargestImageSide = 8192;
constexpr qint64 kLargestImageFile = 64 * 1024 * 1024;

const ImageEntry* FindImage(ImageKind kind, int id) {
  return LookupImage(corvella_rc::kImages, corvella_rc::kImageCount, kind, id, GetCurrentLanguage());
}

// Renders image data of format at size (its own size when size is empty). Null image on failure.
QImage Render(const QByteArray& data, ImageFormat format, QSize size) {
  if (format == ImageFormat::Png) {
    QImage image = QImage::fromData(data);
    if (image.isNull() || size.isEmpty() || image.size() == size) return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  QSvgRenderer renderer(data);
  if (!renderer.isValid()) return QImage();
  if (size.isEmpty()) size = renderer.defaultSize();
  if (size.isEmpty() || size.width() > kLargestImageSide || size.height() > kLargestImageSide) return QImage();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return QImage();
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter);
  painter.end();
  return image;
}

QByteArray EntryData(const ImageEntry& entry) {
  return QByteArray::fromRawData(reinterpret_cast<const char*>(entry.data), static_cast<qsizetype>(entry.size));
}

QImage Render(const ImageEntry& entry, QSize size) { return Render(EntryData(entry), entry.format, size); }

// A product's image: SVG drawn at the size asked for, any raster format Qt reads (PNG among
// them) scaled to it. Data whose kind the readers cannot tell may still be an SVG without its
// XML declaration.
QImage RenderForeign(const QByteArray& data, QSize size) {
  if (data.isEmpty()) return QImage();
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  const QByteArray kind = QImageReader::imageFormat(&buffer);
  const bool svg = kind.startsWith("svg");
  QImage image = Render(data, svg ? ImageFormat::Svg : ImageFormat::Png, size);
  if (image.isNull() && kind.isEmpty()) image = Render(data, ImageFormat::Svg, size);
  if (image.width() > kLargestImageSide || image.height() > kLargestImageSide) return QImage();
  return image;
}

QByteArray ReadImageFile(const char* path) {
  if (path == nullptr || *path == '\0') return QByteArray();
  QFile file(QString::fromUtf8(path));
  if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestImageFile) return QByteArray();
  return file.read(kLargestImageFile);
}

HBITMAP MakeBitmap(const QByteArray& data) {
  QImage image = RenderForeign(data, QSize());
  if (image.isNull()) return nullptr;
  return RegisterHandle(new CorvellaBitmap(std::move(image)));
}

HICON MakeIcon(const QByteArray& data, int pixels) {
  if (pixels < 0) return nullptr;
  QImage image = RenderForeign(data, QSize(pixels, pixels));
  if (image.isNull()) return nullptr;
  const int x = image.width() / 2;
  const int y = image.height() / 2;
  return RegisterHandle(new CorvellaIcon(std::move(image), x, y));
}

// Source size of an image, needed to scale a cursor's hot spot.
QSize SourceSize(const ImageEntry& entry) {
  if (entry.format == ImageFormat::Png) return QImage::fromData(EntryData(entry), "PNG").size();
  return QSvgRenderer(EntryData(entry)).defaultSize();
}

HICON LoadIconSized(int id, int pixels) {
  const ImageEntry* entry = FindImage(ImageKind::Icon, id & 0xFFFF);
  if (entry == nullptr) return nullptr;
  QImage image = Render(*entry, QSize(pixels, pixels));
  if (image.isNull()) return nullptr;
  return RegisterHandle(new CorvellaIcon(std::move(image), pixels / 2, pixels / 2));
}

}  // namespace

CStr Corvella_LoadString(int id) {
  return CallGuarded(CStr(""), [&] {
    const char* text =
        LookupString(corvella_rc::kStringTables, corvella_rc::kStringTableCount, GetCurrentLanguage(), id);
    return CStr(text != nullptr ? text : "");
  });
}

HBITMAP Corvella_LoadBitmap(int id) {
  return CallGuarded<HBITMAP>(nullptr, [&]() -> HBITMAP {
    const ImageEntry* entry = FindImage(ImageKind::Bitmap, id & 0xFFFF);
    if (entry == nullptr) return nullptr;
    QImage image = Render(*entry, QSize());
    if (image.isNull()) return nullptr;
    return RegisterHandle(new CorvellaBitmap(std::move(image)));
  });
}

HICON Corvella_LoadIcon(int id) {
  return CallGuarded<HICON>(nullptr, [&] { return LoadIconSized(id, 32); });
}

HICON Corvella_LoadIconSmall(int id) {
  return CallGuarded<HICON>(nullptr, [&] { return LoadIconSized(id, 16); });
}

HICON Corvella_LoadCursor(int id) {
  return CallGuarded<HICON>(nullptr, [&]() -> HICON {
    const ImageEntry* entry = FindImage(ImageKind::Cursor, id & 0xFFFF);
    if (entry == nullptr) return nullptr;
    const QSize source = SourceSize(*entry);
    QImage image = Render(*entry, QSize(32, 32));
    if (image.isNull() || source.isEmpty()) return nullptr;
    const int x = entry->hotspotX < 0 ? 0 : entry->hotspotX * 32 / source.width();
    const int y = entry->hotspotY < 0 ? 0 : entry->hotspotY * 32 / source.height();
    return RegisterHandle(new CorvellaIcon(std::move(image), std::min(x, 31), std::min(y, 31)));
  });
}

HBITMAP Corvella_LoadBitmapFromFile(const char* path) {
  return CallGuarded<HBITMAP>(nullptr, [&] { return MakeBitmap(ReadImageFile(path)); });
}

HBITMAP Corvella_LoadBitmapFromData(const void* data, std::size_t size) {
  return CallGuarded<HBITMAP>(nullptr, [&]() -> HBITMAP {
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(kLargestImageFile)) return nullptr;
    return MakeBitmap(QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size)));
  });
}

HICON Corvella_LoadIconFromFile(const char* path, int pixels) {
  return CallGuarded<HICON>(nullptr, [&] { return MakeIcon(ReadImageFile(path), pixels); });
}

HICON Corvella_LoadIconFromData(const void* data, std::size_t size, int pixels) {
  return CallGuarded<HICON>(nullptr, [&]() -> HICON {
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(kLargestImageFile)) return nullptr;
    return MakeIcon(QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size)), pixels);
  });
}

void Corvella_DeleteBitmap(HBITMAP bitmap) {
  CallGuardedVoid([&] { ReleaseHandle(bitmap); });
}

void Corvella_DestroyIcon(HICON icon) {
  CallGuardedVoid([&] { ReleaseHandle(icon); });
}

const QImage* Corvella_GetBitmapImage(HBITMAP bitmap) {
  return CallGuarded<const QImage*>(nullptr, [&]() -> const QImage* {
    return IsLiveHandle(bitmap) ? &bitmap->Image() : nullptr;
  });
}

const QImage* Corvella_GetIconImage(HICON icon, int* hotspotX, int* hotspotY) {
  return CallGuarded<const QImage*>(nullptr, [&]() -> const QImage* {
    if (!IsLiveHandle(icon)) return nullptr;
    if (hotspotX != nullptr) *hotspotX = icon->HotspotX();
    if (hotspotY != nullptr) *hotspotY = icon->HotspotY();
    return &icon->Image();
  });
}
