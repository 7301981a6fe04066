// The help viewer's readers of what a help file says about itself, on arbitrary bytes: the
// #SYSTEM records and the table of contents. Besides not crashing, the contents never nest
// deeper than the reader's limit and never hold an entry without name and page.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "HelpFileFormat.h"

namespace {

void Check(const std::vector<ContentsEntry>& entries, int depth) {
  if (depth > 32) __builtin_trap();
  for (const ContentsEntry& entry : entries) {
    if (entry.name.isEmpty() && entry.local.isEmpty()) __builtin_trap();
    Check(entry.children, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  ParseHelpFileSystem(bytes);
  Check(ParseSitemap(bytes), 1);
  return 0;
}
