// Listing every file of a tree of 100,000 empty files (100 folders x 10 subfolders x 100
// files): EnumerateFilesRecursive into a CStrList against std::filesystem's recursive
// iterator collecting the same paths into a std::vector<std::string>. Goal: at most 1.3x.
#include <benchmark/benchmark.h>
#include <corvella/Corvella.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FileTree.h"

namespace {

constexpr int kFolders = 100;
constexpr int kSubfolders = 10;
constexpr int kFiles = 100;
constexpr int kTotalFiles = kFolders * kSubfolders * kFiles;

const FileTree& TheTree() {
  static const FileTree tree(kFolders, kSubfolders, kFiles);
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
