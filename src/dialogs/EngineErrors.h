// The messages of the encryption engine's errors: which string of the library's string table
// explains an error the engine reports as a (category, code) pair.
#pragma once

// The string id for the pair; 0 when the library has no message for it.
int EngineErrorStringId(unsigned char category, unsigned int code);
