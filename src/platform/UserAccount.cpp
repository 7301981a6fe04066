/*
 * Looks up who the process runs as and which groups it is in, and judges whether an account counts
 * as an administrator. The lookups turn ids into names with the reentrant database calls and give
 * an empty string on failure. The administrator check works only on the uid and names its caller
 * passes in.
 */
#include "platform/UserAccount.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Room for one database entry; entries with very many members need more.
constexpr std::size_t kFirstEntryRoom = 4096;
constexpr std::size_t kLargestEntryRoom = 1 << 20;

std::string GroupName(gid_t gid) {
  std::vector<char> buffer(kFirstEntryRoom);
  for (;;) {
    struct group entry {};
    struct group* found = nullptr;
    const int error = getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found);
    // ERANGE means the entry did not fit: the buffer doubles from 4096 bytes to at most 1 MiB,
    // eight retries in all. The name found points into buffer, so it is copied out before
    // returning.
    if (error == ERANGE && buffer.size() < kLargestEntryRoom) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    return error == 0 && found != nullptr && found->gr_name != nullptr ? std::string(found->gr_name) : std::string();
  }
}

}  // namespace

std::string EffectiveUserName() {
  std::vector<char> buffer(kFirstEntryRoom);
  for (;;) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    const int error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE && buffer.size() < kLargestEntryRoom) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    return error == 0 && found != nullptr && found->pw_name != nullptr ? std::string(found->pw_name) : std::string();
  }
}

std::vector<std::string> ProcessGroupNames() {
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(getgroups(0, nullptr), 0)) + 1);
  const int count = getgroups(static_cast<int>(groups.size() - 1), groups.data());
  groups.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
  // getgroups may or may not report the effective group, so it is added here and the search by
  // name below drops a duplicate.
  groups.push_back(getegid());
  std::vector<std::string> names;
  for (gid_t gid : groups) {
    std::string name = GroupName(gid);
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  return names;
}

bool IsAdministratorGroup(const std::string& name) { return name == "sudo" || name == "wheel" || name == "admin"; }

bool IsAdministratorAccount(uid_t uid, const std::vector<std::string>& groupNames) {
  return uid == 0 || std::any_of(groupNames.begin(), groupNames.end(), IsAdministratorGroup);
}
