/*
 * Measures how much would be stored by counting bytes without keeping them.
 */
#include "corvella/CSizeStream.h"

CSizeStream::CSizeStream() { Open(modeStore, 0); }

unsigned int CSizeStream::Write(const void* buffer, std::size_t n) { return CSerialStream::Write(buffer, n); }
