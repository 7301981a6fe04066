// Dialog templates: the layout of a dialog, made in Qt Designer and stored as
// resources/dialogs/NUMBER.ui, compiled at build time into a setup function (see
// cmake/CorvellaTemplates.cmake). Every control the code addresses carries its numeric ID as
// the dynamic property "controlId". The texts of a template in each language come from
// resources/dialogs/LANG.txt, keyed "NUMBER.CONTROL" (a control ID, an object name, or
// "caption" for the window title); English fills in for a missing language.
#pragma once

#include <cstdint>

class QDialog;
class QWidget;

struct DialogTemplateEntry {
  int number;
  void (*setup)(QDialog* dialog);
};

// The library's own templates (generated).
extern const DialogTemplateEntry kLibraryDialogTemplates[];
extern const int kLibraryDialogTemplatesCount;

inline constexpr char kControlIdProperty[] = "controlId";
// Set on a dialog window built from a template: the template's number.
inline constexpr char kTemplateIdProperty[] = "templateId";

// Adds a table of templates (of a test or tool) that is searched before the library's. The
// table must live as long as dialogs are built from it; registering it again does nothing.
void RegisterDialogTemplates(const DialogTemplateEntry* table, int count);

// The template of that number, or null.
const DialogTemplateEntry* FindDialogTemplate(int number);

// Builds template number into dialog, marks the window with its number and sets the texts of
// language. False (and dialog untouched) when there is no such template.
bool LoadDialogTemplate(QDialog* dialog, int number, std::uint16_t language);

// The control ID of a widget; 0 when it has none.
int GetDlgCtrlID(const QWidget* control);
// The first widget below root (in creation order) with that control ID; null when none.
QWidget* FindControl(const QWidget* root, int id);
