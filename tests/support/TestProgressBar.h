// A promoted widget for the test templates: stands for the library's custom controls, which
// templates use the same way.
#pragma once

#include <QProgressBar>

class CTestProgressBar : public QProgressBar {
 public:
  using QProgressBar::QProgressBar;
};
