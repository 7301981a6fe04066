#include "EngineErrors.h"

namespace {

struct EngineError {
  unsigned char category;
  unsigned int code;
  int stringId;
};

// The pairs as the engine numbers them, and their explanations.
constexpr EngineError kEngineErrors[] = {
    {1, 1, 9152},    // writing encrypted data failed
    {1, 780, 9160},  // no valid data in the carrier file
    {2, 208, 9153},  // the file could not be read completely
    {2, 310, 9157},  // unknown or unsupported file format
    {2, 311, 9157},
    {2, 312, 9159},  // a format of an earlier product generation
    {2, 600, 9158},  // decompressing failed
    {2, 601, 9155},  // unsupported compression mode
    {2, 602, 9155},
    {2, 700, 9154},  // the encryption process failed
    {2, 701, 9156},  // unsupported encryption method
    {2, 702, 9156},
    {2, 711, 9150},  // wrong password
    {2, 781, 9160},  // no valid data in the carrier file
};

}  // namespace

int EngineErrorStringId(unsigned char category, unsigned int code) {
  for (const EngineError& error : kEngineErrors)
    if (error.category == category && error.code == code) return error.stringId;
  return 0;
}
