#include "PixelFrame.h"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QTransform>
#include <QtMath>

namespace {

// Edges this close to a pixel boundary count as on it (scaling leaves rounding noise).
constexpr double kEdgeTolerance = 0.01;

}  // namespace

void DrawPixelFrame(QPainter& painter, const QRect& rect, const QColor& color) {
  const QTransform toDevice = painter.deviceTransform();
  const QRectF device = toDevice.mapRect(QRectF(rect));
  const int left = qCeil(device.left() - kEdgeTolerance);
  const int top = qCeil(device.top() - kEdgeTolerance);
  const int right = qFloor(device.right() + kEdgeTolerance) - 1;
  const int bottom = qFloor(device.bottom() + kEdgeTolerance) - 1;
  if (right < left || bottom < top) return;
  painter.save();
  // Device pixels from here on: the world transform undoes the device's own scaling.
  painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
  painter.setRenderHint(QPainter::Antialiasing, false);
  // The sides never overlap: a translucent (greyed) frame would come out darker at the corners.
  const QRegion frame = QRegion(left, top, right - left + 1, bottom - top + 1)
                            .subtracted(QRegion(left + 1, top + 1, right - left - 1, bottom - top - 1));
  for (const QRect& part : frame) painter.fillRect(part, color);
  painter.restore();
}
