// CDiagnosticsDlg: the diagnostics dialog (template 2000, no owner). Start runs the report into
// the list, Close/Cancel (control 2) closes the dialog or, during a run, asks the run to stop;
// the report, complete or cancelled, can then be sent to customer service through the user's
// mail program or saved in a file. States and buttons:
//   idle, no report     Start and Close enabled; Send and Save disabled
//   running/cancelling  Cancel enabled; Start, Send and Save disabled
//   idle with report    Start, Close, Send and Save enabled
//   handing off mail    every button disabled until the mail opener has returned
// Report files handed to the mail program stay, each in a private folder of its own, until the
// dialog's window goes: the opener returns before the mail program has read them.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <memory>
#include <vector>

#include "CTempReportFolder.h"
#include "corvella/CStr.h"
#include "framework/CDialog.h"

class CDiagnosticsSource;
class CReportListModel;
class CVariantContainer;

class CDiagnosticsDlg : public CDialog {
 public:
  // source: where the report takes its values from; null for the running system.
  explicit CDiagnosticsDlg(CDiagnosticsSource* source = nullptr);
  ~CDiagnosticsDlg() override;

  // The whole report of the last run: every line followed by CR LF.
  const CStr& GetReportText() const { return m_strReport; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCommand(int id, int code) override;
  void OnCancel() override;
  void OnDestroy() override;

 private:
  static unsigned int ReportCallback(unsigned long code, unsigned long value, unsigned long user,
                                     CVariantContainer* data);
  unsigned int OnReport(unsigned long code, const char* text);
  void UpdateButtons();
  void OnStart();
  void OnSend();
  void OnSave();
  // Shows the rows collected since the last flush once a frame of the screen has passed.
  void FlushRowsWhenDue();

  CDiagnosticsSource* m_source;
  CStr m_strStatus;
  CStr m_strReport;
  int m_nRunning = 0;
  int m_nCancelRequested = 0;
  int m_nHasReport = 0;
  int m_nSending = 0;
  std::unique_ptr<CReportListModel> m_model;
  QElapsedTimer m_sinceFlush;
  QElapsedTimer m_sincePump;
  int m_frameMs = 16;
  std::vector<CTempReportFolder> m_sentReports;
};
