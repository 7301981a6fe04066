// CProgressState: the nested progress of an operation as its engine reports it, turned into one
// overall position in units of the top-level range. CCorvella_ProcessUI derives from it.
#pragma once

#include "corvella/CIntArray.h"
#include "corvella/CorvellaExport.h"

// The codes of the progress callbacks: the contract between the products' engines and the
// progress window. Any other code is accepted and changes nothing.
enum CorvellaProgressCode : unsigned long {
  PROGRESS_BEGIN = 100,       // value: the range of the current level (0 means 100); shows the window
  PROGRESS_PUSH = 101,        // value: units of the current level the sub-task starting now covers
  PROGRESS_POS = 102,         // value: the position within the current level
  PROGRESS_TEXT = 103,        // value: address of a NUL-terminated status text (null: empty text)
  PROGRESS_POP = 104,         // closes the sub-range the last PROGRESS_PUSH opened
  PROGRESS_END = 105,         // ends what PROGRESS_BEGIN began; hides the window after the last
  PROGRESS_BEGIN_BUSY = 200,  // as PROGRESS_BEGIN, with the bar animated instead of showing positions
  PROGRESS_END_BUSY = 201     // as PROGRESS_END, and the bar shows positions again
};

class CORVELLA_API CProgressState {
 public:
  CProgressState() = default;
  CProgressState(const CProgressState&) = delete;
  CProgressState& operator=(const CProgressState&) = delete;

  // Applies one report. Codes other than the progress codes, and closing a sub-range at the top
  // level, change nothing; a value beyond the int range counts as the largest int.
  void OnReport(unsigned long code, unsigned long value);

  int IsRunning() const { return m_bRunning; }
  // The overall position, within 0 and the top-level range.
  int GetOverall() const { return m_nOverall; }
  int IsSubRange() const { return m_bSubRange; }
  int GetLevel() const { return m_nLevel; }
  int GetPosition() const { return m_nPosition; }
  const CIntArray& GetBases() const { return m_aBases; }
  const CIntArray& GetSpans() const { return m_aSpans; }
  const CIntArray& GetTotals() const { return m_aTotals; }

 private:
  void SetRange(int range);
  void OpenSubRange(int span);
  void SetPosition(int position);
  void CloseSubRange();
  void End();

  int m_bRunning = 0;
  int m_nOverall = 0;
  int m_bSubRange = 0;
  int m_nLevel = 0;
  int m_nPosition = 0;
  // For each open level k: the position of level k when level k+1 was opened, and how many
  // units of level k the sub-range k+1 covers.
  CIntArray m_aBases;
  CIntArray m_aSpans;
  // For each level: its range.
  CIntArray m_aTotals;
};
