// Command line of orvane-table.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/table/ephemeris_table.h"
#include "encoding.h"

namespace orvane::table {

struct Options {
  std::string dataDirectory;
  bool csv = false;
  bool help = false;
  bool version = false;
  Encoding encoding = Encoding::Program;  // --encoding
  int jobs = 1;  // threads computing the table (--jobs; default the number of cores)
  GoParameters go;  // the parameters a document window would hand to Go
};

// Thrown for a bad command line; the message is one line without a period.
struct UsageError {
  std::string message;
};

// Parses the arguments (without the program name) and checks dates, times and
// the step as the date dialogs check them, with their messages.
Options ParseOptions(const std::vector<std::string>& args);

const char* UsageText();
// "orvane-table (Orvane) VERSION" and the licence, for --version.
std::string VersionText();

}  // namespace orvane::table
