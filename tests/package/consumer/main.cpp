// Prints the German language code and a formatted string: proof that the installed headers,
// the library and its resources work together.
#include <corvella/Corvella.h>

#include <cstdio>

int main() {
  if (SetLanguage(1, 0) != 0) return 1;
  CStr code = Corvella_LoadString(1);
  CStr bits = StrFormat(Corvella_LoadString(9101), 42);
  std::printf("%s %s\n", static_cast<const char*>(code), static_cast<const char*>(bits));
  return Compare(code, "DE") == 0 ? 0 : 1;
}
