// Plain Qt events for driving a control directly, and reading back what it painted.
#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/TestEnvironment.h"

inline void SendMouse(QWidget& widget, QEvent::Type type, QPoint position, Qt::MouseButton button,
                      Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(position), QPointF(widget.mapToGlobal(position)), button, held, Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

inline void Press(QWidget& widget, QPoint position) {
  SendMouse(widget, QEvent::MouseButtonPress, position, Qt::LeftButton, Qt::LeftButton);
}

inline void Release(QWidget& widget, QPoint position) {
  SendMouse(widget, QEvent::MouseButtonRelease, position, Qt::LeftButton, Qt::NoButton);
}

inline void MoveHeld(QWidget& widget, QPoint position) {
  SendMouse(widget, QEvent::MouseMove, position, Qt::NoButton, Qt::LeftButton);
}

inline void DoubleClickPress(QWidget& widget, QPoint position) {
  SendMouse(widget, QEvent::MouseButtonDblClick, position, Qt::LeftButton, Qt::LeftButton);
}

inline void Key(QWidget& widget, int key, Qt::KeyboardModifiers modifiers, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(&widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(&widget, &release);
}

// The widget as it paints itself now, at one image pixel per widget pixel.
inline QImage Painted(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  widget.render(&image);
  return image;
}

// Largest difference of a channel between two colours.
inline int ColorDistance(const QColor& a, const QColor& b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

inline std::string ColorText(const QColor& color) {
  return std::to_string(color.red()) + "," + std::to_string(color.green()) + "," + std::to_string(color.blue());
}

// How many pixels of image lie within tolerance of color.
inline int CountPixels(const QImage& image, const QColor& color, int tolerance = 0) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += ColorDistance(image.pixelColor(x, y), color) <= tolerance;
  return count;
}

// Bounding box of the pixels of image within tolerance of color; empty when there are none.
inline QRect PixelsBox(const QImage& image, const QColor& color, int tolerance = 0) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (ColorDistance(image.pixelColor(x, y), color) <= tolerance) box |= QRect(x, y, 1, 1);
  return box;
}

// Saves the widget as SCREENSHOTS/name.png and returns the path (empty when saving failed).
inline std::string SaveScreenshot(QWidget& widget, const std::string& name) {
  const std::string path = ScreenshotDir() + "/" + name + ".png";
  return widget.grab().save(QString::fromStdString(path)) ? path : std::string();
}
