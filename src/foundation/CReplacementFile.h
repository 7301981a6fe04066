// CReplacementFile: the new content of a file, written under a temporary name in the target's
// folder and renamed over the target only once it is complete. Until then, and whenever a step
// fails, the target keeps its old content (or stays absent); a crash leaves at worst a stray
// temporary file, never a half-written target.
#pragma once

#include <sys/types.h>

#include <string>

class CReplacementFile {
 public:
  CReplacementFile() = default;
  // Removes the temporary file unless it was committed.
  ~CReplacementFile();
  CReplacementFile(const CReplacementFile&) = delete;
  CReplacementFile& operator=(const CReplacementFile&) = delete;

  // Creates a new, empty temporary file beside target (exclusively, never through a symbolic
  // link) with the permission bits mode, less the umask. False, with errno set, when no file can
  // be made there.
  bool Create(const std::string& target, mode_t mode);
  // The descriptor to write the content to; -1 before Create and after Commit or Discard.
  int Fd() const { return m_fd; }
  // Flushes the content to the disk, closes the file and renames it over the target (a symbolic
  // link named target is replaced, not followed). False, with errno set, when a step fails; the
  // temporary file is then gone and the target untouched.
  bool Commit();
  // Closes and removes the temporary file; the target stays as it was.
  void Discard();

 private:
  int m_fd = -1;
  std::string m_target;
  std::string m_temporary;  // empty when there is no temporary file
};
