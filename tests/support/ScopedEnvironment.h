// Sets an environment variable while the object lives; null unsets it. The old value (or its
// absence) comes back when the object goes.
#pragma once

#include <stdlib.h>

#include <string>

class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : m_name(name) {
    const char* old = getenv(name);
    m_hadValue = old != nullptr;
    if (m_hadValue) m_oldValue = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ScopedEnvironment(const char* name, const std::string& value) : ScopedEnvironment(name, value.c_str()) {}
  ~ScopedEnvironment() {
    if (m_hadValue) {
      setenv(m_name.c_str(), m_oldValue.c_str(), 1);
    } else {
      unsetenv(m_name.c_str());
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string m_name;
  std::string m_oldValue;
  bool m_hadValue = false;
};
