/*
 * Calls DLLEntry and checks its two visible effects: an error box without an owner, and the
 * thread's locale set from the suite's stored language or from the current locale. Both tests save
 * the thread's locale and put it back.
 */
#include "corvella/DLLEntry.h"

#include <gtest/gtest.h>

#include <string>

#include "corvella/CConfig.h"
#include "platform/ThreadLocale.h"
#include "support/ModalCloser.h"
#include "support/PrivateRegistry.h"

namespace {

constexpr const char* kSuiteKey = "Software/Corvella/BastionSuite/6";

TEST(DLLEntry, ReportsItselfInATaskModalBoxWithoutOwner) {
  PrivateRegistry registry;
  const CThreadLocale::LCID saved = CThreadLocale::Get();
  ModalCloser closer;
  EXPECT_EQ(DLLEntry(nullptr), 0);
  CThreadLocale::Set(saved);
  ASSERT_EQ(closer.SeenWindows().size(), 1u);
  const ModalCloser::Seen& box = closer.SeenWindows()[0];
  EXPECT_EQ(box.title, "INTERNAL ERROR");
  EXPECT_EQ(box.text, "Corvella.DLL::DLLEntry NOT IMPLEMENTED!");
  EXPECT_TRUE(box.applicationModal);
  EXPECT_FALSE(box.hasOwner);
  EXPECT_FALSE(box.hasIcon);
}

TEST(DLLEntry, AppliesTheSuitesStoredLanguageOrTheStandardFormOfTheCurrentOne) {
  const struct {
    const char* stored;  // null: no value
    CThreadLocale::LCID before;
    // A stored "nl" works in lower case, and an empty value acts like none: 0x0C07 becomes
    // 0x10407. An unknown "XX" gives 0x0409 even from French, 0x040C.
    CThreadLocale::LCID after;
  } cases[] = {
      {"FR", 0x0409, 0x040C},  {"nl", 0x0407, 0x0413}, {"", 0x0C07, 0x10407},  {nullptr, 0x0C07, 0x10407},
      {nullptr, 0x0416, 0x0409}, {"XX", 0x040C, 0x0409}, {nullptr, 0x0809, 0x0409},
  };
  const CThreadLocale::LCID saved = CThreadLocale::Get();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored != nullptr ? c.stored : "(none)") + " from " + std::to_string(c.before));
    // A registry for each case keeps a stored language from reaching the next one.
    PrivateRegistry registry;
    if (c.stored != nullptr) {
      ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, kSuiteKey, "Language", c.stored), 0u);
    }
    CThreadLocale::Set(c.before);
    // Every call shows a modal box, which would block the loop if nothing closed it.
    ModalCloser closer;
    EXPECT_EQ(DLLEntry(nullptr), 0);
    EXPECT_EQ(CThreadLocale::Get(), c.after);
  }
  CThreadLocale::Set(saved);
}

}  // namespace
