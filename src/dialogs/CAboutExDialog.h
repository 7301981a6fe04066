// CAboutExDialog: the skinned About box (template 2027), a captionless window drawn on bitmap
// 2046 and sized to it, moved by the band at its top (control 2063). A heading and a body
// (centred, shown plainly) stand over three skin buttons: the web address (shown only with a
// caption), the diagnostics dialog and OK. The window's title, seen in the task list, is the
// context's title or the maker's name.
//
// Fonts are the desktop's sans-serif face at fixed pixel heights grown with the dialog pixel
// ratio, as the skin is.
#pragma once

#include "CDialogEx.h"
#include "corvella/CUIContext.h"

class CButtonEx;
class QLabel;

class CAboutExDialog : public CDialogEx {
 public:
  static constexpr int kTemplate = 2027;
  static constexpr int kSkinBitmap = 2046;
  static constexpr int kHeading = 2059;
  static constexpr int kBody = 2060;
  static constexpr int kDiagnosticsButton = 2061;
  static constexpr int kWebButton = 2062;
  static constexpr int kDragArea = 2063;
  // Pixel heights at the standard dialog size.
  static constexpr int kHeadingPixels = 17;
  static constexpr int kBodyPixels = 10;
  static constexpr int kButtonPixels = 11;

  // Null texts count as empty; context may be null.
  CAboutExDialog(const CUIContext* context, const char* heading, const char* body, const char* webAddress,
                 const char* webCaption);
  ~CAboutExDialog() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCommand(int id, int code) override;
  void OnCtlColorPost(QWidget* control, int type) override;

 private:
  void SetUpButton(CButtonEx* button, const char* text, bool underlined);

  CUIContext m_context;
  CStr m_strHeading;
  CStr m_strBody;
  CStr m_strWebAddress;
  CStr m_strWebCaption;
  HBITMAP m_hSkin = nullptr;
  QLabel* m_pHeading = nullptr;
  QLabel* m_pBody = nullptr;
  CButtonEx* m_pOk = nullptr;
  CButtonEx* m_pDiagnostics = nullptr;
  CButtonEx* m_pWeb = nullptr;
};
