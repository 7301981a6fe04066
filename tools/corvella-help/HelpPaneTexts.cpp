/*
 * Looks up a text of the help panes in a constant table, by text for the row and by language code
 * for the column. The rows are tied to the enum by order alone: swapping two of them still
 * compiles but shows the wrong text. Texts come back with their "%1" unfilled, which is left to
 * the caller.
 */
#include "HelpPaneTexts.h"

#include <array>

namespace {

// Sizes both the code list and each row of texts. A surplus column does not compile, but a missing
// one leaves a null pointer in its place.
constexpr int kLanguages = 6;
// The position of a code is its column in the table. "en" must stay first, since column 0 is the
// fallback.
constexpr const char* kCodes[kLanguages] = {"en", "de", "fr", "es", "it", "nl"};

// One row per text in the order of HelpPaneText, one column per language in the order of
// kCodes.
constexpr std::array<std::array<const char*, kLanguages>, 16> kTexts = {{
    {"Index", "Index", "Index", "Índice", "Indice", "Index"},
    {"Search", "Suchen", "Rechercher", "Buscar", "Cerca", "Zoeken"},
    {"&Keyword:", "&Stichwort:", "&Mot-clé :", "&Palabra clave:", "&Parola chiave:", "&Trefwoord:"},
    {"No keyword matches.", "Kein Stichwort passt.", "Aucun mot-clé ne correspond.",
     "Ninguna palabra clave coincide.", "Nessuna parola chiave corrisponde.", "Geen trefwoord komt overeen."},
    {"This help file has no keywords.", "Diese Hilfedatei hat keine Stichwörter.",
     "Ce fichier d’aide ne contient aucun mot-clé.", "Este archivo de ayuda no tiene palabras clave.",
     "Questo file della guida non contiene parole chiave.", "Dit helpbestand heeft geen trefwoorden."},
    {"Choose a Topic", "Thema auswählen", "Choisir une rubrique", "Elegir un tema", "Scegli un argomento",
     "Onderwerp kiezen"},
    {"“%1” leads to several topics. Choose the one to open:",
     "„%1“ führt zu mehreren Themen. Wählen Sie das Thema, das geöffnet werden soll:",
     "« %1 » mène à plusieurs rubriques. Choisissez celle à ouvrir :",
     "«%1» lleva a varios temas. Elija el que desea abrir:",
     "«%1» porta a più argomenti. Scegli quello da aprire:",
     "‘%1’ leidt naar meerdere onderwerpen. Kies het onderwerp dat u wilt openen:"},
    {"&Open", "Ö&ffnen", "&Ouvrir", "&Abrir", "&Apri", "&Openen"},
    {"Cancel", "Abbrechen", "Annuler", "Cancelar", "Annulla", "Annuleren"},
    {"&Words to find:", "&Gesuchte Wörter:", "&Mots à rechercher :", "&Palabras que buscar:",
     "&Parole da cercare:", "&Te zoeken woorden:"},
    {"&Search", "&Suchen", "&Rechercher", "&Buscar", "&Cerca", "&Zoeken"},
    {"Preparing the search…", "Suche wird vorbereitet…", "Préparation de la recherche…",
     "Preparando la búsqueda…", "Preparazione della ricerca…", "Zoeken wordt voorbereid…"},
    {"No topic contains all of these words.", "Kein Thema enthält alle diese Wörter.",
     "Aucune rubrique ne contient tous ces mots.", "Ningún tema contiene todas estas palabras.",
     "Nessun argomento contiene tutte queste parole.", "Geen onderwerp bevat al deze woorden."},
    {"Topics found: %1", "Gefundene Themen: %1", "Rubriques trouvées : %1", "Temas encontrados: %1",
     "Argomenti trovati: %1", "Gevonden onderwerpen: %1"},
    {"Type the words to find.", "Geben Sie die gesuchten Wörter ein.", "Saisissez les mots à rechercher.",
     "Escriba las palabras que desea buscar.", "Digita le parole da cercare.", "Typ de woorden die u zoekt."},
    {"Loading the index…", "Index wird geladen…", "Chargement de l’index…", "Cargando el índice…",
     "Caricamento dell’indice…", "Index wordt geladen…"},
}};

}  // namespace

QString HelpPaneString(HelpPaneText text, const QString& code) {
  // Stays 0, English, when no code matches. The whole code is compared, so "DE" finds German but
  // "de-DE" does not.
  int language = 0;
  for (int i = 0; i < kLanguages; ++i) {
    if (code.compare(QLatin1String(kCodes[i]), Qt::CaseInsensitive) == 0) language = i;
  }
  const auto row = static_cast<std::size_t>(text);
  // kNoKeywords is row 3 and "de" is column 1, which gives "Kein Stichwort passt."; a value past
  // the last row gives a null string. The table holds UTF-8, as in "Índice", hence fromUtf8.
  return row < kTexts.size() ? QString::fromUtf8(kTexts[row][static_cast<std::size_t>(language)]) : QString();
}
