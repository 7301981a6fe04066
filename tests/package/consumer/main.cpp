// Prints the German language code, a formatted string and the suite's title with its major
// version: proof that the installed headers, the library and its resources work together, and
// that strings the library makes can be destroyed here.
#include <corvella/Corvella.h>

#include <cstdio>

int main() {
  if (SetLanguage(1, 0) != 0) return 1;
  CStr code = Corvella_LoadString(1);
  CStr bits = StrFormat(Corvella_LoadString(9101), 42);
  std::printf("%s %s\n", static_cast<const char*>(code), static_cast<const char*>(bits));
  {
    const CStr title = Corvella_GetProductAppTitleMajorVersion("BSU6");
    std::printf("%s\n", static_cast<const char*>(title));
    if (title.IsEmpty()) return 1;
  }  // destroyed here, on the product's side
  return Compare(code, "DE") == 0 ? 0 : 1;
}
