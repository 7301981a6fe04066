// The dynamic symbol table of libcorvella.so holds the public interface and nothing else.
//
// The rule needs no list of symbols: every exported symbol must belong to a name that a public
// header declares with CORVELLA_API, either a class (its members, vtable and type information)
// or a free function. An internal class, a namespace of the library or a leaked instantiation
// of a standard template has no such declaration.
#include <corvella/Corvella.h>
#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

struct PublicNames {
  std::set<std::string> classes;
  std::set<std::string> functions;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names the public headers declare with the export macro.
PublicNames ScanPublicHeaders(const std::string& folder) {
  PublicNames names;
  const std::regex exportedClass(R"(class\s+CORVELLA_API\s+(\w+))");
  const std::regex exportedFunction(R"(CORVELLA_API\s+([^;{()]*?)\s*([A-Za-z_]\w*|operator\s*[^\s(\w]+)\s*\()");
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".h") continue;
    std::string text = ReadFile(entry.path().string());
    text = std::regex_replace(text, std::regex(R"(//[^\n]*)"), "");
    text = std::regex_replace(text, std::regex(R"(#define[^\n]*)"), "");
    for (std::sregex_iterator it(text.begin(), text.end(), exportedClass), end; it != end; ++it)
      names.classes.insert((*it)[1]);
    for (std::sregex_iterator it(text.begin(), text.end(), exportedFunction), end; it != end; ++it) {
      const std::string before = (*it)[1];
      if (before.find("class") != std::string::npos) continue;
      names.functions.insert(std::regex_replace((*it)[2].str(), std::regex(R"(\s+)"), ""));
    }
  }
  return names;
}

std::string Demangle(const std::string& symbol) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && text ? std::string(text.get()) : symbol;
}

// The outermost name a symbol belongs to: the class of a member, vtable or type information,
// the namespace of anything in one, or the function itself.
std::string Owner(const std::string& symbol) {
  std::string name = Demangle(symbol);
  for (const char* prefix : {"typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for ",
                             "construction vtable for ", "non-virtual thunk to ", "virtual thunk to ",
                             "guard variable for "}) {
    if (name.rfind(prefix, 0) == 0) name = name.substr(std::strlen(prefix));
  }
  int depth = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (depth != 0) continue;
    if (name.compare(i, 2, "::") == 0) return name.substr(0, i);
    // An operator's own characters belong to its name.
    if (name.compare(i, 8, "operator") == 0) {
      const std::size_t open = name.find('(', i + 8 + (name.compare(i + 8, 2, "()") == 0 ? 2 : 0));
      return name.substr(0, open);
    }
    if (c == '(' || c == ' ') return name.substr(0, i);
  }
  return name;
}

bool Allowed(const std::string& symbol, const PublicNames& names) {
  const std::string owner = Owner(symbol);
  return names.classes.count(owner) != 0 || names.functions.count(owner) != 0;
}

// The defined symbols of an ELF shared object's dynamic symbol table.
std::vector<std::string> DefinedDynamicSymbols(const std::string& path) {
  const std::string image = ReadFile(path);
  std::vector<std::string> symbols;
  if (image.size() < sizeof(Elf64_Ehdr) || std::memcmp(image.data(), ELFMAG, SELFMAG) != 0) return symbols;
  Elf64_Ehdr header;
  std::memcpy(&header, image.data(), sizeof header);
  if (header.e_ident[EI_CLASS] != ELFCLASS64) return symbols;
  auto section = [&](std::size_t index) {
    Elf64_Shdr s{};
    const std::size_t at = header.e_shoff + index * header.e_shentsize;
    if (index < header.e_shnum && at + sizeof s <= image.size()) std::memcpy(&s, image.data() + at, sizeof s);
    return s;
  };
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr table = section(i);
    if (table.sh_type != SHT_DYNSYM || table.sh_entsize != sizeof(Elf64_Sym)) continue;
    const Elf64_Shdr strings = section(table.sh_link);
    if (table.sh_offset + table.sh_size > image.size() || strings.sh_offset + strings.sh_size > image.size())
      break;
    for (std::size_t at = 0; at + sizeof(Elf64_Sym) <= table.sh_size; at += sizeof(Elf64_Sym)) {
      Elf64_Sym symbol;
      std::memcpy(&symbol, image.data() + table.sh_offset + at, sizeof symbol);
      if (symbol.st_shndx == SHN_UNDEF || symbol.st_name == 0 || symbol.st_name >= strings.sh_size) continue;
      symbols.emplace_back(image.c_str() + strings.sh_offset + symbol.st_name);
    }
  }
  return symbols;
}

std::string LibraryPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&Corvella_GetProductInfo), &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}

TEST(ExportTable, TheRuleTellsInterfaceFromInternals) {
  const PublicNames names = ScanPublicHeaders(CORVELLA_PUBLIC_HEADERS);
  const struct {
    const char* symbol;
    bool allowed;
  } cases[] = {
      {"_Z19Corvella_LoadStringi", true},
      {"_Z23Corvella_GetProductInfoPKcP12_PRODUCTINFO", true},
      {"DLLEntry", true},
      {"_ZN4CStrC1EPKc", true},                    // CStr::CStr(char const*)
      {"_ZplRK4CStrPKc", true},                    // operator+(CStr const&, char const*)
      {"_Z7CompareRK4CStrPKc", true},              // Compare(CStr const&, char const*)
      {"_ZTV8CVariant", true},                     // vtable for CVariant
      {"_ZN11CSecureHeap7ProcessEv", false},       // CSecureHeap::Process()
      {"_ZN13CRegistryHive5CloseEv", false},       // CRegistryHive::Close()
      {"_ZN11corvella_rc13kStringTablesE", false}, // corvella_rc::kStringTables
      {"_ZN13CThreadLocale3GetEv", false},
      {"_Z12LookupStringPKN11corvella_rc11StringTableEiii", false},
      {"_ZNSt6vectorIiSaIiEE9push_backERKi", false},  // std::vector<int>::push_back
      {"sqlite3_open", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.symbol) + " = " + Demangle(c.symbol) + ", owner " + Owner(c.symbol));
    EXPECT_EQ(Allowed(c.symbol, names), c.allowed);
  }
}

TEST(ExportTable, EveryExportedSymbolBelongsToThePublicHeaders) {
  const std::string path = LibraryPath();
  ASSERT_FALSE(path.empty());
  const PublicNames names = ScanPublicHeaders(CORVELLA_PUBLIC_HEADERS);
  const std::vector<std::string> symbols = DefinedDynamicSymbols(path);
  ASSERT_GT(symbols.size(), 100u) << path;
  std::set<std::string> seen(symbols.begin(), symbols.end());
  for (const char* expected : {"DLLEntry", "_Z23Corvella_GetProductInfoPKcP12_PRODUCTINFO",
                               "_Z29Corvella_GetProductConfigPathPKc", "_Z21Corvella_GetProductIDPKc"})
    EXPECT_EQ(seen.count(expected), 1u) << expected;
  for (const std::string& symbol : symbols)
    EXPECT_TRUE(Allowed(symbol, names)) << symbol << " (" << Demangle(symbol) << ") is exported but no public "
                                        << "header declares " << Owner(symbol) << " with CORVELLA_API";
}

}  // namespace
