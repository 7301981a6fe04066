// A registry of one test's own: every hive in a new folder below the test process's registry
// folder. The hives are closed and the folder removed when the object goes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/RegistryStore.h"

class PrivateRegistry {
 public:
  PrivateRegistry() {
    const char* base = getenv("CORVELLA_REGISTRY_DIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/case-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a registry folder";
    m_folder = pattern;
    Use(m_folder, m_folder, false);
  }
  ~PrivateRegistry() {
    CRegistryStore::Process().SetLocations(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  PrivateRegistry(const PrivateRegistry&) = delete;
  PrivateRegistry& operator=(const PrivateRegistry&) = delete;

  const std::string& Folder() const { return m_folder; }
  std::string UserHive() const { return m_user + "/HKEY_CURRENT_USER.db"; }
  std::string MachineHive() const { return m_machine + "/HKEY_LOCAL_MACHINE.db"; }

  // Moves the hives (closing the open ones); machineReadOnly opens the machine hives the way an
  // ordinary user must, for reading only.
  void Use(const std::string& user, const std::string& machine, bool machineReadOnly) {
    m_user = user;
    m_machine = machine;
    CRegistryStore::Locations locations;
    locations.userFolder = user;
    locations.machineFolder = machine;
    locations.machineReadOnly = machineReadOnly;
    CRegistryStore::Process().SetLocations(&locations);
  }

 private:
  std::string m_folder;
  std::string m_user;
  std::string m_machine;
};
