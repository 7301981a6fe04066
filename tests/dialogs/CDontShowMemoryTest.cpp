/*
 * Checks that the choice not to show a dialog again is stored per key in a CConfig, and that a
 * missing store or key switches the choice off. Both tests use the same settings path, so each
 * begins by forgetting everything stored there.
 */
#include "CDontShowMemory.h"

#include <gtest/gtest.h>

#include "corvella/CConfig.h"

namespace {

TEST(CDontShowMemory, RemembersPerKeyAndOnlyWithAStoreAndAKey) {
  CConfig config("Software\\Corvella\\DontShowMemoryTest");
  CDontShowMemory::Forget(&config, "");
  CDontShowMemory x(&config, "X");
  ASSERT_TRUE(x.IsOffered());
  EXPECT_TRUE(x.ShouldShow());
  x.Remember();
  EXPECT_FALSE(CDontShowMemory(&config, "X").ShouldShow());
  EXPECT_FALSE(CDontShowMemory(&config, "x").ShouldShow()) << "value names compare without case";
  EXPECT_TRUE(CDontShowMemory(&config, "Y").ShouldShow());
  EXPECT_EQ(config.GetDontShow("X"), 1u);

  // Without a store or a key nothing is offered, everything is shown and nothing is written.
  for (CDontShowMemory off : {CDontShowMemory(nullptr, "X"), CDontShowMemory(&config, ""),
                              CDontShowMemory(&config, nullptr)}) {
    EXPECT_FALSE(off.IsOffered());
    EXPECT_TRUE(off.ShouldShow());
    off.Remember();
  }
  EXPECT_EQ(config.GetDontShow(""), 0u);
}

TEST(CDontShowMemory, KeepLeavesAnyStoredValueAndForgetClearsOneOrAll) {
  CConfig config("Software\\Corvella\\DontShowMemoryTest");
  CDontShowMemory::Forget(&config, "");
  // Remember stores 1, so a 7 reveals whether Keep rewrites the value; any value other than 0
  // hides the dialog.
  config.SetDontShow("A", 7);
  CDontShowMemory(&config, "B").Remember();
  CDontShowMemory(&config, "A").Keep();
  EXPECT_EQ(config.GetDontShow("A"), 7u);

  CDontShowMemory::Forget(&config, "A");
  // Forgetting "A" must leave "B" alone, while the null key below clears what is left.
  EXPECT_TRUE(CDontShowMemory(&config, "A").ShouldShow());
  EXPECT_FALSE(CDontShowMemory(&config, "B").ShouldShow());
  CDontShowMemory::Forget(&config, nullptr);
  EXPECT_TRUE(CDontShowMemory(&config, "B").ShouldShow());
  CDontShowMemory::Forget(nullptr, "B");  // no store: nothing to do, no crash
}

}  // namespace
