// CRandomDataDlg: collects the user's mouse movements over the dialog (template 2022) and, once
// kSamplesNeeded samples are in, mixes their digest into the random pool, draws the requested
// number of bytes from it and closes by itself. Cancel (button, Escape, close box) ends it
// without drawing anything.
#pragma once

#include "CMouseSampler.h"
#include "corvella/CUIContext.h"
#include "corvella/CVariant.h"
#include "framework/CDialog.h"

class CProductContext;

class CRandomDataDlg : public CDialog {
 public:
  // requestedBytes: how many random bytes to draw. product may be null (then F1 gives no help).
  CRandomDataDlg(const CUIContext* context, unsigned requestedBytes, CProductContext* product);

  // A binary variant of exactly the requested number of bytes once the dialog ended with OK;
  // empty before.
  const CVariant& GetResult() const { return m_result; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnMouseMove(POINT point) override;
  BOOL OnHelpInfo() override;

 private:
  CUIContext m_context;
  CProductContext* m_pProduct;
  unsigned m_nRequested;
  CVariant m_result;
  CMouseSampler m_samples;
};
