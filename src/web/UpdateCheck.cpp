/*
 * Keeps the day of the next update question in the product's settings and asks once it has come.
 * CheckForUpdate receives the time, the question and the page opener from its caller, so the
 * schedule itself needs no dialog or browser; Corvella_CheckForUpdate supplies the real ones. No
 * timer runs here: a turn happens only when called for.
 */
#include "UpdateCheck.h"

#include <cstdint>

#include "Browser.h"
#include "corvella/CConfig.h"
#include "corvella/CProductContext.h"
#include "corvella/Resources.h"
#include "corvella/StandardDialogs.h"
#include "corvella/Web.h"
#include "foundation/ExportGuard.h"

#ifndef CORVELLA_UPDATE_REMINDER
#error "CORVELLA_UPDATE_REMINDER (1 or 0) must be defined by the build"
#endif

namespace {

constexpr std::time_t kSecondsPerDay = 86400;

}  // namespace

std::time_t Now() { return std::time(nullptr); }

// A UTC day has exactly kSecondsPerDay seconds of time_t (leap seconds do not count), so the
// day starts at the last multiple of it, before 1970 too.
std::time_t DayStart(std::time_t t) { return t - ((t % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay; }

std::time_t Today() { return DayStart(Now()); }

// days is widened before multiplying; in a 32-bit int the product would overflow from 24,856 days
// on.
std::time_t AddDays(std::time_t t, int days) { return t + static_cast<std::time_t>(days) * kSecondsPerDay; }

bool UpdateReminderBuilt() { return CORVELLA_UPDATE_REMINDER != 0; }

void CheckForUpdate(const CConfig& store, const char* productId, std::time_t now, const UpdateQuestion& ask,
                    const PageOpener& openPage) {
  if (!UpdateReminderBuilt()) return;
  const std::time_t today = DayStart(now);
  if (store.ValueExists(HKEY_LOCAL_MACHINE, kUpdateSection, kUpdateDateValue) == 0)
    store.SetDWORD(HKEY_LOCAL_MACHINE, kUpdateSection, kUpdateDateValue,
                   static_cast<std::uint32_t>(AddDays(today, kFirstQuestionAfterDays)));
  // Read back after the store above, so a first turn sees today + 10 days and stops at the next
  // check.
  const std::time_t due = DayStart(store.GetDWORD(HKEY_LOCAL_MACHINE, kUpdateSection, kUpdateDateValue));
  if (due > today) return;
  if (ask() != 0) openPage(Corvella_GetURL(productId, kUpdateArea, ""));
  // Counted from today, not from the old due day: due on day 100 but asked on day 145, the next is
  // day 175.
  store.SetDWORD(HKEY_LOCAL_MACHINE, kUpdateSection, kUpdateDateValue,
                 static_cast<std::uint32_t>(AddDays(today, kQuestionIntervalDays)));
}

void Corvella_CheckForUpdate(CUIContext* context, CProductContext* product) {
  CallGuardedVoid([&] {
    if (product == nullptr || product->m_pConfig == nullptr) return;
    CConfig* store = product->m_pConfig;
    CheckForUpdate(
        *store, product->m_strProductID, Now(),
        [&] {
          return Corvella_QuestionDlg(context, Corvella_LoadString(kUpdateQuestionString), 0, store,
                                      kUpdateQuestionName, 0);
        },
        [](const CStr& address) { OpenURL(address); });
  });
}
