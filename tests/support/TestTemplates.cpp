/*
 * Passes the table of test dialogs and its entry count to the framework's registration.
 */
#include "support/TestTemplates.h"

#include "framework/DialogTemplates.h"

extern const DialogTemplateEntry kTestDialogTemplates[];
extern const int kTestDialogTemplatesCount;

void UseTestDialogTemplates() { RegisterDialogTemplates(kTestDialogTemplates, kTestDialogTemplatesCount); }
