#include "corvella/CProgressState.h"

#include "ProgressRules.h"

void CProgressState::OnReport(unsigned long code, unsigned long value) {
  switch (code) {
    case PROGRESS_BEGIN:
    case PROGRESS_BEGIN_BUSY:
      SetRange(ReportValue(value));
      break;
    case PROGRESS_PUSH:
      OpenSubRange(ReportValue(value));
      break;
    case PROGRESS_POS:
      SetPosition(ReportValue(value));
      break;
    case PROGRESS_POP:
      CloseSubRange();
      break;
    case PROGRESS_END:
    case PROGRESS_END_BUSY:
      End();
      break;
    default:
      break;
  }
}

void CProgressState::SetRange(int range) {
  m_aTotals.SetAtGrow(m_nLevel, EffectiveRange(range));
  m_bSubRange = 0;
  if (m_nLevel == 0) {
    m_nOverall = 0;
    m_bRunning = 1;
  }
  SetPosition(0);
}

void CProgressState::OpenSubRange(int span) {
  // A level whose entries cannot be stored is not opened, so every open level has both.
  if (!m_aSpans.SetAtGrow(m_nLevel, span) || !m_aBases.SetAtGrow(m_nLevel, m_nPosition)) return;
  m_bSubRange = 1;
  ++m_nLevel;
}

void CProgressState::SetPosition(int position) {
  m_nPosition = position;
  m_nOverall = OverallPosition(position, m_nLevel, m_aBases, m_aSpans, m_aTotals);
}

void CProgressState::CloseSubRange() {
  // A close without an open would leave the top level and index before the arrays.
  if (m_nLevel == 0) return;
  m_bSubRange = 0;
  --m_nLevel;
}

void CProgressState::End() {
  m_bSubRange = 1;
  if (m_nLevel == 0) m_bRunning = 0;
}
