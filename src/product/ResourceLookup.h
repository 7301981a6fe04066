// Lookup in resource tables: the entry of the wanted language, else the English one.
#pragma once

#include "ResourceTables.h"

// Text of string id in language (index into tables), falling back to tables[0] (English);
// null when neither has it.
const char* LookupString(const corvella_rc::StringTable* tables, int tableCount, int language, int id);

// Image of kind and id for language: the language's own, else the one every language
// shares, else English's; null when there is none.
const corvella_rc::ImageEntry* LookupImage(const corvella_rc::ImageEntry* images, int imageCount,
                                           corvella_rc::ImageKind kind, int id, int language);
