// The remembered "don't show again" answers of a product, kept in its CConfig under
// "DontShowDialogs", one value per message key. The dialogs see only this interface.
#pragma once

#include "corvella/CStr.h"

class CConfig;

class CDontShowMemory {
 public:
  // config may be null and key null or empty: the memory is then off, every message is shown
  // and nothing is stored.
  CDontShowMemory(CConfig* config, const char* key);

  // Whether the message may be stored as hidden (a settings store and a key were given).
  bool IsOffered() const;
  // False when the key holds a stored answer (any nonzero value); a value that cannot be read
  // counts as none.
  bool ShouldShow() const;
  // Stores the answer "don't show again" (1) for the key; a failed write is ignored.
  void Remember() const;
  // Writes the stored value back unchanged, so a suppressed message keeps its answer.
  void Keep() const;

  // Forgets the answer stored under key, or every answer when key is null or empty.
  static void Forget(CConfig* config, const char* key);

 private:
  CConfig* m_config;
  CStr m_key;
};
