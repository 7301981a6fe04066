#include "Gallery.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "CSkinSampleDialog.h"
#include "corvella/Corvella.h"

namespace {

constexpr std::uint16_t kLanguageCount = 6;
// How long a dialog may take to come up before the gallery gives up on it.
constexpr int kCaptureTimeoutMs = 5000;
constexpr int kPollMs = 20;

void OpenSkinSample(HWND owner) {
  CUIContext context;
  context.m_strCaption = Corvella_LoadString(9000);
  context.m_hOwner = owner;
  CSkinSampleDialog dialog(&context);
  dialog.DoModal();
}

// Saves the first modal window that comes up and closes it.
class ModalCapture {
 public:
  explicit ModalCapture(QString path) : m_path(std::move(path)) {
    QObject::connect(&m_poll, &QTimer::timeout, [this] { Poll(); });
    m_poll.start(kPollMs);
    m_deadline.start();
  }
  bool Saved() const { return m_saved; }
  bool Failed() const { return m_failed; }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
      if (m_deadline.elapsed() > kCaptureTimeoutMs) m_poll.stop();
      return;
    }
    if (!m_saved && !m_failed) {
      m_saved = modal->grab().save(m_path, "PNG");
      m_failed = !m_saved;
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
      if (dialog->isVisible()) dialog->done(QDialog::Rejected);
    } else {
      modal->close();
    }
  }

  QString m_path;
  QTimer m_poll;
  QElapsedTimer m_deadline;
  bool m_saved = false;
  bool m_failed = false;
};

}  // namespace

const std::vector<GalleryEntry>& GalleryEntries() {
  static const std::vector<GalleryEntry> entries = {
      {"skin-sample", &OpenSkinSample},
  };
  return entries;
}

QWidget* GalleryPage(QWidget* owner) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  auto* languages = new QComboBox(page);
  for (std::uint16_t index = 0; index < kLanguageCount; ++index)
    languages->addItem(QString::fromLatin1(static_cast<const char*>(LanguageCode(index))));
  languages->setCurrentIndex(GetCurrentLanguage());
  QObject::connect(languages, &QComboBox::currentIndexChanged,
                   [](int index) { SetLanguage(static_cast<std::uint16_t>(index), 0); });
  form->addRow(QStringLiteral("Language of the dialogs:"), languages);
  for (const GalleryEntry& entry : GalleryEntries()) {
    auto* button = new QPushButton(QStringLiteral("Show"), page);
    QObject::connect(button, &QPushButton::clicked, [entry, owner] { entry.open(owner); });
    form->addRow(QString::fromLatin1(entry.name), button);
  }
  layout->addLayout(form);
  layout->addStretch();
  return page;
}

bool RenderGallery(const QDir& folder, int& written) {
  const std::uint16_t saved = GetCurrentLanguage();
  bool ok = true;
  for (std::uint16_t language = 0; language < kLanguageCount && ok; ++language) {
    SetLanguage(language, 0);
    const QString code = QString::fromLatin1(static_cast<const char*>(LanguageCode(language)));
    for (const GalleryEntry& entry : GalleryEntries()) {
      const QString path =
          folder.absoluteFilePath(QStringLiteral("dialog-%1-%2.png").arg(QString::fromLatin1(entry.name), code));
      ModalCapture capture(path);
      entry.open(nullptr);
      if (!capture.Saved()) {
        std::fprintf(stderr, "corvella-demo: dialog %s (%s) %s\n", entry.name, code.toLatin1().constData(),
                     capture.Failed() ? "could not be written" : "did not come up");
        ok = false;
        break;
      }
      std::printf("wrote %s\n", path.toLocal8Bit().constData());
      ++written;
    }
  }
  SetLanguage(saved, 0);
  return ok;
}
