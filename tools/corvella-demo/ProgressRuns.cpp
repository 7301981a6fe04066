/*
 * Runs two kinds of work under the library's progress display: hashing the files directly inside a
 * folder with SHA-1, and a timed busy run with no real work behind it. Both create a
 * StandardContext, a CCorvella_ProcessUI and an Engine, in that order, and report through the
 * Engine, whose answer stops their loops on a cancellation. The outcome of a hashing run is
 * gathered in a HashRunResult and shown in a message once the progress objects are gone.
 */
#include "ProgressRuns.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QThread>
#include <cstdint>
#include <vector>

#include "StandardContext.h"
#include "corvella/Corvella.h"
#include "random/Sha1.h"

namespace {

// The number of texts in each table below; they are indexed by language number, so their order
// matters.
constexpr std::uint16_t kLanguageCount = 6;
constexpr qint64 kBlockSize = 64 * 1024;
constexpr unsigned long kTopRange = 100;
// Digests listed in the result; the rest are counted.
constexpr int kListedDigests = 12;
constexpr int kBusyRunMs = 4000;
constexpr int kBusyReportMs = 20;
// The wait after each block: 16 blocks (1 MiB) take at least 400 ms, the time the gallery lets a
// modeless window show before it takes the picture.
constexpr int kOwnFolderPauseMs = 25;

const char* const kChooseFolder[] = {"Choose a folder to hash",      "Ordner zum Hashen wählen",
                                     "Choisir un dossier à hacher",  "Elegir una carpeta para calcular el hash",
                                     "Scegliere una cartella da elaborare", "Kies een map om te hashen"};
const char* const kHashed[] = {
    "SHA-1 of %1 of %2 files:", "SHA-1 von %1 von %2 Dateien:", "SHA-1 de %1 fichiers sur %2 :",
    "SHA-1 de %1 de %2 archivos:", "SHA-1 di %1 file su %2:", "SHA-1 van %1 van %2 bestanden:"};
const char* const kCancelled[] = {"Cancelled.", "Abgebrochen.", "Annulé.", "Cancelado.", "Annullato.", "Geannuleerd."};
const char* const kMore[] = {"... and %1 more", "... und %1 weitere", "... et %1 de plus", "... y %1 más",
                             "... e altri %1", "... en nog %1"};
const char* const kBusyStatus[] = {"Looking for traces to clean...", "Spuren zum Löschen werden gesucht...",
                                   "Recherche des traces à effacer...", "Buscando rastros para borrar...",
                                   "Ricerca delle tracce da cancellare...", "Sporen zoeken om te wissen..."};

std::size_t LanguageIndex() { return GetCurrentLanguage() < kLanguageCount ? GetCurrentLanguage() : 0; }

// The engine's side of the contract: one call per report, true while it may go on.
class Engine {
 public:
  explicit Engine(CCorvella_ProcessUI& ui) : m_user(reinterpret_cast<unsigned long>(&ui)) {}
  bool Report(unsigned long code, unsigned long value = 0) {
    // A cancellation sticks, whatever later calls return. Reports are still passed on after it, so
    // the closing ones get through.
    if (Corvella_ProcessUI_CBFX(code, value, m_user, nullptr) == RESULT_CANCELLED) m_cancelled = true;
    return !m_cancelled;
  }
  // The text travels as a bare pointer, so the array must live until the call returns.
  bool Text(const QByteArray& text) { return Report(PROGRESS_TEXT, reinterpret_cast<unsigned long>(text.constData())); }
  bool Cancelled() const { return m_cancelled; }

 private:
  unsigned long m_user;
  bool m_cancelled = false;
};

QString Hex(const std::uint8_t* digest) {
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), CSha1::kDigestSize).toHex());
}

// One file as a sub-range: its blocks are its range. False when cancelled or unreadable.
bool HashFile(Engine& engine, const QString& path, int pauseMs, QString& digestText) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // Rounds up to whole blocks: 150000 bytes give 3. An empty file would give 0 and is counted as
  // 1.
  const qint64 blocks = qMax<qint64>(1, (file.size() + kBlockSize - 1) / kBlockSize);
  if (!engine.Report(PROGRESS_BEGIN, static_cast<unsigned long>(blocks))) return false;
  CSha1 hash;
  std::vector<char> buffer(kBlockSize);
  qint64 done = 0;
  for (;;) {
    const qint64 read = file.read(buffer.data(), kBlockSize);
    // A read error leaves digestText empty, which makes the function return false. An empty file
    // goes straight to the end-of-file branch and gets the digest of no data.
    if (read < 0) break;
    if (read == 0) {
      std::uint8_t digest[CSha1::kDigestSize];
      hash.Final(digest);
      digestText = Hex(digest);
      break;
    }
    hash.Update(buffer.data(), static_cast<std::size_t>(read));
    if (pauseMs > 0) QThread::msleep(static_cast<unsigned long>(pauseMs));
    if (!engine.Report(PROGRESS_POS, static_cast<unsigned long>(++done))) break;
  }
  engine.Report(PROGRESS_END);
  return !digestText.isEmpty() && !engine.Cancelled();
}

void ShowResult(HWND owner, const HashRunResult& result) {
  const std::size_t language = LanguageIndex();
  QString text = QString::fromUtf8(kHashed[language]).arg(result.hashed).arg(result.files);
  if (result.cancelled) text = QString::fromUtf8(kCancelled[language]) + QLatin1Char(' ') + text;
  // The lines are appended, not passed to arg, so a percent sign in a file name is not taken for a
  // placeholder. Of 15 digests, 12 are listed and 3 counted.
  for (int i = 0; i < result.lines.size() && i < kListedDigests; ++i) text += QLatin1Char('\n') + result.lines[i];
  if (result.lines.size() > kListedDigests)
    text += QLatin1Char('\n') + QString::fromUtf8(kMore[language]).arg(result.lines.size() - kListedDigests);
  StandardContext context(owner);
  Corvella_MessageDlg(context.Get(), text.toUtf8().constData(), nullptr, nullptr, 0);
}

}  // namespace

HashRunResult HashFolder(HWND owner, const QString& folder, int pauseMs) {
  HashRunResult result;
  const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Readable, QDir::Name);
  result.files = static_cast<int>(names.size());
  StandardContext context(owner);
  CCorvella_ProcessUI ui(context.Get());
  Engine engine(ui);
  engine.Report(PROGRESS_BEGIN, kTopRange);
  for (int i = 0; i < result.files && !engine.Cancelled(); ++i) {
    // File i covers the part of the top range from its share of the files to the next one's.
    const unsigned long start = kTopRange * static_cast<unsigned long>(i) / static_cast<unsigned long>(result.files);
    // Three files get 0 to 33, 33 to 66 and 66 to 100: both ends round down alike, so no gap opens
    // and the last share ends at 100. An empty folder skips the loop, and with it the division by
    // zero.
    const unsigned long end = kTopRange * static_cast<unsigned long>(i + 1) / static_cast<unsigned long>(result.files);
    if (!engine.Report(PROGRESS_POS, start) || !engine.Text(names[i].toUtf8())) break;
    if (!engine.Report(PROGRESS_PUSH, end - start)) break;
    QString digest;
    if (HashFile(engine, QDir(folder).filePath(names[i]), pauseMs, digest)) {
      ++result.hashed;
      result.lines << digest + QLatin1String("  ") + names[i];
    }
    // Also reached after a file that could not be read; that one stays in files but not in hashed.
    engine.Report(PROGRESS_POP);
  }
  if (!engine.Cancelled()) engine.Report(PROGRESS_POS, kTopRange);
  engine.Report(PROGRESS_END);
  result.cancelled = engine.Cancelled();
  return result;
}

void OpenFolderHashing(HWND owner) {
  const QString folder = QFileDialog::getExistingDirectory(owner, QString::fromUtf8(kChooseFolder[LanguageIndex()]),
                                                           QDir::homePath());
  if (folder.isEmpty()) return;
  ShowResult(owner, HashFolder(owner, folder, 0));
}

// Asks nothing, so the gallery can run it for its pictures; after a cancellation the result
// message still comes up.
void OpenOwnFolderHashing(HWND owner) {
  ShowResult(owner, HashFolder(owner, QCoreApplication::applicationDirPath(), kOwnFolderPauseMs));
}

// Reports about every 20 ms for four seconds, so some 200 times at most; the position wraps from
// 99 to 0 to stay inside the range.
void OpenBusyRun(HWND owner) {
  StandardContext context(owner);
  CCorvella_ProcessUI ui(context.Get());
  Engine engine(ui);
  const QByteArray status = QByteArray(kBusyStatus[LanguageIndex()]);
  engine.Report(PROGRESS_BEGIN_BUSY, kTopRange);
  engine.Text(status);
  QElapsedTimer clock;
  clock.start();
  // The positions of a search that cannot know its end; the busy bar does not show them.
  for (unsigned long found = 0; clock.elapsed() < kBusyRunMs && engine.Report(PROGRESS_POS, found % kTopRange); ++found)
    QThread::msleep(kBusyReportMs);
  engine.Report(PROGRESS_END_BUSY);
}
