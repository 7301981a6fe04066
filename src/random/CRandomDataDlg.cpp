/*
 * Drives the collecting dialog: each mouse movement goes to the sampler, and the one that
 * completes the set calls OnOK itself. OnOK turns the samples into a digest, hands it to the
 * process pool and keeps the drawn bytes in m_result for the caller to read once the dialog has
 * ended.
 */
#include "CRandomDataDlg.h"

#include "CRandomPool.h"
#include "corvella/Help.h"
#include "dialogs/ApplyUIContext.h"
#include "dialogs/WindowUtils.h"

namespace {

constexpr int kTemplate = 2022;
constexpr int kProgress = 203;
constexpr int kBitmap = 2023;
constexpr char kBitmapName[] = "bitmap";
constexpr char kHelpKey[] = "IDH_GETRANDOMDATA";

}  // namespace

CRandomDataDlg::CRandomDataDlg(const CUIContext* context, unsigned requestedBytes, CProductContext* product)
    : CDialog(kTemplate, context != nullptr ? context->m_hOwner : nullptr),
      m_context(CopyUIContext(context)),
      m_pProduct(product),
      m_nRequested(requestedBytes) {}

BOOL CRandomDataDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ApplyUIContext(this, &m_context, 0, 0);
  ShowResourceBitmap(GetSafeHwnd(), kBitmapName, kBitmap);
  Item(kProgress).SetRange(0, CMouseSampler::kSamplesNeeded);
  Item(kProgress).SetPos(0);
  Item(IDOK).Enable(FALSE);
  GotoDlgCtrl(IDCANCEL);
  return TRUE;
}

void CRandomDataDlg::OnMouseMove(POINT point) {
  // Add also refuses movements after the set is complete, so a late one cannot start OnOK a second
  // time.
  if (!m_samples.Add(point.x, point.y)) return;
  Item(kProgress).SetPos(static_cast<int>(m_samples.Count()));
  if (!m_samples.IsComplete()) return;
  Item(IDOK).Enable(TRUE);
  OnOK();
}

void CRandomDataDlg::OnOK() {
  // Enter reaches here too; only a complete set of samples makes the data.
  if (!m_samples.IsComplete()) return;
  CVariant digest;
  m_samples.Digest(&digest);
  // Stored before EndDialog, so an IDOK result comes with m_result already assigned.
  m_result = CRandomPool::Process().GetRandomBytes(m_nRequested, &digest);
  EndDialog(IDOK);
}

BOOL CRandomDataDlg::OnHelpInfo() {
  if (m_pProduct != nullptr) {
    CUIContext context = OwnedUIContext(m_context, this);
    Corvella_Help(&context, kHelpKey, m_pProduct);
  }
  return TRUE;
}
