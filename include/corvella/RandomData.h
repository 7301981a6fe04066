// The process-wide random pool: its seed kept in a product's settings, and random data from
// the user's mouse movements.
#pragma once

#include "corvella/CorvellaExport.h"

class CConfig;
class CProductContext;
class CUIContext;
class CVariant;

// Mixes the seed stored in config into the pool.
CORVELLA_API void Corvella_InitRandom(CConfig* config);
// Stores a new seed from the pool in config.
CORVELLA_API void Corvella_DeInitRandom(CConfig* config);
// Collects the user's mouse movements and replaces data (whose size is the number of bytes
// wanted) by that many random bytes: 0 then, or 40 when the user cancelled (data is unchanged).
// With a product and its settings store, the pool's seed is loaded before and saved after.
CORVELLA_API unsigned int Corvella_GetRandomDataFromUser(CUIContext* context, CVariant& data,
                                                         CProductContext* product);
