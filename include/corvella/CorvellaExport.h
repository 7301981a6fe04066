// Export macro of libcorvella: everything marked CORVELLA_API is part of the library's
// interface; everything else is built with hidden visibility and stays internal.
#pragma once

#define CORVELLA_API __attribute__((visibility("default")))
