// CSkinSampleDialog: the demo gallery's sample of the dialog base (template 30000). It shows
// the About skin (bitmap 2046) in mode 1, moves by the band at its top (control 30003), counts
// the seconds it is open with a named timer (30005, text "Open for %i s") and answers F1 by
// opening the index of its product's help.
#pragma once

#include <optional>

#include "CDialogEx.h"
#include "corvella/CProductContext.h"
#include "corvella/CUIContext.h"

class CSkinSampleDialog : public CDialogEx {
 public:
  static constexpr int kTemplate = 30000;
  static constexpr int kSkinBitmap = 2046;

  // context and product may be null; without a product F1 opens nothing.
  explicit CSkinSampleDialog(const CUIContext* context, const CProductContext* product = nullptr);
  ~CSkinSampleDialog() override;

 protected:
  BOOL OnInitDialog() override;
  void OnNamedTimer(const CStr& name) override;
  void OnHelpRequest() override;
  void OnCtlColorPost(QWidget* control, int type) override;

 private:
  void ShowClock();

  CUIContext m_context;
  std::optional<CProductContext> m_product;
  HBITMAP m_hSkin = nullptr;
  CStr m_strClockFormat;
  int m_nSeconds = 0;
};
