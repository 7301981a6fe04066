#include "Gallery.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "CHelpBrowser.h"
#include "CHelpViewerWindow.h"
#include "CSkinSampleDialog.h"
#include "ControlsPage.h"
#include "DemoContent.h"
#include "DemoSplash.h"
#include "HelpLauncher.h"
#include "ProgressRuns.h"
#include "StandardContext.h"
#include "UpdateCheck.h"
#include "corvella/Corvella.h"

namespace {

constexpr std::uint16_t kLanguageCount = 6;
// How long a dialog may take to come up before the gallery gives up on it.
constexpr int kCaptureTimeoutMs = 5000;
constexpr int kPollMs = 20;
// How long a modeless window (the progress window) shows before its picture is taken, so that
// the operation is seen under way.
constexpr int kModelessSettleMs = 400;
constexpr int kSplashMs = 2000;
// Long enough beyond the settle time for the picture to be taken.
constexpr int kSplashRenderExtraMs = 300;

CProductContext DemoProduct();

void OpenSkinSample(HWND owner) {
  CUIContext context;
  context.m_strCaption = Corvella_LoadString(9000);
  context.m_hOwner = owner;
  const CProductContext product = DemoProduct();
  CSkinSampleDialog dialog(&context, &product);
  dialog.DoModal();
}

CConfig& DemoSettings() {
  static CConfig settings("Software/Corvella/Demo");
  return settings;
}

// The demo as a product: its help files (TESTen.chm, TESTde.chm) lie beside the demo.
CProductContext DemoProduct() {
  CProductContext product;
  product.m_strProductID = "TEST";
  product.m_pConfig = &DemoSettings();
  return product;
}

// The demo's own texts, for what a product would say itself: by language index.
const char* const kNamePrompt[] = {
    "Please enter the new name:",   "Bitte geben Sie den neuen Namen ein:", "Veuillez saisir le nouveau nom :",
    "Introduzca el nuevo nombre:", "Immettere il nuovo nome:",              "Voer de nieuwe naam in:"};
const char* const kFileExists[][4] = {
    {"A file of this name already exists in the target folder. What do you want to do?", "&Replace", "&Keep both",
     "&Skip"},
    {"Im Zielordner gibt es bereits eine Datei dieses Namens. Was möchten Sie tun?", "&Ersetzen",
     "&Beide behalten", "Ü&berspringen"},
    {"Un fichier portant ce nom existe déjà dans le dossier cible. Que voulez-vous faire ?",
     "&Remplacer", "&Conserver les deux", "&Ignorer"},
    {"Ya existe un archivo con este nombre en la carpeta de destino. ¿Qué desea hacer?", "&Reemplazar",
     "&Conservar ambos", "&Omitir"},
    {"Nella cartella di destinazione esiste già un file con questo nome. Cosa si desidera fare?",
     "&Sostituisci", "&Mantieni entrambi", "&Ignora"},
    {"Er staat al een bestand met deze naam in de doelmap. Wat wilt u doen?", "&Vervangen", "&Beide behouden",
     "&Overslaan"},
};
constexpr char kMessageKey[] = "GalleryMessage";
constexpr char kQuestionKey[] = "GalleryQuestion";
constexpr char kAutostartName[] = "CorvellaDemo";

std::size_t LanguageIndex() { return GetCurrentLanguage() < kLanguageCount ? GetCurrentLanguage() : 0; }

void OpenMessage(HWND owner) {
  StandardContext context(owner);
  // The gallery always shows its message, with the box: a tick from an earlier showing goes.
  DemoSettings().ResetDontShow(kMessageKey);
  Corvella_MessageDlg(context.Get(), Corvella_LoadString(9015), &DemoSettings(), kMessageKey, 0);
}

void OpenLongMessage(HWND owner) {
  StandardContext context(owner);
  const CStr text = Corvella_LoadString(9153) + "\n\n" + Corvella_LoadString(9159) + "\n\n" +
                    Corvella_LoadString(9160);
  Corvella_MessageDlg(context.Get(), text, nullptr, nullptr, 0);
}

void OpenQuestion(HWND owner) {
  StandardContext context(owner);
  DemoSettings().ResetDontShow(kQuestionKey);
  Corvella_QuestionDlg(context.Get(), Corvella_LoadString(9213), 1, &DemoSettings(), kQuestionKey, 0);
}

void OpenOptions(HWND owner) {
  StandardContext context(owner);
  Corvella_OptionsDlg(context.Get(), Corvella_LoadString(9014), 1, nullptr, nullptr, nullptr, 1);
}

void OpenOptionsOwnTexts(HWND owner) {
  StandardContext context(owner);
  const char* const* texts = kFileExists[LanguageIndex()];
  Corvella_OptionsDlg(context.Get(), texts[0], 0, texts[1], texts[2], texts[3], 1);
}

void OpenError(HWND owner) {
  StandardContext context(owner);
  Corvella_ErrorDlg(context.Get(), Corvella_LoadString(9153), 42);
}

void OpenEngineError(HWND owner) {
  StandardContext context(owner);
  Corvella_CEDIErrorDlg(context.Get(), "/home/user/Documents/Quarterly report 2024.cfl", 2, 312);
}

void OpenGetText(HWND owner) {
  StandardContext context(owner);
  Corvella_GetTextDlg(context.Get(), kNamePrompt[LanguageIndex()], "Corvella", 0);
}

// The product would use the password; the gallery lets it go, and CStr wipes it.
void OpenGetPassword(HWND owner) {
  StandardContext context(owner);
  Corvella_GetPasswordDlg(context.Get(), nullptr);
}

void OpenSetPassword(HWND owner) {
  StandardContext context(owner);
  Corvella_SetPasswordDlg(context.Get(), nullptr);
}

void OpenResetHiddenMessages(HWND owner) {
  StandardContext context(owner);
  Corvella_ResetDontShowOption(context.Get(), &DemoSettings(), "");
}

void OpenStartOptions(HWND owner) {
  StandardContext context(owner);
  CProductContext product = DemoProduct();
  Corvella_ConfigMiscDlg(context.Get(), &product, "Corvella Demo", kAutostartName, 1);
}

const char* const kReminderLeftOut[] = {
    "This library was built without the update reminder, so there is no question to show.",
    "Diese Bibliothek wurde ohne die Update-Erinnerung erstellt, daher gibt es keine Frage zu zeigen.",
    "Cette bibliothèque a été compilée sans le rappel de mise à jour ; il n'y a donc aucune question à "
    "afficher.",
    "Esta biblioteca se compiló sin el recordatorio de actualizaciones, por lo que no hay ninguna pregunta que "
    "mostrar.",
    "Questa libreria è stata compilata senza il promemoria degli aggiornamenti, quindi non c'è alcuna domanda "
    "da mostrare.",
    "Deze bibliotheek is gebouwd zonder de updateherinnering, dus er is geen vraag om te tonen."};

// The reminder asks at most every 30 days; the gallery makes the question due and forgets a
// "don't ask again" answer, so that it always shows.
void OpenUpdateCheck(HWND owner) {
  StandardContext context(owner);
  if (!UpdateReminderBuilt()) {
    Corvella_MessageDlg(context.Get(), kReminderLeftOut[LanguageIndex()], nullptr, nullptr, 0);
    return;
  }
  DemoSettings().ResetDontShow(kUpdateQuestionName);
  DemoSettings().SetDWORD(HKEY_LOCAL_MACHINE, kUpdateSection, kUpdateDateValue,
                          static_cast<std::uint32_t>(AddDays(Today(), -1)));
  CProductContext product = DemoProduct();
  Corvella_CheckForUpdate(context.Get(), &product);
}

// Random data from the mouse, as a product asks for it: 32 bytes, the pool's seed kept in the
// demo's settings.
void OpenRandomData(HWND owner) {
  StandardContext context(owner);
  CProductContext product = DemoProduct();
  CVariant data;
  data.AllocBinary(32);
  Corvella_GetRandomDataFromUser(context.Get(), data, &product);
}

// The whole generator wizard: properties, mouse data, the result page and back.
void OpenPasswordGenerator(HWND owner) {
  StandardContext context(owner);
  CProductContext product = DemoProduct();
  CStr password;
  Corvella_GeneratePasswordDlg(context.Get(), password, &product);
}

// A product whose help files are not beside the demo.
void OpenHelpMissing(HWND owner) {
  StandardContext context(owner);
  CProductContext product;
  product.m_strProductID = "COFR6";
  Corvella_Help(context.Get(), "IDH_INDEX", &product);
}

// The help viewer on a page its help file lacks, as a link to a page not yet written shows it:
// the demo's help in the dialogs' language (English where the demo has no help in it). The
// viewer's window is opened here, in the demo's process, so that the gallery can picture it.
void OpenHelpPageNotFound(HWND) {
  const CStr file = FindHelpFile(GetModuleDir(), "TEST", GetCurrentLanguage());
  CHelpViewerWindow viewer(QByteArray(static_cast<const char*>(file)) + "::/IDH_INDEX.htm");
  viewer.Browser()->FollowLink(QUrl(QStringLiteral("IDH_NOT_WRITTEN.htm")));
  viewer.setWindowModality(Qt::ApplicationModal);
  viewer.show();
  while (viewer.isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The diagnostics dialog as a product opens it; its Send hands the report to the demo's own
// mail opener (DemoMail.h) unless a mail opener is configured.
void OpenDiagnostics(HWND) { Corvella_Diags(); }

// The About box of a product as the product opens it: its title in the context.
void OpenProductAbout(HWND owner, const char* productId) {
  StandardContext context(owner);
  context.Get()->m_strCaption = Corvella_GetProductAppTitle(productId);
  Corvella_About(context.Get(), productId);
}

// The plain box with the web and diagnostics buttons, one without either, and the suite's
// skinned box.
void OpenAbout(HWND owner) { OpenProductAbout(owner, "COFR6"); }
void OpenAboutWithoutButtons(HWND owner) { OpenProductAbout(owner, "TSW"); }
void OpenAboutSuite(HWND owner) { OpenProductAbout(owner, "BSU6"); }

// The splash over the gallery for two seconds; its picture needs it up only for a moment.
void OpenSplash(HWND owner) { ShowDemoSplash(owner, kSplashMs); }
void RenderSplash(HWND owner) { ShowDemoSplash(owner, kModelessSettleMs + kSplashRenderExtraMs); }

// Saves the first modal window that comes up, or the first of the library's modeless windows
// once it has shown for a moment, and closes it (a modeless one is cancelled: its operation ends
// it). Modal windows that come up afterwards are closed as well.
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
  static QWidget* ModelessLibraryWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible() && !window->isModal() && window->property("templateId").isValid()) return window;
    return nullptr;
  }

  void Save(QWidget* window) {
    if (m_saved || m_failed) return;
    m_saved = window->grab().save(m_path, "PNG");
    m_failed = !m_saved;
  }

  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isVisible()) {
      Save(modal);
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
        if (dialog->isVisible()) dialog->done(QDialog::Rejected);
      } else {
        modal->close();
      }
      return;
    }
    if (QWidget* modeless = ModelessLibraryWindow()) {
      if (!m_modelessSeen.isValid()) m_modelessSeen.start();
      if (m_modelessSeen.elapsed() < kModelessSettleMs) return;
      Save(modeless);
      if (auto* dialog = qobject_cast<QDialog*>(modeless)) dialog->reject();
      return;
    }
    if (m_deadline.elapsed() > kCaptureTimeoutMs) m_poll.stop();
  }

  QString m_path;
  QTimer m_poll;
  QElapsedTimer m_deadline;
  QElapsedTimer m_modelessSeen;
  bool m_saved = false;
  bool m_failed = false;
};

}  // namespace

void OpenDemoHelp(HWND owner) {
  StandardContext context(owner);
  CProductContext product = DemoProduct();
  Corvella_Help(context.Get(), "IDH_INDEX", &product);
}

const std::vector<GalleryEntry>& GalleryEntries() {
  static const std::vector<GalleryEntry> entries = {
      {"skin-sample", &OpenSkinSample},
      {"controls", &OpenControlsPage},
      {"message", &OpenMessage},
      {"message-long", &OpenLongMessage},
      {"question", &OpenQuestion},
      {"options", &OpenOptions},
      {"options-own-texts", &OpenOptionsOwnTexts},
      {"error", &OpenError},
      {"engine-error", &OpenEngineError},
      {"get-text", &OpenGetText},
      {"get-password", &OpenGetPassword},
      {"set-password", &OpenSetPassword},
      {"reset-hidden-messages", &OpenResetHiddenMessages},
      {"start-options", &OpenStartOptions},
      {"update-check", &OpenUpdateCheck},
      {"help-missing", &OpenHelpMissing},
      {"help-page-not-found", &OpenHelpPageNotFound},
      {"diagnostics", &OpenDiagnostics},
      {"about", &OpenAbout},
      {"about-without-buttons", &OpenAboutWithoutButtons},
      {"about-suite", &OpenAboutSuite},
      {"splash", &OpenSplash, &RenderSplash},
      {"progress-hash", &OpenFolderHashing, &OpenOwnFolderHashing},
      {"progress-busy", &OpenBusyRun},
      {"random-data", &OpenRandomData},
      {"password-generator", &OpenPasswordGenerator},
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
  auto* note = new QLabel(
      QStringLiteral("The password fields (get-password, set-password, and get-text when it masks) keep what is "
                     "typed in locked memory, which is never swapped out and is left out of core dumps. No plain "
                     "copy of a password is made while it is typed, painted or handed back, and each is wiped "
                     "when it is released."),
      page);
  note->setTextFormat(Qt::PlainText);
  note->setWordWrap(true);
  layout->addWidget(note);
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
      (entry.render != nullptr ? entry.render : entry.open)(nullptr);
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
