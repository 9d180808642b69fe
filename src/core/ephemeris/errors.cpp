/*
 * Builds the texts of the ephemeris errors: an I/O code becomes a message, and an instant outside
 * a file's validity gets a fixed French sentence, held in two encodings.
 */
#include "core/ephemeris/errors.h"

namespace orvane {

IoError::IoError(int code, std::string file) : Error(MessageFor(code)), code_(code), file_(std::move(file)) {}

std::string IoError::MessageFor(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 15: return "Invalid drive";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    // Codes without a wording keep their number: 103 gives "I/O error 103".
    default: return "I/O error " + std::to_string(code);
  }
}

// UTF-8 text for messages shown in windows.
ValidityError::ValidityError(std::string file, double instant)
    : Error("stop : Temps ext\xC3\xA9rieur \xC3\xA0 l'intervalle de validit\xC3\xA9"),
      file_(std::move(file)),
      instant_(instant) {}

// Same sentence in code page 437, one byte per accented letter.
const char* ValidityError::Cp437Text() {
  return "stop : Temps ext\x82rieur \x85 l'intervalle de validit\x82";
}

}  // namespace orvane
