// The periodic update reminder: from time to time the user is asked whether to look for a newer
// version on the vendor's web site.
//
// The day the next question is due is the 32-bit value "UpdateDate" in the section "Update" of
// the product's settings under HKEY_LOCAL_MACHINE, as seconds since 1970 at the start of a UTC
// day (an ordinary user's writes land in the per-user overlay of the machine hive, which reads
// see first).
#pragma once

#include <ctime>
#include <functional>

#include "corvella/CStr.h"

class CConfig;

inline constexpr const char* kUpdateSection = "Update";
inline constexpr const char* kUpdateDateValue = "UpdateDate";
// Name under which the question keeps its "don't ask again" answer.
inline constexpr const char* kUpdateQuestionName = "CheckForUpdate";
// String of the question's text.
inline constexpr int kUpdateQuestionString = 9213;
// Page area of the update page's address.
inline constexpr const char* kUpdateArea = "update";
inline constexpr int kFirstQuestionAfterDays = 10;
inline constexpr int kQuestionIntervalDays = 30;

// Current time, seconds since 1970.
std::time_t Now();
// t minus the hours, minutes and seconds of t in UTC: the start of its UTC day.
std::time_t DayStart(std::time_t t);
// DayStart(Now()).
std::time_t Today();
// t plus days whole days of 86,400 seconds.
std::time_t AddDays(std::time_t t, int days);

// False when the library was built without the update reminder (CORVELLA_UPDATE_REMINDER=OFF):
// then the reminder never asks, opens or stores anything.
bool UpdateReminderBuilt();

// Asks the question; nonzero for Yes.
using UpdateQuestion = std::function<int()>;
// Opens a web address in the browser.
using PageOpener = std::function<void(const CStr& address)>;

// One turn of the reminder for a product at the time now (seconds since 1970):
//   - without a stored due day, stores today + 10 days (a new installation is first asked ten
//     days after the first turn);
//   - when the start of the stored due day lies after today, does nothing more;
//   - otherwise asks; after Yes opens the update page, Corvella_GetURL(productId, "update", "");
//     after either answer stores today + 30 days as the next due day.
// Returns at once when the reminder is not built in.
void CheckForUpdate(const CConfig& store, const char* productId, std::time_t now, const UpdateQuestion& ask,
                    const PageOpener& openPage);
