/*
 * Shows a modal page with sample controls, labelled in the user's language. A language index
 * selects one row of a static table of UTF-8 strings, and indexes beyond the table fall back to
 * English. ControlsPageTexts turns that row into the QStrings the sample widget takes, while the
 * dialog itself uses the row for its title and its Close button. The language is read while the
 * page is being constructed, so an open page keeps its texts if the language changes later.
 */
#include "ControlsPage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "corvella/Language.h"

namespace {

// What the page says, in the demo's own words, by language index.
struct PageTexts {
  const char* title;
  // The ampersand in this text marks the letter that works as the keyboard shortcut, so each
  // translation needs to carry its own.
  const char* close;
  const char* bars;
  const char* empty;
  const char* half;
  const char* full;
  const char* value;
  const char* vertical;
  const char* busy;
  const char* buttons;
  const char* standard;
  const char* icon;
  const char* ownColors;
  const char* noFill;
  const char* disabled;
  const char* hoverNote;
  const char* fields;
  const char* dropTarget;
  const char* dropHint;
  const char* dragSource;
  const char* dragText;
  const char* password;
  const char* passwordNote;
};

// The row number is the language index: 0 English, 1 German, 2 French, 3 Spanish, 4 Italian, 5
// Dutch. Reordering the rows would give users another language without any error, and row 0 must
// stay the one that suits everybody as a fallback.
const PageTexts kTexts[] = {
    {"Custom controls", "&Close", "Progress bars", "Empty", "Half full", "Full", "With the value",
     "Vertical, text turned", "Busy", "Buttons", "Standard colours", "With an icon", "Own colours",
     "Not filled, over a skin", "Disabled", "Point at a button to see how it looks under the mouse pointer.",
     "Edit fields", "Takes dropped text", "Drop text here", "Text can be dragged out",
     "Select some words and drag them into the field above", "Password field",
     "Text can be dropped into a password field, but its content can never be dragged, copied or cut out of it."},
    {"Eigene Steuerelemente", "&Schließen", "Fortschrittsbalken", "Leer", "Halb voll", "Voll", "Mit dem Wert",
     "Senkrecht, Text gedreht", "In Arbeit", "Schaltflächen", "Standardfarben", "Mit Symbol", "Eigene Farben",
     "Ungefüllt, auf einem Hintergrundbild", "Deaktiviert",
     "Zeigen Sie auf eine Schaltfläche, um ihr Aussehen unter dem Mauszeiger zu sehen.", "Eingabefelder",
     "Nimmt abgelegten Text an", "Text hier ablegen", "Text kann herausgezogen werden",
     "Markieren Sie einige Wörter und ziehen Sie sie in das Feld darüber", "Passwortfeld",
     "In ein Passwortfeld kann Text abgelegt werden, sein Inhalt lässt sich aber nie herausziehen, kopieren oder "
     "ausschneiden."},
    {"Contrôles personnalisés", "&Fermer", "Barres de progression", "Vide", "À moitié pleine", "Pleine",
     "Avec la valeur", "Verticales, texte pivoté", "En cours", "Boutons", "Couleurs standard", "Avec une icône",
     "Couleurs propres", "Sans remplissage, sur une image de fond", "Désactivés",
     "Pointez sur un bouton pour voir son aspect sous le pointeur de la souris.", "Champs de saisie",
     "Accepte le texte déposé", "Déposez du texte ici", "On peut en faire glisser le texte",
     "Sélectionnez quelques mots et faites-les glisser dans le champ ci-dessus", "Champ de mot de passe",
     "Un champ de mot de passe accepte le texte déposé, mais son contenu ne peut jamais en être glissé, copié ni "
     "coupé."},
    {"Controles personalizados", "&Cerrar", "Barras de progreso", "Vacía", "Medio llena", "Llena", "Con el valor",
     "Verticales, texto girado", "En curso", "Botones", "Colores estándar", "Con un icono", "Colores propios",
     "Sin relleno, sobre una imagen de fondo", "Desactivados",
     "Señale un botón para ver su aspecto bajo el puntero del ratón.", "Campos de texto", "Acepta texto soltado",
     "Suelte texto aquí", "Se puede arrastrar el texto fuera",
     "Seleccione algunas palabras y arrástrelas al campo de arriba", "Campo de contraseña",
     "Un campo de contraseña acepta texto soltado, pero su contenido nunca se puede arrastrar, copiar ni cortar."},
    {"Controlli personalizzati", "&Chiudi", "Barre di avanzamento", "Vuota", "Piena a metà", "Piena",
     "Con il valore", "Verticali, testo ruotato", "In corso", "Pulsanti", "Colori standard", "Con un'icona",
     "Colori propri", "Senza riempimento, su un'immagine di sfondo", "Disattivati",
     "Puntare su un pulsante per vederne l'aspetto sotto il puntatore del mouse.", "Campi di testo",
     "Accetta il testo trascinato", "Rilasciare qui il testo", "Il testo può essere trascinato fuori",
     "Selezionare alcune parole e trascinarle nel campo sopra", "Campo password",
     "Un campo password accetta il testo trascinato, ma il suo contenuto non può mai essere trascinato fuori, "
     "copiato o tagliato."},
    {"Aangepaste besturingselementen", "&Sluiten", "Voortgangsbalken", "Leeg", "Halfvol", "Vol", "Met de waarde",
     "Verticaal, tekst gedraaid", "Bezig", "Knoppen", "Standaardkleuren", "Met een pictogram", "Eigen kleuren",
     "Zonder vulling, op een achtergrondafbeelding", "Uitgeschakeld",
     "Wijs een knop aan om te zien hoe deze eruitziet onder de muisaanwijzer.", "Invoervelden",
     "Neemt neergezette tekst aan", "Zet hier tekst neer", "Tekst kan eruit worden gesleept",
     "Selecteer enkele woorden en sleep ze naar het veld hierboven", "Wachtwoordveld",
     "In een wachtwoordveld kan tekst worden neergezet, maar de inhoud kan er nooit uit worden gesleept, "
     "gekopieerd of geknipt."},
};
// Taken from the table itself, so a row added at the end becomes selectable without changing a
// number elsewhere.
constexpr std::size_t kLanguageCount = sizeof kTexts / sizeof kTexts[0];

// Index 5 gives the Dutch row, while 6 and above give row 0. The index is unsigned, so the one
// comparison covers the whole range. The reference stays valid because the table is static.
const PageTexts& TextsFor(std::uint16_t language) {
  return kTexts[language < kLanguageCount ? language : 0];
}

// The table holds accented letters as UTF-8, so the source has to be stored and compiled as UTF-8
// for them to come out right. The QString holds its own converted copy.
QString Text(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// Copies the row member by member into the type the sample expects. The title and the Close text
// are left out because the page sets those itself. The designated initializers must follow the
// declaration order of ControlsSampleTexts, so a new text belongs at the matching place in this
// list.
ControlsSampleTexts ControlsPageTexts(std::uint16_t language) {
  const PageTexts& t = TextsFor(language);
  return {
      .bars = Text(t.bars),
      .empty = Text(t.empty),
      .half = Text(t.half),
      .full = Text(t.full),
      .value = Text(t.value),
      .vertical = Text(t.vertical),
      .busy = Text(t.busy),
      .buttons = Text(t.buttons),
      .standard = Text(t.standard),
      .icon = Text(t.icon),
      .ownColors = Text(t.ownColors),
      .noFill = Text(t.noFill),
      .disabled = Text(t.disabled),
      .hoverNote = Text(t.hoverNote),
      .fields = Text(t.fields),
      .dropTarget = Text(t.dropTarget),
      .dropHint = Text(t.dropHint),
      .dragSource = Text(t.dragSource),
      .dragText = Text(t.dragText),
      .password = Text(t.password),
      .passwordNote = Text(t.passwordNote),
  };
}

// The sample is created without a parent, because it only gets one when the layout of this dialog
// takes it in below. From then on Qt deletes it together with the page, as it does the layout and
// the button box.
ControlsPage::ControlsPage(HWND owner)
    : QDialog(owner), m_sample(new CControlsSample(ControlsPageTexts(GetCurrentLanguage()))) {
  const PageTexts& texts = TextsFor(GetCurrentLanguage());
  setWindowTitle(Text(texts.title));
  auto* layout = new QVBoxLayout(this);
  // The notes wrap, and a window sized by the platform would only be as tall as they are on one
  // line; at its fitted size every line shows.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(m_sample);
  auto* buttons = new QDialogButtonBox(this);
  // The reject role makes a click emit the box's rejected signal, which the connection below
  // passes on to reject. Close therefore ends the page the same way as Escape does.
  QPushButton* close = buttons->addButton(Text(texts.close), QDialogButtonBox::RejectRole);
  // Makes Enter close the page as long as no other button claims the key.
  close->setDefault(true);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Without this the keyboard focus could start on one of the sample controls, whose look would
  // then differ from its resting state.
  close->setFocus();
}

// Blocks in exec, which runs its own event loop until the page is closed, and then destroys the
// page with everything in it. The result is ignored, as closing is the only outcome. The owner
// becomes the dialog's parent, so the page is modal in front of it.
void OpenControlsPage(HWND owner) {
  ControlsPage page(owner);
  page.exec();
}
