#include "core/sites/site_table.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/datetime/numbers.h"
#include "core/errors.h"

namespace orvane {

struct SiteTableReader::Handle {
  sqlite3* db = nullptr;
  sqlite3_stmt* query = nullptr;
  ~Handle() {
    if (query) sqlite3_finalize(query);
    if (db) sqlite3_close(db);
  }
};

SiteTableReader::SiteTableReader() = default;
SiteTableReader::~SiteTableReader() = default;

namespace {
// A lock held by another connection: it may be gone at the next lookup.
bool Transient(int rc) { return rc == SQLITE_BUSY || rc == SQLITE_LOCKED; }
}  // namespace

SiteTableReader::Result SiteTableReader::Open(const std::string& path, std::string& why, int busyMilliseconds) {
  path_ = path;
  handle_.reset();
  struct stat info;
  const bool there = ::stat(path.c_str(), &info) == 0;
  const int error = errno;
  if (!there || !S_ISREG(info.st_mode)) {
    why = "the site table " + path + " cannot be read (" +
          (there ? std::string("not a regular file") : std::string(std::strerror(error))) + ")";
    return Unusable;
  }
  auto handle = std::make_unique<Handle>();
  int rc = sqlite3_open_v2(path.c_str(), &handle->db, SQLITE_OPEN_READONLY, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(handle->db, busyMilliseconds);
    rc = sqlite3_prepare_v2(handle->db, "SELECT Nom, Longitude, Rosinphi, Rocosphi FROM coorsat WHERE Code = ?1", -1,
                            &handle->query, nullptr);
  }
  if (rc == SQLITE_OK) {
    handle_ = std::move(handle);
    return Found;
  }
  if (Transient(rc)) {
    char waited[32];
    std::snprintf(waited, sizeof waited, "%g", busyMilliseconds / 1000.0);
    why = "the site table " + path + " is locked by another program (waited " + waited + " s)";
    return Locked;
  }
  why = "the site table " + path + " cannot be read (" + (handle->db ? sqlite3_errmsg(handle->db) : "out of memory") +
        ")";
  return Unusable;
}

SiteTableReader::Result SiteTableReader::Lookup(const std::string& code, NamedSite& site, std::string& why) {
  if (!handle_) {
    why = "the site table is not open";
    return Unusable;
  }
  sqlite3_stmt* q = handle_->query;
  sqlite3_reset(q);
  sqlite3_clear_bindings(q);
  sqlite3_bind_text(q, 1, code.c_str(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(q);
  if (rc != SQLITE_ROW) {
    const std::string message = sqlite3_errmsg(handle_->db);
    sqlite3_reset(q);
    if (rc == SQLITE_DONE) return Unknown;
    why = "site " + code + ": the site table " + path_ +
          (Transient(rc) ? std::string(" is locked by another program") : " cannot be read (" + message + ")");
    return Transient(rc) ? Locked : Unusable;
  }
  auto text = [&](int column) {
    const unsigned char* t = sqlite3_column_text(q, column);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
  };
  NamedSite found;
  found.name = text(0);
  std::string values[3] = {text(1), text(2), text(3)};
  // The read ends here: a statement left on its row would hold the table's
  // shared lock, and the windows could not save a site.
  sqlite3_reset(q);
  try {
    found.site.eastLongitude = TextToFloat(values[0]);
    found.site.rhoSinPhi = TextToFloat(values[1]);
    found.site.rhoCosPhi = TextToFloat(values[2]);
  } catch (const ConversionError& e) {
    why = "site " + code + ": the site table " + path_ + " holds no numbers for it (" + e.what() + ")";
    return Unusable;
  }
  const std::string problem = SiteProblem(found.site);
  if (!problem.empty()) {
    why = "site " + code + " of " + path_ + ": " + problem;
    return Unusable;
  }
  site = found;
  return Found;
}

}  // namespace orvane
