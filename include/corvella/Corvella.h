// libcorvella: the one header a product includes to reach the whole library.
#pragma once

#include "corvella/CStr.h"
#include "corvella/CStrList.h"
#include "corvella/CorvellaExport.h"
#include "corvella/Formatting.h"
#include "corvella/Language.h"
#include "corvella/Resources.h"
#include "corvella/SecureMemory.h"
#include "corvella/Status.h"
