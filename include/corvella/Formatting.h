// Text for numbers, byte buffers and times. None of these report failure: they give the
// empty text instead.
#pragma once

#include <cstdint>
#include <ctime>

#include "corvella/CStr.h"
#include "corvella/CorvellaExport.h"

// Decimal text of value (0 to 255).
CORVELLA_API CStr ByteToString(std::uint8_t value);
// Decimal text of a signed 32-bit value.
CORVELLA_API CStr LongToString(std::int32_t value);
// Decimal text of an unsigned 32-bit value.
CORVELLA_API CStr ULongToString(std::uint32_t value);
// Hex text of value, lower case when lowercase is nonzero, left-padded with '0' up to
// minWidth characters (longer texts are not cut).
CORVELLA_API CStr ToHexString(std::uint32_t value, int minWidth, int lowercase);
// Each byte as two hex digits, separator (may be null) between two bytes. Empty for null
// bytes, a count of 0 or below, a text beyond 2^31 characters, and when memory runs out.
CORVELLA_API CStr BytesToHexString(const void* bytes, int count, const char* separator, int lowercase);
// The local time of moment formatted with a strftime format (at most 2,999 characters;
// longer text is cut). The '#' flag of the other platform's runtime is understood: "%#c"
// gives the long date and time, "%#x" the long date, and "%#d" and the other numeric
// conversions drop their leading zeros. Empty for a moment the runtime cannot convert and
// when memory runs out.
CORVELLA_API CStr FormatTime(std::time_t moment, const char* format);
// The same with the UTC time of moment.
CORVELLA_API CStr FormatUTCTime(std::time_t moment, const char* format);
