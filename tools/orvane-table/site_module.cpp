// The site table's module of orvane-table (orvane-table-sites.so): the
// lookup of --site CODE in coorsat.db with SQLite, loaded only when a code
// is given, so that a table without one starts without loading SQLite.
#include <exception>
#include <string>

#include "core/sites/site_table.h"
#include "site_lookup.h"

extern "C" __attribute__((visibility("default"))) int orvane_table_look_up_site(const char* path, const char* code,
                                                                                 OrvaneTableSite* site) {
  using namespace orvane;
  auto put = [&](const std::string& text) { site->text(site->context, text.data(), text.size()); };
  try {
    std::string why;
    SiteTableReader table;
    if (table.Open(path, why) != SiteTableReader::Found) {
      put(why);
      return OrvaneTableSiteNotOpened;
    }
    NamedSite found;
    switch (table.Lookup(code, found, why)) {
      case SiteTableReader::Found:
        site->eastLongitude = found.site.eastLongitude;
        site->rhoSinPhi = found.site.rhoSinPhi;
        site->rhoCosPhi = found.site.rhoCosPhi;
        put(found.name);
        return OrvaneTableSiteFound;
      case SiteTableReader::Unknown:
        return OrvaneTableSiteUnknown;
      case SiteTableReader::Unusable:
      case SiteTableReader::Locked:
        break;
    }
    put(why);
  } catch (const std::exception& e) {
    put(e.what());
  } catch (...) {
    put("the site table could not be read");
  }
  return OrvaneTableSiteUnusable;
}
