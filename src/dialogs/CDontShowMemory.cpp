/*
 * Turns the number stored for one message key into a yes or no on showing it, with IsOffered
 * guarding the settings pointer.
 */
#include "CDontShowMemory.h"

#include "corvella/CConfig.h"

CDontShowMemory::CDontShowMemory(CConfig* config, const char* key) : m_config(config), m_key(key) {}

bool CDontShowMemory::IsOffered() const { return m_config != nullptr && !m_key.IsEmpty(); }

bool CDontShowMemory::ShouldShow() const { return !IsOffered() || m_config->GetDontShow(m_key) == 0; }

void CDontShowMemory::Remember() const {
  if (IsOffered()) m_config->SetDontShow(m_key, 1);
}

void CDontShowMemory::Keep() const {
  if (IsOffered()) m_config->SetDontShow(m_key, m_config->GetDontShow(m_key));
}

void CDontShowMemory::Forget(CConfig* config, const char* key) {
  // IsOffered is not asked here, because an empty key is meaningful: it clears all answers.
  if (config != nullptr) config->ResetDontShow(key != nullptr ? key : "");
}
