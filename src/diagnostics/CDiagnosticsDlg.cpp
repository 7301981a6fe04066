/*
 * Runs the diagnostics report and lets the user stop, mail or save it. OnStart blocks in
 * RunDiagnostics, which hands status texts and lines back through ReportCallback to OnReport; that
 * appends to m_strReport, feeds the list model and pumps waiting messages, so other handlers can
 * run while OnStart is still on the stack. The flags m_nRunning, m_nSending and m_nHasReport
 * therefore decide what a command may do, and UpdateButtons must follow a change of them to keep
 * the buttons in step.
 */
#include "CDiagnosticsDlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <string_view>

#include "CReportListModel.h"
#include "CSystemDiagnosticsSource.h"
#include "DiagnosticsReport.h"
#include "MailHandOff.h"
#include "ReportFile.h"
#include "corvella/CUIContext.h"
#include "corvella/Resources.h"
#include "corvella/StandardDialogs.h"
#include "corvella/Status.h"
#include "dialogs/WindowUtils.h"
#include "framework/DialogMetrics.h"
#include "framework/InternalErrorBox.h"

namespace {

constexpr int kTemplate = 2000;
// Controls of template 2000.
constexpr int kCloseCancel = IDCANCEL;
constexpr int kStart = 2001;
constexpr int kStatus = 2039;
constexpr int kSend = 2052;
constexpr int kSave = 2053;
constexpr int kReportList = 2058;
// Strings of the string table.
constexpr int kStringMailSubject = 1000;
constexpr int kStringMailBody = 1001;
constexpr int kStringClose = 1002;
constexpr int kStringCancel = 1003;
constexpr int kStringSaved = 1004;
// The template's size in dialog units, which the window keeps at least.
constexpr int kMinimumWidthDlu = 393;
constexpr int kMinimumHeightDlu = 207;

// How often the run delivers the thread's waiting messages.
constexpr qint64 kPumpIntervalMs = 4;

constexpr char kReportFileName[] = "report.txt";
constexpr char kSendFailed[] = "Could not send diagnostic report.\n\nError = %i";
constexpr char kSaveFailed[] = "Could not save diagnostic report to file \"%s\".\n\nError = %i";

// Shows the wait cursor while it lives.
class CWaitCursor {
 public:
  // Qt stacks override cursors, so each one set needs exactly one restore; a copy of this object
  // would restore twice.
  CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
};

}  // namespace

CDiagnosticsDlg::CDiagnosticsDlg(CDiagnosticsSource* source) : CDialog(kTemplate, nullptr), m_source(source) {
  m_strStatus = "";
  m_strReport = "";
}

// Defined here, where CReportListModel is a complete type, as the unique_ptr member needs to
// delete it.
CDiagnosticsDlg::~CDiagnosticsDlg() = default;

BOOL CDiagnosticsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  QWidget* window = GetSafeHwnd();
  const DialogBaseUnits units = WindowBaseUnits(window);
  window->setMinimumSize(DialogUnitsToPixelsX(kMinimumWidthDlu, units), DialogUnitsToPixelsY(kMinimumHeightDlu, units));
  // Guards the division against a screen that reports no usable rate; m_frameMs then keeps its 16.
  // A rate of 60 gives 16 as well.
  if (QScreen* screen = window->screen(); screen != nullptr && screen->refreshRate() >= 1)
    m_frameMs = static_cast<int>(1000.0 / screen->refreshRate());
  m_model = std::make_unique<CReportListModel>(m_strReport);
  if (auto* list = qobject_cast<QAbstractItemView*>(GetDlgItem(kReportList))) list->setModel(m_model.get());
  UpdateButtons();
  // The user came to run the report: Start has the focus, so Enter and Space start it.
  GotoDlgCtrl(kStart);
  return TRUE;
}

void CDiagnosticsDlg::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, kStatus, m_strStatus); }

void CDiagnosticsDlg::UpdateButtons() {
  const bool idle = m_nRunning == 0 && m_nSending == 0;
  SetDlgItemText(kCloseCancel, Corvella_LoadString(m_nRunning != 0 ? kStringCancel : kStringClose));
  Item(kCloseCancel).Enable(m_nSending == 0);
  Item(kStart).Enable(idle);
  Item(kSend).Enable(idle && m_nHasReport != 0);
  Item(kSave).Enable(idle && m_nHasReport != 0);
}

void CDiagnosticsDlg::OnCommand(int id, int code) {
  if (code == BN_CLICKED) {
    switch (id) {
      case kStart:
        // Checked again although the button is disabled: messages pumped during a run can arrive
        // here, and a second OnStart would nest inside the first.
        if (m_nRunning == 0 && m_nSending == 0) OnStart();
        return;
      case kSend:
        if (m_nRunning == 0 && m_nSending == 0 && m_nHasReport != 0) OnSend();
        return;
      case kSave:
        if (m_nRunning == 0 && m_nSending == 0 && m_nHasReport != 0) OnSave();
        return;
      default:
        break;
    }
  }
  CDialog::OnCommand(id, code);
}

void CDiagnosticsDlg::OnCancel() {
  if (m_nSending != 0) return;
  if (m_nRunning != 0) {
    // Closing now would pull the dialog from under OnStart, which is still on the stack. The flag
    // makes OnReport return RESULT_CANCELLED instead, and the dialog stays open with the partial
    // report.
    m_nCancelRequested = 1;
    UpdateButtons();
    return;
  }
  CDialog::OnCancel();
}

void CDiagnosticsDlg::OnDestroy() {
  // The mail program has had its chance to read the files while the dialog was open.
  m_sentReports.clear();
  CDialog::OnDestroy();
}

void CDiagnosticsDlg::OnStart() {
  m_nRunning = 1;
  // Set before the run, so a cancelled run's partial report can be sent or saved too; until the
  // run ends, m_nRunning keeps those buttons disabled.
  m_nHasReport = 1;
  UpdateButtons();
  {
    const CWaitCursor wait;
    // The rows go before the text, because each was added with its offset into m_strReport.
    m_model->Clear();
    m_strReport = "";
    m_strStatus = "";
    UpdateData(FALSE);
    // Painted at once, since the run starts before control returns to the event loop.
    if (QWidget* window = GetSafeHwnd()) window->repaint();
    m_sinceFlush.start();
    m_sincePump.start();
    const CBFXCallback callback{&ReportCallback, reinterpret_cast<unsigned long>(this), nullptr};
    if (m_source != nullptr) {
      RunDiagnostics(&callback, GetSafeHwnd(), *m_source);
    } else {
      RunDiagnostics(&callback, GetSafeHwnd());
    }
    // Shows the last rows, which arrived after the latest timed flush.
    m_model->Flush();
  }
  m_nRunning = 0;
  // Left set, it would stop the next run at its first report.
  m_nCancelRequested = 0;
  UpdateButtons();
}

unsigned int CDiagnosticsDlg::ReportCallback(unsigned long code, unsigned long value, unsigned long user,
                                             CVariantContainer*) {
  return reinterpret_cast<CDiagnosticsDlg*>(user)->OnReport(code, reinterpret_cast<const char*>(value));
}

unsigned int CDiagnosticsDlg::OnReport(unsigned long code, const char* text) {
  // A click on Cancel reaches OnCancel here, during the run. Delivering the waiting messages
  // costs far more than a line of the report, so it happens every few milliseconds, which the
  // user cannot tell from every call.
  if (m_sincePump.elapsed() >= kPumpIntervalMs) {
    PumpWaitingMessages();
    m_sincePump.restart();
  }
  if (code == DIAG_STATUS) {
    m_strStatus = text != nullptr ? text : "";
    UpdateData(FALSE);
  } else if (code == DIAG_LINE) {
    const std::string_view line(text != nullptr ? text : "");
    // Taken before the append, so it is where this line starts: after a first line "abc" the
    // second starts at 5, past the CR LF.
    const std::size_t offset = static_cast<std::size_t>(m_strReport.GetLength());
    m_strReport.Append(text);
    m_strReport.Append("\r\n");
    m_model->AddLine(offset, line);
    FlushRowsWhenDue();
  }
  // Read after the pumping above, so a Cancel delivered in this call takes effect with it.
  return m_nCancelRequested != 0 ? RESULT_CANCELLED : RESULT_OK;
}

void CDiagnosticsDlg::FlushRowsWhenDue() {
  if (m_sinceFlush.elapsed() < m_frameMs) return;
  m_model->Flush();
  m_sinceFlush.restart();
}

void CDiagnosticsDlg::OnSend() {
  CTempReportFolder report;
  const unsigned int written = report.Write(m_strReport);
  if (written != RESULT_OK) {
    // Without the file the mail would go out without its attachment: say so instead.
    ShowInternalErrorBox(StrFormat(kSendFailed, static_cast<int>(written)));
    return;
  }
  const CStr subject = Corvella_LoadString(kStringMailSubject);
  const CStr body = Corvella_LoadString(kStringMailBody);
  m_nSending = 1;
  UpdateButtons();
  unsigned int result = RESULT_SYSTEM_ERROR;
  {
    const CWaitCursor wait;
    result = SendMail(SupportAddress(), subject, body, report.FilePath());
  }
  m_nSending = 0;
  UpdateButtons();
  // Moved out of the local, which would otherwise end with this method while the mail program may
  // still need the file.
  m_sentReports.push_back(std::move(report));
  if (result != RESULT_OK && result != RESULT_CANCELLED) ShowInternalErrorBox(StrFormat(kSendFailed, static_cast<int>(result)));
}

void CDiagnosticsDlg::OnSave() {
  CStr path;
  const unsigned int result = WriteNewReportFile(ReportSaveFolder(), kReportFileName, m_strReport, &path);
  if (result != RESULT_OK) {
    // When no path was handed back, the message shows the plain file name. The temporary CStr
    // lives until the whole call ends, which keeps its pointer valid for StrFormat.
    ShowInternalErrorBox(
        StrFormat(kSaveFailed, static_cast<const char*>(path.IsEmpty() ? CStr(kReportFileName) : path), static_cast<int>(result)));
    return;
  }
  CUIContext context;
  context.m_strCaption = GetWindowTextStr(GetSafeHwnd());
  context.m_hOwner = GetSafeHwnd();
  CStr text = Corvella_LoadString(kStringSaved);
  Corvella_MessageDlg(&context, text.Replace("%s", path), nullptr, nullptr, 0);
}
