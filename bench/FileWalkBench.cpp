// Listing every file of a tree of 100,000 empty files (100 folders x 10 subfolders x 100
// files): EnumerateFilesRecursive into a CStrList against std::filesystem's recursive
// iterator collecting the same paths into a std::vector<std::string>. Goal: at most 1.3x.
#include <benchmark/benchmark.h>
#include <corvella/Corvella.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kFolders = 100;
constexpr int kSubfolders = 10;
constexpr int kFiles = 100;
constexpr int kTotalFiles = kFolders * kSubfolders * kFiles;

// The tree, made once under $TMPDIR (or /tmp) and removed when the program ends.
class Tree {
 public:
  Tree() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/corvella-walk-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    m_root = pattern;
    char name[64];
    for (int folder = 0; folder < kFolders; ++folder) {
      for (int sub = 0; sub < kSubfolders; ++sub) {
        std::snprintf(name, sizeof name, "/folder%03d/sub%02d", folder, sub);
        const std::string dir = m_root + name;
        std::filesystem::create_directories(dir);
        for (int file = 0; file < kFiles; ++file) {
          std::snprintf(name, sizeof name, "/file%03d.dat", file);
          const int fd = ::open((dir + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
          if (fd < 0) {
            std::perror("open");
            std::exit(1);
          }
          ::close(fd);
        }
      }
    }
  }
  ~Tree() {
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  const std::string& Root() const { return m_root; }

 private:
  std::string m_root;
};

const Tree& TheTree() {
  static const Tree tree;
  return tree;
}

void BM_EnumerateFilesRecursive(benchmark::State& state) {
  const std::string& root = TheTree().Root();
  for (auto _ : state) {
    CStrList list;
    const unsigned int result = EnumerateFilesRecursive(root.c_str(), &list);
    if (result != 0 || list.GetCount() != kTotalFiles) state.SkipWithError("wrong listing");
    benchmark::DoNotOptimize(list);
  }
  state.SetItemsProcessed(state.iterations() * kTotalFiles);
}
BENCHMARK(BM_EnumerateFilesRecursive)->Unit(benchmark::kMillisecond);

void BM_StdRecursiveDirectoryIterator(benchmark::State& state) {
  const std::string& root = TheTree().Root();
  for (auto _ : state) {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (entry.is_regular_file()) paths.push_back(entry.path().string());
    }
    if (paths.size() != static_cast<std::size_t>(kTotalFiles)) state.SkipWithError("wrong listing");
    benchmark::DoNotOptimize(paths);
  }
  state.SetItemsProcessed(state.iterations() * kTotalFiles);
}
BENCHMARK(BM_StdRecursiveDirectoryIterator)->Unit(benchmark::kMillisecond);

}  // namespace
