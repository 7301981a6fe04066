// Where a product keeps its settings and files: compositions of the product table and the
// user's folders. They look the given ID up unchanged (no "productid" file), create nothing and
// report no error.
#pragma once

#include "corvella/CStr.h"
#include "corvella/CorvellaExport.h"

// The product's settings key ("Software/Corvella/BastionSuite/6"), the base path of its
// CConfig; "Software\CORVELLA\Shared\" for a product not in the table (the settings store reads
// both spellings as the same key).
CORVELLA_API CStr Corvella_GetProductConfigPath(const char* productId);
// The product's folder name ("Corvella Bastion Suite 6/"); "Corvella/" for a product not in the
// table.
CORVELLA_API CStr Corvella_GetProductWorkingDir(const char* productId);
// The user's application-data folder followed by the working folder; the bare working folder
// when the user has no application-data folder. The folder is not created.
CORVELLA_API CStr Corvella_GetProductUserApplicationDataDir(const char* productId);
// The system's temporary folder followed by the working folder; the bare working folder when
// there is no temporary folder. The folder is not created.
CORVELLA_API CStr Corvella_GetProductTempDir(const char* productId);
