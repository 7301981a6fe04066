/*
 * Checks the administrator rule on made-up uids and group lists, then compares the process's own
 * user and group names with what getpwuid and getgrgid report for the effective ids.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/UserAccount.h"

namespace {

TEST(UserAccount, AdministratorsAreTheSuperuserAndTheAdministratorGroups) {
  const struct {
    uid_t uid;
    std::vector<std::string> groups;
    bool expected;
  } cases[] = {
      {0, {}, true},
      {1000, {"users", "sudo"}, true},
      {1000, {"wheel"}, true},
      {1000, {"admin"}, true},
      {1000, {"users", "adm", "sudoers", "Sudo"}, false},
      {1000, {}, false},
  };
  for (const auto& c : cases) {
    // back() on an empty vector is undefined, so rows without groups are traced as "none".
    SCOPED_TRACE(c.groups.empty() ? std::string("none") : c.groups.back());
    // Group names must match whole and in case: "sudoers" and "Sudo" do not count as "sudo".
    EXPECT_EQ(IsAdministratorAccount(c.uid, c.groups), c.expected);
  }
}

TEST(UserAccount, NamesComeFromTheAccountDatabase) {
  const struct passwd* user = getpwuid(geteuid());
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(EffectiveUserName(), user->pw_name);
  const struct group* group = getgrgid(getegid());
  ASSERT_NE(group, nullptr);
  const std::vector<std::string> names = ProcessGroupNames();
  EXPECT_NE(std::find(names.begin(), names.end(), group->gr_name), names.end());
}

}  // namespace
