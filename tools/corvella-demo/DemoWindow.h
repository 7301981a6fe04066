// The demo's window: the gallery of dialogs, one tab per language with the strings loaded in
// it, a tab with the product table in the chosen language, and a tab with every image of the
// library.
#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

#include "DemoContent.h"

class QScrollArea;
class QTabWidget;

class DemoWindow : public QWidget {
 public:
  DemoWindow(const QString& title, const std::vector<LanguageStrings>& languages, const ProductTable& products,
             const ImageSet& images, QWidget* parent = nullptr);

  // Gives the window the size at which no tab needs to scroll.
  void FitContents();
  // Where a window that would like the size full opens in the screen's available area: at that
  // size when it fits in nine tenths of the area (the rest is left to the window's frame),
  // else as large as that, and centred either way.
  static QRect OpeningGeometry(const QSize& full, const QRect& available);

  int TabCount() const;
  // File name (without extension) for the picture of tab index.
  QString TabFileStem(int index) const;
  // Brings tab index to the front and renders the whole window.
  QPixmap GrabTab(int index);
  void ShowTab(int index);

 private:
  QTabWidget* m_tabs;
  std::vector<QScrollArea*> m_pages;
  std::vector<QString> m_fileStems;
};
