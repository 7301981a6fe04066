// What the image handles of the interface point to: a picture and, for icons and cursors,
// a hot spot. Every live handle is registered, so that releasing a stale or foreign pointer
// can be recognised and ignored.
#pragma once

#include <QImage>

class CorvellaImage {
 public:
  explicit CorvellaImage(QImage image, int hotspotX = 0, int hotspotY = 0)
      : m_image(std::move(image)), m_hotspotX(hotspotX), m_hotspotY(hotspotY) {}
  const QImage& Image() const { return m_image; }
  int HotspotX() const { return m_hotspotX; }
  int HotspotY() const { return m_hotspotY; }

 private:
  QImage m_image;
  int m_hotspotX;
  int m_hotspotY;
};

class CorvellaBitmap : public CorvellaImage {
 public:
  using CorvellaImage::CorvellaImage;
};

class CorvellaIcon : public CorvellaImage {
 public:
  using CorvellaImage::CorvellaImage;
};

// Registers a new handle; returns it.
CorvellaBitmap* RegisterHandle(CorvellaBitmap* bitmap);
CorvellaIcon* RegisterHandle(CorvellaIcon* icon);
// True when handle is live (registered and not yet released).
bool IsLiveHandle(const CorvellaImage* handle);
// Unregisters and deletes a live handle; false (and nothing done) for any other pointer.
bool ReleaseHandle(CorvellaImage* handle);
