// CSizeStream: a store-mode stream whose writes only count. It tells how many bytes a value
// will take before the value is written anywhere.
#pragma once

#include "corvella/CSerialStream.h"
#include "corvella/CorvellaExport.h"

class CORVELLA_API CSizeStream : public CSerialStream {
 public:
  // Opened in store mode with user value 0.
  CSizeStream();
  // Counts n bytes (see CSerialStream::Write for the checks); nothing is kept.
  unsigned int Write(const void* buffer, std::size_t n) override;
};
