// The entry of orvane-table's site table module (site_module.cpp): a plain C
// interface, the module and the program each keeping its own C++ objects.
#pragma once

#include <cstddef>

enum OrvaneTableSiteResult {
  OrvaneTableSiteFound = 0,
  OrvaneTableSiteUnknown = 1,    // the table has no such code
  OrvaneTableSiteNotOpened = 2,  // the table cannot be opened: the text says why
  OrvaneTableSiteUnusable = 3,   // the code's row or the table cannot be read: the text says why
};

// What a lookup hands back: the site's values, and a text (the site's name
// when it is found, otherwise why not) given to `text` whole.
struct OrvaneTableSite {
  double eastLongitude, rhoSinPhi, rhoCosPhi;
  void* context;
  void (*text)(void* context, const char* bytes, std::size_t size);
};

// Looks `code` up in the site table at `path`.
extern "C" int orvane_table_look_up_site(const char* path, const char* code, OrvaneTableSite* site);
