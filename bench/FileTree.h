// A tree of empty files for the benchmarks that walk folders: folders x subfolders x files,
// named folderNNN/subNN/fileNNN.dat, made under $TMPDIR (or /tmp) and removed with the object.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// The constructor builds the whole tree on disk and the destructor deletes it, so the path from
// Root() is usable only while the object lives.
class FileTree {
 public:
  FileTree(int folders, int subfolders, int files) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/corvella-tree-XXXXXX";
    // mkdtemp overwrites the six X's in place, so pattern must be writable and afterwards holds
    // the real folder name.
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    m_root = pattern;
    char name[64];
    for (int folder = 0; folder < folders; ++folder) {
      for (int sub = 0; sub < subfolders; ++sub) {
        std::snprintf(name, sizeof name, "/folder%03d/sub%02d", folder, sub);
        // Copied out before name is reused for the files; folder 7, sub 3 gives "/folder007/sub03"
        // under the root.
        const std::string dir = m_root + name;
        std::filesystem::create_directories(dir);
        for (int file = 0; file < files; ++file) {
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
  ~FileTree() {
    // With an error code, remove_all reports a failed deletion here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  // A copy would delete the same folder a second time.
  FileTree(const FileTree&) = delete;
  FileTree& operator=(const FileTree&) = delete;

  const std::string& Root() const { return m_root; }

 private:
  std::string m_root;
};
