// Uses the library the way a product does: the umbrella header and libcorvella.so only.
#include <corvella/Corvella.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(SharedLibrary, StringsFromTheLibraryCanBeDestroyedByTheCaller) {
  const char* codes[] = {"EN", "DE", "FR", "ES", "IT", "NL"};
  for (std::uint16_t index = 0; index < 6; ++index) {
    SCOPED_TRACE(codes[index]);
    ASSERT_EQ(SetLanguage(index, 0), 0u);
    CStr code = Corvella_LoadString(1);
    EXPECT_STREQ(code, codes[index]);
    CStr sentence = StrFormat(Corvella_LoadString(9101), 42);
    EXPECT_NE(std::string(sentence).find("42"), std::string::npos);
  }
  SetLanguage(0, 0);
  // A string made here goes into library memory: the shared allocator recognises it.
  char* copy = SecureStrDup("made by the product");
  ASSERT_NE(copy, nullptr);
  SecureFree(copy);
  SecureFree(copy);  // a second release is ignored
}

TEST(SharedLibrary, OnlyTheInterfaceIsExported) {
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&SecureAlloc), &info), 0);
  void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  EXPECT_NE(dlsym(library, "_Z19Corvella_LoadStringi"), nullptr);
  EXPECT_NE(dlsym(library, "_Z11SecureAllocm"), nullptr);
  // Internal pieces stay hidden.
  EXPECT_EQ(dlsym(library, "_ZN11CSecureHeap7ProcessEv"), nullptr);
  EXPECT_EQ(dlsym(library, "_ZN13CThreadLocale3GetEv"), nullptr);
  EXPECT_EQ(dlsym(library, "_ZN11corvella_rc13kStringTablesE"), nullptr);
  dlclose(library);
}

}  // namespace
