/*
 * Lets the user choose a length and character classes, shows the resulting quality at once, and
 * generates a password from random data. Each change of a setting goes through OnCommand to
 * UpdateQuality, which reads the controls into the members and writes the rating back. OnOK
 * refreshes the same members, collects the random data, and shows the password in a second dialog
 * whose result decides whether this one closes.
 */
#include "CGeneratePasswordDlg.h"

#include <QLineEdit>
#include <algorithm>
#include <QRegularExpressionValidator>

#include "CGeneratedPasswordDlg.h"
#include "PasswordGenerator.h"
#include "PasswordQuality.h"
#include "corvella/CVariant.h"
#include "corvella/Help.h"
#include "corvella/Passwords.h"
#include "corvella/RandomData.h"
#include "corvella/Resources.h"
#include "dialogs/ApplyUIContext.h"
#include "dialogs/WindowUtils.h"

namespace {

constexpr int kLength = 1017;
constexpr int kLengthSpinner = 1056;
constexpr int kLowercase = 1057;
constexpr int kUppercase = 1058;
constexpr int kNumbers = 1059;
constexpr int kSpecial = 1060;
constexpr int kQualityBar = 1061;
constexpr int kBits = 208;
constexpr int kVerdict = 2044;
constexpr int kQualityBarMaximum = 128;
constexpr int kStringBits = 9101;
constexpr int kBitmap = 2017;
constexpr char kBitmapName[] = "bitmap";
constexpr char kHelpKey[] = "IDH_GENERATEPASSWORD";

}  // namespace

CGeneratePasswordDlg::CGeneratePasswordDlg(const CUIContext* context, CProductContext* product)
    : CDialog(kTemplate, context != nullptr ? context->m_hOwner : nullptr),
      m_context(CopyUIContext(context)),
      m_pProduct(product) {}

BOOL CGeneratePasswordDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ApplyUIContext(this, &m_context, 1, 0);
  ShowResourceBitmap(GetSafeHwnd(), kBitmapName, kBitmap);
  // A numbers-only field: digits are all it takes; the range is the quality update's.
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kLength)))
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  Item(kQualityBar).SetRange(0, kQualityBarMaximum);
  Item(kLengthSpinner).SetRange(0, kMaxGeneratedLength);
  SetDlgItemInt(kLength, static_cast<int>(m_nLength));
  UpdateData(FALSE);
  // Filling the controls above can itself raise EN_CHANGE; until this flag is set UpdateQuality
  // returns at once, so it never reads a half-filled dialog.
  m_bInitialized = true;
  UpdateQuality();
  GotoDlgCtrl(kLength);
  return TRUE;
}

void CGeneratePasswordDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, kNumbers, m_bNumbers);
  DDX_Check(pDX, kLowercase, m_bLowercase);
  DDX_Check(pDX, kSpecial, m_bSpecial);
  DDX_Check(pDX, kUppercase, m_bUppercase);
  DDX_Text(pDX, kBits, m_strBits);
}

void CGeneratePasswordDlg::OnCommand(int id, int code) {
  // The notification code is tested along with the ID, so other notifications from these controls
  // go to the base class.
  const bool classClicked = code == BN_CLICKED && (id == kLowercase || id == kUppercase || id == kNumbers || id == kSpecial);
  if (classClicked || (id == kLength && code == EN_CHANGE)) {
    UpdateQuality();
    return;
  }
  CDialog::OnCommand(id, code);
}

unsigned CGeneratePasswordDlg::PullLength() {
  const CStr typed = GetDlgItemText(kLength);
  // An emptied field reads as 0 and stays empty, so that the user can type a new number.
  if (typed.IsEmpty()) return 0;
  long long value = 0;
  // Capping at one past the limit prevents overflow however many digits are typed, yet still shows
  // that the number was too large. If the limit were 100, "5000" would run 5, 50, 101, 101.
  for (const char* c = typed; *c >= '0' && *c <= '9'; ++c)
    value = std::min<long long>(value * 10 + (*c - '0'), kMaxGeneratedLength + 1);
  const unsigned length = ClampPasswordLength(value);
  // The field is rewritten only when clamping changed the number, because setting it raises
  // EN_CHANGE and so runs UpdateQuality again.
  if (value != length) SetDlgItemInt(kLength, static_cast<int>(length));
  return length;
}

PasswordProperties CGeneratePasswordDlg::Properties() const {
  // Only BST_CHECKED counts as 1; any other check state leaves the class out.
  return PasswordProperties{m_nLength, m_bLowercase == BST_CHECKED ? 1 : 0, m_bUppercase == BST_CHECKED ? 1 : 0,
                            m_bNumbers == BST_CHECKED ? 1 : 0, m_bSpecial == BST_CHECKED ? 1 : 0};
}

void CGeneratePasswordDlg::UpdateQuality() {
  if (!m_bInitialized) return;
  // Reading comes first because it also overwrites m_strBits with the text on display; the new
  // text is set afterwards and shown by the UpdateData(FALSE) at the end. The length is not part
  // of the data exchange and is pulled separately.
  UpdateData(TRUE);
  m_nLength = PullLength();
  const PasswordProperties properties = Properties();
  const unsigned quality = GetPropertiesQualityBits(&properties);
  m_strBits = StrFormat(Corvella_LoadString(kStringBits), static_cast<int>(quality));
  Item(kQualityBar).SetPos(static_cast<int>(quality));
  // Settings that rate 0 bits disable OK, and OnOK makes the same test before generating.
  Item(IDOK).Enable(quality != 0 ? TRUE : FALSE);
  SetDlgItemText(kVerdict, Corvella_GetPasswordQualityText(quality));
  UpdateData(FALSE);
}

void CGeneratePasswordDlg::OnOK() {
  UpdateQuality();
  const PasswordProperties properties = Properties();
  if (GetPropertiesQualityBits(&properties) == 0) return;
  CVariant random;
  // The random buffer is sized by the password length, so Properties must be taken after
  // UpdateQuality has refreshed m_nLength.
  random.AllocBinary(static_cast<int>(properties.length));
  CUIContext context = OwnedUIContext(m_context, this);
  // A nonzero result ends the attempt and leaves this dialog open with its settings.
  if (Corvella_GetRandomDataFromUser(&context, random, m_pProduct) != 0) return;
  m_strPassword = GeneratePassword(properties, random);

  ShowWindow(SW_HIDE);
  // The result dialog gets the caller's context, not one owned by this dialog, which is hidden at
  // that point.
  CGeneratedPasswordDlg result(&m_context, m_strPassword, m_pProduct);
  if (result.DoModal() == IDOK) {
    EndDialog(IDOK);
    return;
  }
  // Any result but IDOK brings this dialog back, so the user can change the settings and generate
  // again.
  ShowWindow(SW_SHOW);
  if (HWND window = GetSafeHwnd()) window->activateWindow();
}

BOOL CGeneratePasswordDlg::OnHelpInfo() {
  if (m_pProduct != nullptr) {
    CUIContext context = OwnedUIContext(m_context, this);
    Corvella_Help(&context, kHelpKey, m_pProduct);
  }
  return TRUE;
}
