// The account the process runs as.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Login name of the effective user; empty when the account database has no entry.
std::string EffectiveUserName();

// Names of the groups the process belongs to (effective and supplementary groups); a group
// without entry in the group database is left out.
std::vector<std::string> ProcessGroupNames();

// The groups whose members administer the machine: "sudo", "wheel" and "admin".
bool IsAdministratorGroup(const std::string& name);

// True for the superuser (uid 0) and for a member of an administrator group.
bool IsAdministratorAccount(uid_t uid, const std::vector<std::string>& groupNames);
