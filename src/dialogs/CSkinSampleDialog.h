// CSkinSampleDialog: the demo gallery's sample of the dialog base (template 30000). It shows
// the About skin (bitmap 2046) in mode 1, moves by the band at its top (control 30003), counts
// the seconds it is open with a named timer (30005, text "Open for %i s") and answers F1 by
// showing a line about help (30006).
#pragma once

#include "CDialogEx.h"
#include "corvella/CUIContext.h"

class CSkinSampleDialog : public CDialogEx {
 public:
  static constexpr int kTemplate = 30000;
  static constexpr int kSkinBitmap = 2046;

  explicit CSkinSampleDialog(const CUIContext* context);
  ~CSkinSampleDialog() override;

 protected:
  BOOL OnInitDialog() override;
  void OnNamedTimer(const CStr& name) override;
  void OnHelpRequest() override;
  void OnCtlColorPost(QWidget* control, int type) override;

 private:
  void ShowClock();

  CUIContext m_context;
  HBITMAP m_hSkin = nullptr;
  CStr m_strClockFormat;
  int m_nSeconds = 0;
};
