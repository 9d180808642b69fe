// Which coorsat.db the program reads and writes. A table in the current
// directory or in $ORVANE_DATA is the user's own and is used where it is. The
// table of the installed data directory is never written: the first time it
// is needed it is copied to the user's data folder
// (QStandardPaths::AppDataLocation, ~/.local/share/Orvane), and that copy is
// read and written from then on.
#pragma once

#include <QString>
#include <vector>

#include "core/ephemeris/data_search.h"

namespace orvane::sites {

// The folder of the user's copy: QStandardPaths::AppDataLocation.
QString UserDataFolder();

// Where the site table is, over `path` (the data search path) with the
// user's copy in `userFolder`, in this order: the current directory and
// $ORVANE_DATA as they come in `path`, then the user's copy, then the
// installed table, which is first copied to `userFolder` (its folder made
// when needed). A table in the current directory is given by its bare name.
// Returns an empty text when there is none or the copy cannot be made;
// `error` then says why, in the words of SiteTable::error().
QString LocateSiteTable(const std::vector<SearchDirectory>& path, const QString& userFolder, QString* error);

// The same over DataSearchPath() and UserDataFolder().
QString LocateSiteTable(QString* error);

}  // namespace orvane::sites
