/*
 * Builds a frameless About window on a bitmap background. The constructor keeps its own copies of
 * the context and texts, and DoDataExchange binds the controls that OnInitDialog then fills, sizes
 * and colours. The bitmap belongs to the dialog from OnInitDialog until the destructor. Clicks
 * come in through OnCommand, and the base class calls OnCtlColorPost for each child control while
 * it initialises.
 */
#include "CAboutExDialog.h"

#include <QLabel>
#include <QLayout>
#include <QPalette>

#include "AboutActions.h"
#include "ApplyUIContext.h"
#include "BitmapDialog.h"
#include "CButtonEx.h"
#include "WindowUtils.h"
#include "corvella/Resources.h"
#include "corvella/SystemInfo.h"
#include "framework/WindowText.h"

namespace {

constexpr int kNormalWeight = 400;
// The skin's buttons: white text, a light grey frame that also marks the pointer, no face.
constexpr CButtonEx::ColorValue kButtonText = 0xFFFFFF;
constexpr CButtonEx::ColorValue kButtonFrame = 0xC8C8C8;
constexpr int kButtonStyle = CButtonEx::kStyleFrame | CButtonEx::kStyleHover;

}  // namespace

CAboutExDialog::CAboutExDialog(const CUIContext* context, const char* heading, const char* body,
                               const char* webAddress, const char* webCaption)
    : CDialogEx(kTemplate, context != nullptr ? context->m_hOwner : nullptr),
      m_context(CopyUIContext(context, kStringMakerName)),
      m_strHeading(heading != nullptr ? heading : ""),
      m_strBody(body != nullptr ? body : ""),
      m_strWebAddress(webAddress != nullptr ? webAddress : ""),
      m_strWebCaption(webCaption != nullptr ? webCaption : "") {}

CAboutExDialog::~CAboutExDialog() {
  // The window reads the skin while it lives.
  DestroyWindow();
  Corvella_DeleteBitmap(m_hSkin);
}

// OnInitDialog dereferences these five pointers without a check, so each id must name a control of
// the expected type in the template.
void CAboutExDialog::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, kHeading, m_pHeading);
  DDX_Control(pDX, kBody, m_pBody);
  DDX_Control(pDX, IDOK, m_pOk);
  DDX_Control(pDX, kDiagnosticsButton, m_pDiagnostics);
  DDX_Control(pDX, kWebButton, m_pWeb);
}

BOOL CAboutExDialog::OnInitDialog() {
  HWND window = GetSafeHwnd();
  // The skin is the whole window: no title bar, no frame.
  window->setWindowFlag(Qt::FramelessWindowHint, true);
  CDialogEx::OnInitDialog();
  // The template's caption "%s" becomes the name itself.
  ApplyUIContext(this, &m_context, 1, 1);

  m_hSkin = Corvella_LoadBitmap(kSkinBitmap);
  BitmapDialog_Subclass(window);
  BitmapDialog_SetBitmap(window, m_hSkin, 1);

  // The ratio is a percentage, and a negative height asks for character height rather than cell
  // height. At 150 the heading becomes -17 * 150 / 100 = -25, the half pixel being dropped.
  // Multiplying first matters: 150 / 100 alone would round down to 1.
  const int ratio = GetDialogPixelRatioY(window);
  m_pHeading->setFont(MakeFont(nullptr, -kHeadingPixels * ratio / 100, kNormalWeight, FALSE, FALSE));
  m_pBody->setFont(MakeFont(nullptr, -kBodyPixels * ratio / 100, kNormalWeight, FALSE, FALSE));
  SetDlgItemText(kHeading, m_strHeading);
  SetDlgItemText(kBody, m_strBody);

  SetUpButton(m_pOk, Corvella_LoadString(kStringOk), false);
  SetUpButton(m_pDiagnostics, Corvella_LoadString(kStringDiagnostics), false);
  SetUpButton(m_pWeb, m_strWebCaption, true);
  // The button is set up even when its caption is empty, and is then simply hidden.
  Item(kWebButton).Show(m_strWebCaption.IsEmpty() ? FALSE : TRUE);

  // The band's place is known once the layout has fitted the controls to the skin's size.
  window->layout()->activate();
  RECT band;
  GetChildRect(GetDlgItem(kDragArea), &band);
  SetDragRect(band);
  return TRUE;
}

// Works from the same ratio as the heading and body, so the captions grow in step with them: at
// 150 the 11 pixels become 16.
void CAboutExDialog::SetUpButton(CButtonEx* button, const char* text, bool underlined) {
  const int ratio = GetDialogPixelRatioY(GetSafeHwnd());
  button->setText(FromCStr(text));
  button->setFont(MakeFont(nullptr, -kButtonPixels * ratio / 100, kNormalWeight, FALSE, underlined ? TRUE : FALSE));
  button->SetColors(kButtonStyle, CButtonEx::kFlagPushOffset, kButtonText, kButtonFrame, CButtonEx::kNoFill,
                    kButtonFrame);
}

void CAboutExDialog::OnCommand(int id, int code) {
  // A click that RunAboutButton takes ends here; other commands, OK among them, go on to the base
  // class.
  if (code == BN_CLICKED && RunAboutButton(id, kWebButton, kDiagnosticsButton, m_strWebAddress)) return;
  CDialogEx::OnCommand(id, code);
}

void CAboutExDialog::OnCtlColorPost(QWidget* control, int type) {
  // Light text on the dark skin.
  if (type != CTLCOLOR_STATIC) return;
  // The palette is copied and only its text colour changed, because the background brush was
  // applied to the control just before this call and must survive.
  QPalette palette = control->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  control->setPalette(palette);
}
