// The gallery's hashing run through the process UI: the digests of a folder's files, and Cancel
// stopping the run inside the file it is working on.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <string>

#include "ProgressRuns.h"
#include "framework/WinDefs.h"
#include "support/DialogDriver.h"
#include "support/TestEnvironment.h"

namespace {

// The driver finds the progress window by the template number, and reads the name of the file
// being hashed from the status control.
constexpr int kProgressTemplate = 2005;
constexpr int kStatus = 2007;

// A folder of files named a.bin, b.bin, ... of size bytes each, with different contents.
QString MakeFolder(const char* name, int files, int size) {
  const QString folder = QString::fromStdString(TestHome()) + QLatin1Char('/') + QLatin1String(name);
  // Files left by an earlier run would otherwise be hashed and counted too.
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  for (int i = 0; i < files; ++i) {
    QFile file(folder + QLatin1Char('/') + QChar(u'a' + i) + QLatin1String(".bin"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Each file is filled with its own letter, then every 4099th byte becomes the low byte of its
    // offset: 3 at offset 4099, 6 at 8198. Blocks hashed twice, skipped or swapped are thus likely
    // to change the digest.
    QByteArray bytes(size, static_cast<char>('A' + i));
    for (int j = 0; j < size; j += 4099) bytes[j] = static_cast<char>(j);
    file.write(bytes);
  }
  return folder;
}

// Hashes the whole file in one go, as a reference independent of the run being tested.
QString Sha1Of(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
}

}  // namespace

TEST(ProgressRuns, HashesEveryFileOfTheFolder) {
  QWidget owner;
  owner.show();
  // 204817 bytes are three blocks of 64 KiB and a rest of 8209, so the last block is a short one.
  const QString folder = MakeFolder("hash-all", 3, 200 * 1024 + 17);
  // Opening for writing creates the file, and the temporary closes it at the end of the statement.
  // It covers a file without a single block.
  QFile(folder + QLatin1String("/empty.txt")).open(QIODevice::WriteOnly);
  const HashRunResult result = HashFolder(&owner, folder, 0);
  EXPECT_FALSE(result.cancelled);
  EXPECT_EQ(result.files, 4);
  ASSERT_EQ(result.hashed, 4);
  const char* const names[] = {"a.bin", "b.bin", "c.bin", "empty.txt"};
  // The lines are expected in name order, each as digest, two spaces and file name.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(result.lines[i], Sha1Of(folder + QLatin1Char('/') + QLatin1String(names[i])) + QLatin1String("  ") +
                                   QLatin1String(names[i]));
  }
  EXPECT_TRUE(owner.isEnabled());
}

TEST(ProgressRuns, CancelStopsTheRunInsideTheCurrentFile) {
  QWidget owner;
  owner.show();
  // Sixty-four blocks a file, each taking a little while.
  const QString folder = MakeFolder("hash-cancel", 3, 64 * 64 * 1024);
  DialogDriver driver;
  // The steps are queued before HashFolder is called, because that call returns only when the run
  // is over. Waiting for the name b.bin makes sure that a.bin is finished when Cancel is clicked.
  driver.WaitForWindow({.templateId = kProgressTemplate})
      .WaitUntil([](DriverWindow& w) { return w.Text(kStatus) == "b.bin"; }, "the second file is under way")
      .Do([&owner](DriverWindow&) { EXPECT_FALSE(owner.isEnabled()); })
      .Click(IDCANCEL);
  const HashRunResult result = HashFolder(&owner, folder, 2);
  EXPECT_TRUE(driver.Finished());
  EXPECT_TRUE(result.cancelled);
  ASSERT_EQ(result.hashed, 1) << "the second file is left unfinished and the third never starts";
  EXPECT_EQ(result.lines[0], Sha1Of(folder + QLatin1String("/a.bin")) + QLatin1String("  a.bin"));
  EXPECT_TRUE(owner.isEnabled());
}
