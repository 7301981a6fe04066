/*
 * Supplies the viewer's texts and locale in the language in force. That language is a number,
 * taken from the help file's name when it carries a language code, else from the library's current
 * language. A number set here is kept in one atomic variable, which the text and locale lookups
 * read at the time of each call; until one is set, they follow the library. The same number
 * indexes the text tables and the locale names, so their orders must agree.
 */
#include "ViewerTexts.h"

#include <array>
#include <atomic>

#include "corvella/Language.h"

namespace {

// Gives all tables one length, which relies on Count standing after the last text in the enum. A
// surplus string does not compile, but a missing one does: the texts after the gap move up by one
// and the last place holds a null pointer.
constexpr std::size_t kTextCount = static_cast<std::size_t>(ViewerTextId::Count);
using TextTable = std::array<const char*, kTextCount>;

// One table a language, in the order of ViewerTextId.
constexpr TextTable kEnglish = {
    "Help",
    "The help file %1 could not be opened.",
    "The help file %1 is damaged and cannot be shown.",
    "Page not found",
    "The page %1 is not in the help file.",
    "Contents",
    "&Back",
    "&Forward",
    "&Home",
    "&File",
    "&Print…",
    "&Close",
    "&Edit",
    "&Copy",
    "&Find…",
    "Find &Next",
    "Find Pre&vious",
    "&View",
    "Zoom &In",
    "Zoom &Out",
    "&Actual Size",
    "&Go",
    "Find:",
    "Not found",
    "Close the find bar",
    "Index",
    "Search",
    "&Keyword:",
    "No keyword matches.",
    "This help file has no keywords.",
    "Choose a Topic",
    "“%1” leads to several topics. Choose the one to open:",
    "&Open",
    "Cancel",
    "&Words to find:",
    "&Search",
    "Preparing the search…",
    "No topic contains all of these words.",
    "Topics found: %1",
    "Type the words to find.",
    "Loading the index…",
};

// An '&' makes the letter after it the access key in Qt's menus and labels. The key belongs to the
// translation: "&Close" answers to C, "Sch&ließen" to L. When changing one, compare it with the
// other entries of the same menu.
constexpr TextTable kGerman = {
    "Hilfe",
    "Die Hilfedatei %1 konnte nicht geöffnet werden.",
    "Die Hilfedatei %1 ist beschädigt und kann nicht angezeigt werden.",
    "Seite nicht gefunden",
    "Die Seite %1 ist nicht in der Hilfedatei enthalten.",
    "Inhalt",
    "&Zurück",
    "&Vorwärts",
    "&Startseite",
    "&Datei",
    "&Drucken…",
    "Sch&ließen",
    "&Bearbeiten",
    "&Kopieren",
    "&Suchen…",
    "&Weitersuchen",
    "&Rückwärts suchen",
    "&Ansicht",
    "Ver&größern",
    "Ver&kleinern",
    "&Originalgröße",
    "&Gehe zu",
    "Suchen:",
    "Nicht gefunden",
    "Suchleiste schließen",
    "Index",
    "Suchen",
    "&Stichwort:",
    "Kein Stichwort passt.",
    "Diese Hilfedatei hat keine Stichwörter.",
    "Thema auswählen",
    "„%1“ führt zu mehreren Themen. Wählen Sie das Thema, das geöffnet werden soll:",
    "Ö&ffnen",
    "Abbrechen",
    "&Gesuchte Wörter:",
    "&Suchen",
    "Suche wird vorbereitet…",
    "Kein Thema enthält alle diese Wörter.",
    "Gefundene Themen: %1",
    "Geben Sie die gesuchten Wörter ein.",
    "Index wird geladen…",
};

// "%1" must stay in each translation that has it in English, though its place in the sentence may
// change, as it is where the caller's file, page, keyword or number goes.
constexpr TextTable kFrench = {
    "Aide",
    "Impossible d'ouvrir le fichier d'aide %1.",
    "Le fichier d'aide %1 est endommagé et ne peut pas être affiché.",
    "Page introuvable",
    "La page %1 ne figure pas dans le fichier d'aide.",
    "Sommaire",
    "&Précédent",
    "&Suivant",
    "&Accueil",
    "&Fichier",
    "&Imprimer…",
    "&Fermer",
    "&Édition",
    "&Copier",
    "&Rechercher…",
    "Rechercher le &suivant",
    "Rechercher le &précédent",
    "&Affichage",
    "Zoom &avant",
    "Zoom a&rrière",
    "&Taille réelle",
    "A&tteindre",
    "Rechercher :",
    "Introuvable",
    "Fermer la barre de recherche",
    "Index",
    "Rechercher",
    "&Mot-clé :",
    "Aucun mot-clé ne correspond.",
    "Ce fichier d’aide ne contient aucun mot-clé.",
    "Choisir une rubrique",
    "« %1 » mène à plusieurs rubriques. Choisissez celle à ouvrir :",
    "&Ouvrir",
    "Annuler",
    "&Mots à rechercher :",
    "&Rechercher",
    "Préparation de la recherche…",
    "Aucune rubrique ne contient tous ces mots.",
    "Rubriques trouvées : %1",
    "Saisissez les mots à rechercher.",
    "Chargement de l’index…",
};

// Similar strings are separate entries: "&Buscar…" stands where English has "&Find…", and
// "&Buscar" where it has "&Search". Merging them would shift the texts that follow.
constexpr TextTable kSpanish = {
    "Ayuda",
    "No se pudo abrir el archivo de ayuda %1.",
    "El archivo de ayuda %1 está dañado y no se puede mostrar.",
    "Página no encontrada",
    "La página %1 no está en el archivo de ayuda.",
    "Contenido",
    "&Atrás",
    "A&delante",
    "&Inicio",
    "&Archivo",
    "&Imprimir…",
    "&Cerrar",
    "&Edición",
    "&Copiar",
    "&Buscar…",
    "Buscar &siguiente",
    "Buscar &anterior",
    "&Ver",
    "&Acercar",
    "A&lejar",
    "&Tamaño real",
    "&Ir",
    "Buscar:",
    "No se encontró",
    "Cerrar la barra de búsqueda",
    "Índice",
    "Buscar",
    "&Palabra clave:",
    "Ninguna palabra clave coincide.",
    "Este archivo de ayuda no tiene palabras clave.",
    "Elegir un tema",
    "«%1» lleva a varios temas. Elija el que desea abrir:",
    "&Abrir",
    "Cancelar",
    "&Palabras que buscar:",
    "&Buscar",
    "Preparando la búsqueda…",
    "Ningún tema contiene todas estas palabras.",
    "Temas encontrados: %1",
    "Escriba las palabras que desea buscar.",
    "Cargando el índice…",
};

// Positions count from 0, so "Guida" is text 0 and "Sommario" text 5, just as "Help" and
// "Contents" are in the English table.
constexpr TextTable kItalian = {
    "Guida",
    "Impossibile aprire il file della Guida %1.",
    "Il file della Guida %1 è danneggiato e non può essere visualizzato.",
    "Pagina non trovata",
    "La pagina %1 non è presente nel file della Guida.",
    "Sommario",
    "&Indietro",
    "&Avanti",
    "&Pagina iniziale",
    "&File",
    "&Stampa…",
    "&Chiudi",
    "&Modifica",
    "&Copia",
    "&Trova…",
    "Trova &successivo",
    "Trova &precedente",
    "&Visualizza",
    "&Ingrandisci",
    "&Riduci",
    "&Dimensioni effettive",
    "V&ai",
    "Trova:",
    "Non trovato",
    "Chiudi la barra di ricerca",
    "Indice",
    "Cerca",
    "&Parola chiave:",
    "Nessuna parola chiave corrisponde.",
    "Questo file della guida non contiene parole chiave.",
    "Scegli un argomento",
    "«%1» porta a più argomenti. Scegli quello da aprire:",
    "&Apri",
    "Annulla",
    "&Parole da cercare:",
    "&Cerca",
    "Preparazione della ricerca…",
    "Nessun argomento contiene tutte queste parole.",
    "Argomenti trovati: %1",
    "Digita le parole da cercare.",
    "Caricamento dell’indice…",
};

// A new text has to go in at the same position in all six tables and in the enum; the compiler
// checks only that no table is too long.
constexpr TextTable kDutch = {
    "Help",
    "Het Help-bestand %1 kan niet worden geopend.",
    "Het Help-bestand %1 is beschadigd en kan niet worden weergegeven.",
    "Pagina niet gevonden",
    "De pagina %1 staat niet in het Help-bestand.",
    "Inhoud",
    "&Vorige",
    "V&olgende",
    "&Startpagina",
    "&Bestand",
    "Af&drukken…",
    "&Sluiten",
    "Be&werken",
    "&Kopiëren",
    "&Zoeken…",
    "&Volgende zoeken",
    "Vo&rige zoeken",
    "Beel&d",
    "&Inzoomen",
    "&Uitzoomen",
    "&Werkelijke grootte",
    "&Ga naar",
    "Zoeken:",
    "Niet gevonden",
    "Zoekbalk sluiten",
    "Index",
    "Zoeken",
    "&Trefwoord:",
    "Geen trefwoord komt overeen.",
    "Dit helpbestand heeft geen trefwoorden.",
    "Onderwerp kiezen",
    "‘%1’ leidt naar meerdere onderwerpen. Kies het onderwerp dat u wilt openen:",
    "&Openen",
    "Annuleren",
    "&Te zoeken woorden:",
    "&Zoeken",
    "Zoeken wordt voorbereid…",
    "Geen onderwerp bevat al deze woorden.",
    "Gevonden onderwerpen: %1",
    "Typ de woorden die u zoekt.",
    "Index wordt geladen…",
};

// The place in this list is the language number, the one LanguageCode() is asked with when a file
// name is matched. English must stay first, because numbers out of range fall back to 0.
constexpr const TextTable* kTables[kViewerLanguageCount] = {&kEnglish, &kGerman, &kFrench,
                                                           &kSpanish, &kItalian, &kDutch};

// Past the largest index: no language set yet.
std::atomic<int> g_language{-1};

}  // namespace

// Takes the two characters before ".chm" as a language code and returns the language's number, or
// -1 for none. "/help/AppDe.chm" becomes "appde.chm", whose code is "de", so the result is 1. No
// separator is asked for, so "Garden.chm" counts as English because of its last two letters.
int HelpFileLanguage(const QByteArray& path) {
  // Without a '/' lastIndexOf() gives -1, and the + 1 turns that into the start of the path.
  const QByteArray name = path.mid(path.lastIndexOf('/') + 1).toLower();
  // Six is the two letters of the code plus ".chm", so "de.chm" is just long enough; a shorter
  // name would make the position below negative.
  if (!name.endsWith(".chm") || name.size() < 6) return -1;
  const QByteArray code = name.mid(name.size() - 6, 2);
  for (std::uint16_t language = 0; language < kViewerLanguageCount; ++language)
    if (code == QByteArray(static_cast<const char*>(LanguageCode(language))).toLower()) return language;
  return -1;
}

// A code in the file name takes precedence over the library's current language. The result is only
// returned; it takes effect for the viewer's texts once it is passed to SetViewerLanguage().
std::uint16_t ViewerLanguageFor(const QByteArray& path) {
  const int language = HelpFileLanguage(path);
  return language >= 0 ? static_cast<std::uint16_t>(language) : GetCurrentLanguage();
}

std::uint16_t ViewerLanguage() {
  // Read once into a local, so that the test and the returned value agree even if another thread
  // sets the language in between.
  const int language = g_language.load();
  return language >= 0 ? static_cast<std::uint16_t>(language) : GetCurrentLanguage();
}

// A number out of range is stored as 0, English, rather than as unset. After the first call the
// viewer therefore no longer follows the library's language.
void SetViewerLanguage(std::uint16_t language) { g_language = language < kViewerLanguageCount ? language : 0; }

// Asks for the language anew on each call; strings fetched before a change keep their old language
// until they are fetched again.
QString ViewerText(ViewerTextId id) { return ViewerText(ViewerLanguage(), id); }

QString ViewerText(std::uint16_t language, ViewerTextId id) {
  const auto index = static_cast<std::size_t>(id);
  // Also catches Count itself, which is a valid enum value but has no text.
  if (index >= kTextCount) return QString();
  // The number may come straight from a caller or from GetCurrentLanguage(), so it is checked here
  // before it is used as an index.
  const TextTable& table = *kTables[language < kViewerLanguageCount ? language : 0];
  return QString::fromUtf8(table[index]);
}

QLocale ViewerLocale() {
  // Must keep the order of kTables, or dates and numbers would follow a different language than
  // the texts. The names give no country, so Qt picks its default one for the language.
  static constexpr const char* kLocales[kViewerLanguageCount] = {"en", "de", "fr", "es", "it", "nl"};
  const std::uint16_t language = ViewerLanguage();
  return QLocale(QLatin1String(kLocales[language < kViewerLanguageCount ? language : 0]));
}
