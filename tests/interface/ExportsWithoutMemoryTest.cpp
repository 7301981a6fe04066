// The exports when the process can get no more memory from the plain heap, as a product under
// an address-space limit sees them: each returns its value or its documented failure, and no
// exception ends the product.
#include <corvella/Corvella.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/AddressSpaceLimit.h"

namespace fs = std::filesystem;

namespace {

// Reports a failed check of the child to the test through the output descriptor; allocates
// nothing, since the child has no memory left.
class ChildChecks {
 public:
  explicit ChildChecks(int output) : m_output(output) {}
  void Expect(bool ok, const char* what) {
    if (ok) return;
    m_failed = true;
    (void)!write(m_output, what, std::strlen(what));
    (void)!write(m_output, "\n", 1);
  }
  // The expected text or, as the function's documented failure, the empty text.
  void ExpectTextOrEmpty(const CStr& text, const char* expected, const char* what) {
    const char* got = text;
    Expect(got == nullptr || *got == '\0' || std::strcmp(got, expected) == 0, what);
  }
  // Takes again what the steps before freed, so that the next step finds no memory either.
  void NextStep() { Expect(TakeAllPlainHeap(), "plain heap used up"); }
  int Code() const { return m_failed ? 1 : 0; }

 private:
  int m_output;
  bool m_failed = false;
};

TEST(ExportsWithoutMemory, ReturnTheirDocumentedFailureInsteadOfThrowing) {
  if (!kAddressSpaceLimitUsable) GTEST_SKIP() << "AddressSanitizer reserves more address space than a limit can leave";
  // Paths longer than any string kept without allocation.
  const fs::path root = fs::path(std::getenv("HOME")) / "exports-without-memory";
  fs::remove_all(root);
  fs::create_directories(root / "source");
  fs::create_directories(root / "target");
  const std::string name = "a-file-with-a-rather-long-name.txt";
  std::ofstream(root / "source" / name) << "content";
  const std::string source = (root / "source").string() + "/";
  const std::string target = (root / "target").string() + "/";
  const std::string sourceFile = source + name;
  const std::string targetFile = target + name;

  CMemoryStream stored;
  ASSERT_EQ(stored.Open(CSerialStream::modeStore, 0), 0u);
  CVariantFileObject original;
  original.SetBasePath(source.c_str());
  ASSERT_TRUE(original.Describe("", name.c_str(), false));
  ASSERT_EQ(original.Serialize(stored), 0u);

  const std::time_t moment = 795184889;  // 1995-03-14 12:41:29 UTC
  const std::string longFormat(50000, 'x');
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::atomic<int> language{-1};
  std::thread* languageReader = nullptr;

  std::string output;
  const int code = RunWithPlainHeapExhausted(
      [&] {
        // A thread's first question for its language reads a long locale name.
        setenv("LC_ALL", "de_DE.UTF-8@a-modifier-longer-than-a-short-string", 1);
        languageReader = new std::thread([&] {
          char signal = 0;
          if (read(go[0], &signal, 1) == 1) language = GetCurrentLanguage();
        });
        (void)FormatTime(moment, "%Y");  // the time zone is loaded now, as in a running product
      },
      [&](int fd) {
        ChildChecks checks(fd);
        const unsigned char bytes[] = {0x01, 0xAB, 0xFF};
        checks.NextStep();
        checks.ExpectTextOrEmpty(BytesToHexString(bytes, 3, ",", 1), "01,ab,ff", "BytesToHexString");
        checks.NextStep();
        checks.ExpectTextOrEmpty(FormatUTCTime(moment, "%#c"), "Tuesday, March 14, 1995 12:41:29", "FormatUTCTime");
        checks.NextStep();
        checks.ExpectTextOrEmpty(FormatTime(moment, "%Y"), "1995", "FormatTime");
        checks.NextStep();
        const CStr cut = FormatUTCTime(moment, longFormat.c_str());
        checks.Expect(cut.GetLength() == 0 || cut.GetLength() == 2999, "FormatUTCTime of a long format");

        checks.NextStep();
        checks.Expect(write(go[1], "x", 1) == 1, "language reader started");
        languageReader->join();
        checks.Expect(language == 1, "GetCurrentLanguage");

        checks.NextStep();
        CFileStream file;
        checks.Expect(file.OpenFile(sourceFile.c_str(), CSerialStream::modeLoad) == 101, "CFileStream::OpenFile");

        CMemoryStream store;
        store.Open(CSerialStream::modeStore, 0);
        CVariantFileObject object;
        object.SetBasePath(source.c_str());
        object.Describe("", name.c_str(), false);
        checks.NextStep();
        checks.Expect(object.Serialize(store) == 101, "file object store");

        CMemoryStream load;
        load.OpenForLoad(stored.GetData(), stored.GetSize());
        CVariantFileObject loaded;
        loaded.SetBasePath(target.c_str());
        checks.NextStep();
        checks.Expect(loaded.Serialize(load) == 101, "file object load");
        checks.Expect(access(targetFile.c_str(), F_OK) != 0, "no file left by the failed load");
        return checks.Code();
      },
      &output);
  close(go[0]);
  close(go[1]);
  EXPECT_EQ(code, 0) << "failed in the child:\n" << output;
  fs::remove_all(root);
}

}  // namespace
