// The products' help files.
#pragma once

#include "corvella/CorvellaExport.h"

class CProductContext;
class CUIContext;

// Opens the topic helpKey of the product's help file in the product's language and returns
// without waiting; shows the error dialog when there is no help file. product must not be null.
CORVELLA_API void Corvella_Help(CUIContext* context, const char* helpKey, CProductContext* product);
