// Every function and member that the public headers declare (and do not define inline) is
// defined in libcorvella.so: a product that calls it links. The other direction, that the
// library exports nothing the headers do not declare, is ExportTableTest's.
//
// The declarations come from clang's syntax tree of the umbrella header, with the name each
// has in the symbol table.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <set>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace {

struct Declaration {
  std::string header;
  std::string name;
  std::string symbol;
};

// Walks the tree in source order. clang names a location's file only where it changes, so the
// walk carries the file of the last location it passed.
class DeclarationWalk {
 public:
  std::vector<Declaration> found;

  void Walk(const QJsonObject& node) {
    Pass(node.value("loc").toObject());
    const QJsonObject range = node.value("range").toObject();
    Pass(range.value("begin").toObject());
    if (IsOutOfLineDeclaration(node) && m_file.find("/include/corvella/") != std::string::npos)
      found.push_back({m_file.substr(m_file.rfind('/') + 1), node.value("name").toString().toStdString(),
                       node.value("mangledName").toString().toStdString()});
    for (const QJsonValue child : node.value("inner").toArray()) Walk(child.toObject());
    Pass(range.value("end").toObject());
  }

 private:
  static bool IsOutOfLineDeclaration(const QJsonObject& node) {
    static const std::set<QString> kinds = {"FunctionDecl", "CXXMethodDecl", "CXXConstructorDecl",
                                            "CXXDestructorDecl", "CXXConversionDecl"};
    if (kinds.count(node.value("kind").toString()) == 0) return false;
    // "= default" and "= delete" are marked by the presence of their key, whatever its value.
    if (node.value("isImplicit").toBool() || node.contains("explicitlyDeleted") ||
        node.contains("explicitlyDefaulted") || node.value("pure").toBool())
      return false;
    for (const QJsonValue child : node.value("inner").toArray())
      if (child.toObject().value("kind").toString() == "CompoundStmt") return false;  // defined inline
    return true;
  }

  void Pass(const QJsonObject& location) {
    for (const char* part : {"spellingLoc", "expansionLoc"})
      if (location.contains(part)) Pass(location.value(part).toObject());
    if (location.contains("file")) m_file = location.value("file").toString().toStdString();
  }

  std::string m_file;
};

TEST(DeclaredExports, EveryDeclarationOfThePublicHeadersIsDefinedInTheLibrary) {
  const std::string headers = CORVELLA_PUBLIC_HEADERS;
  int output = -1;
  const pid_t pid = StartProgram({CORVELLA_CLANGXX, "-x", "c++", "-std=c++20", "-fsyntax-only",
                                  "-Wno-pragma-once-outside-header", "-I" + headers + "/..", "-Xclang",
                                  "-ast-dump=json", headers + "/Corvella.h"},
                                 {}, &output, nullptr);
  ASSERT_GT(pid, 0);
  const std::string tree = ReadToEnd(output);
  ASSERT_EQ(WaitExitCode(pid), 0);
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(tree), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();

  DeclarationWalk walk;
  walk.Walk(document.object());
  // The headers declare the library's exports by the hundred; a handful would mean the walk
  // lost its way.
  ASSERT_GT(walk.found.size(), 200u);

  void* library = dlopen(CORVELLA_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const Declaration& declaration : walk.found)
    EXPECT_NE(dlsym(library, declaration.symbol.c_str()), nullptr)
        << declaration.header << ": " << declaration.name << " (" << declaration.symbol << ") is declared but not defined";
  dlclose(library);
}

}  // namespace
