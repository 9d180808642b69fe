// Where the site table is: the search without reading the table, so that
// a program finds it without loading SQLite.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/errors.h"
#include "core/sites/site_table.h"

namespace fs = std::filesystem;

namespace orvane {

std::string UserDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data) return (fs::path(data) / "Orvane").lexically_normal().string();
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  return (fs::path(home) / ".local/share/Orvane").lexically_normal().string();
}

std::vector<SiteTablePlace> SiteTableSearchPath(const std::vector<SearchDirectory>& path,
                                                const std::string& userFolder) {
  std::vector<SiteTablePlace> places;
  bool copyListed = userFolder.empty();
  for (const SearchDirectory& d : path) {
    if (d.kind == SearchDirectory::Installed && !copyListed) {
      places.push_back({userFolder, SiteTablePlace::UserCopy});
      copyListed = true;
    }
    places.push_back({d.path, d.kind == SearchDirectory::Current       ? SiteTablePlace::Current
                              : d.kind == SearchDirectory::Environment ? SiteTablePlace::Environment
                                                                       : SiteTablePlace::Installed});
  }
  if (!copyListed) places.push_back({userFolder, SiteTablePlace::UserCopy});
  return places;
}

std::vector<SiteTablePlace> SiteTableSearchPath() { return SiteTableSearchPath(DataSearchPath(), UserDataFolder()); }

std::string FindSiteTable(const std::string& dataDirectory) {
  if (!dataDirectory.empty()) return (fs::path(dataDirectory) / SiteTableFileName).string();
  std::vector<std::string> searched;
  for (const SiteTablePlace& place : SiteTableSearchPath()) {
    const fs::path file = fs::path(place.directory) / SiteTableFileName;
    std::error_code error;
    if (fs::exists(file, error)) return file.string();
    searched.push_back(place.directory);
  }
  throw IoError(IoFileNotFound, SiteTableFileName, searched);
}

}  // namespace orvane
