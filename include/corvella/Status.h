// The library's status codes. Results are unsigned 32-bit numbers; 0 is success.
#pragma once

enum CorvellaStatus : unsigned int {
  RESULT_OK = 0,                    // the operation succeeded
  RESULT_SYSTEM_ERROR = 1,          // a system call failed
  RESULT_LIBRARY_NOT_LOADED = 20,   // a system library could not be loaded
  RESULT_MISSING_ARGUMENT = 30,     // a required argument is missing, or a stream error is pending
  RESULT_CANCELLED = 40,            // the user (or a callback) cancelled
  RESULT_NOT_FOUND = 50,            // not found: a product, a system function, a mail system
  RESULT_OUT_OF_RANGE = 51,         // an argument lies outside its range
  RESULT_WRONG_STREAM_MODE = 60,    // a stream was used in the wrong direction
  RESULT_OUT_OF_MEMORY = 101,       // a buffer could not be allocated
  RESULT_NOT_A_DEVICE = 110,        // a drive name names no drive (drive space)
  RESULT_NO_VERSION_INFO = 200,     // a file has no version information
  RESULT_CANNOT_OPEN_FILE = 204,    // a file to stream (file object, file stream) could not be opened
  RESULT_CANNOT_WRITE_FILE = 205,   // a text file could not be opened for writing
  RESULT_FOLDER_MISSING = 220,      // the start folder of a walk does not exist
  RESULT_FOLDER_UNLISTABLE = 221,   // the start folder of a walk cannot be listed
  RESULT_PATH_REFUSED = 221,        // a path from a stream would leave its base folder (same number)
  RESULT_CANNOT_CREATE_FOLDER = 234 // a parent folder could not be created
};
