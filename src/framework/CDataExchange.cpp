#include "CDataExchange.h"

#include "CDialog.h"
#include "CDlgItem.h"

QWidget* CDataExchange::Control(int id) const { return m_pDlgWnd != nullptr ? m_pDlgWnd->GetDlgItem(id) : nullptr; }

void CDataExchange::Fail(int id) {
  if (m_failedId == 0) m_failedId = id != 0 ? id : -1;
}

namespace {

// A control the template lacks is a mistake of the dialog: the member stays as it is and the
// exchange fails there, so it shows at the first UpdateData.
bool Present(CDataExchange* pDX, const CDlgItem& item, int id) {
  if (item.Exists()) return true;
  pDX->Fail(id);
  return false;
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int id, CStr& value) {
  CDlgItem item(pDX->Control(id));
  if (!Present(pDX, item, id)) return;
  if (pDX->m_bSaveAndValidate)
    value = item.GetText();
  else
    item.SetText(value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value) {
  CDlgItem item(pDX->Control(id));
  if (!Present(pDX, item, id)) return;
  if (!pDX->m_bSaveAndValidate) {
    item.SetInt(value);
    return;
  }
  BOOL ok = FALSE;
  const int read = item.GetInt(&ok);
  if (ok)
    value = read;
  else
    pDX->Fail(id);
}

void DDX_Check(CDataExchange* pDX, int id, int& value) {
  CDlgItem item(pDX->Control(id));
  if (!Present(pDX, item, id)) return;
  if (pDX->m_bSaveAndValidate)
    value = item.GetCheck();
  else
    item.SetCheck(value);
}
