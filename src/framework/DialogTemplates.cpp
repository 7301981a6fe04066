/*
 * Builds dialogs from numbered templates and fills in their texts. LoadDialogTemplate finds the
 * entry, lets its setup function fill the dialog, records the number on it and then writes the
 * texts in the chosen language. Entries come from tables registered at run time and, after those,
 * from the library's own table. Registered tables are kept by pointer, not copied, so they must
 * stay alive as long as templates are looked up.
 */
#include "DialogTemplates.h"

#include <QDialog>
#include <QVariant>
#include <QWidget>
#include <cstring>
#include <vector>

#include "WindowText.h"
#include "product/ResourceTables.h"

namespace {

struct Table {
  const DialogTemplateEntry* entries;
  int count;
};

std::vector<Table>& ExtraTables() {
  static std::vector<Table> tables;
  return tables;
}

const DialogTemplateEntry* Search(const DialogTemplateEntry* entries, int count, int number) {
  // An entry without a setup function is passed over, so the search can go on to a later entry
  // with the same number.
  for (int i = 0; i < count; ++i)
    if (entries[i].number == number && entries[i].setup != nullptr) return &entries[i];
  return nullptr;
}

QWidget* FindTarget(QDialog* dialog, const char* key) {
  // A key takes one of three forms: "caption" means the dialog itself, a leading digit a control
  // ID, anything else an object name. An object name that starts with a digit could therefore not
  // be reached.
  if (std::strcmp(key, "caption") == 0) return dialog;
  if (*key >= '0' && *key <= '9') return FindControl(dialog, std::atoi(key));
  return dialog->findChild<QWidget*>(QString::fromLatin1(key));
}

// corvella-rc gives every language English's keys in English's order, so entry i means the
// same text in every table; a language table that does not match falls back to English.
void ApplyTexts(QDialog* dialog, int number, int language) {
  if (corvella_rc::kDialogTextTableCount == 0) return;
  const corvella_rc::DialogTextTable& english = corvella_rc::kDialogTextTables[0];
  const corvella_rc::DialogTextTable* chosen = &english;
  // Language 0 is already English, and a number beyond the tables stays with it. Equal counts keep
  // index i below valid in both tables.
  if (language > 0 && language < corvella_rc::kDialogTextTableCount &&
      corvella_rc::kDialogTextTables[language].count == english.count)
    chosen = &corvella_rc::kDialogTextTables[language];
  for (int i = 0; i < english.count; ++i) {
    if (english.entries[i].templateId != number) continue;
    if (QWidget* target = FindTarget(dialog, english.entries[i].key))
      SetWindowText(target, QString::fromUtf8(chosen->entries[i].text));
  }
}

}  // namespace

void RegisterDialogTemplates(const DialogTemplateEntry* table, int count) {
  if (table == nullptr || count <= 0) return;
  // A table is known by its address, so registering it again changes nothing, even with another
  // count.
  for (const Table& known : ExtraTables())
    if (known.entries == table) return;
  ExtraTables().push_back({table, count});
}

const DialogTemplateEntry* FindDialogTemplate(int number) {
  // Registered tables come first, so one can replace a library dialog by using its number; among
  // registered tables the earliest wins.
  for (const Table& table : ExtraTables())
    if (const DialogTemplateEntry* entry = Search(table.entries, table.count, number)) return entry;
  return Search(kLibraryDialogTemplates, kLibraryDialogTemplatesCount, number);
}

bool LoadDialogTemplate(QDialog* dialog, int number, std::uint16_t language) {
  const DialogTemplateEntry* entry = FindDialogTemplate(number);
  if (dialog == nullptr || entry == nullptr) return false;
  // This has to run before ApplyTexts, which looks for its targets among the dialog's controls.
  entry->setup(dialog);
  dialog->setProperty(kTemplateIdProperty, number);
  ApplyTexts(dialog, number, language);
  return true;
}

int GetDlgCtrlID(const QWidget* control) {
  if (control == nullptr) return 0;
  bool ok = false;
  const int id = control->property(kControlIdProperty).toInt(&ok);
  // A missing property or one that is no number gives 0, which FindControl refuses to search for.
  return ok ? id : 0;
}

QWidget* FindControl(const QWidget* root, int id) {
  if (root == nullptr || id == 0) return nullptr;
  // The search covers nested controls but not root itself; if an ID occurs twice, the first one
  // listed is returned.
  for (QWidget* child : root->findChildren<QWidget*>())
    if (GetDlgCtrlID(child) == id) return child;
  return nullptr;
}
