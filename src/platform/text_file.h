// Documents as the old platform kept them: single-byte text read and written
// byte for byte (bytes 0-255 map one to one onto the first 256 characters),
// CR LF after every line, lines of any length kept whole.
#pragma once

#include <QString>
#include <QStringList>

#include "core/ephemeris/errors.h"

namespace orvane::platform {

// A document file that cannot be read or written.
class FileError : public orvane::Error {
 public:
  using orvane::Error::Error;
};

// The lines of a file. A line ends at CR LF, LF or CR; a line end at the very
// end of the file ends the last line and starts no new one.
// Throws FileError "Cannot open file %s".
QStringList ReadTextLines(const QString& path);

// Writes every line followed by CR LF, the last one too. A character beyond
// the single-byte range is written as "?".
// Throws FileError "Cannot create file %s".
void WriteTextLines(const QString& path, const QStringList& lines);

// True when the file exists and its owner may not write it.
bool IsReadOnlyFile(const QString& path);

// The path with its extension replaced by ".BAK" (appended when it has none).
QString BackupName(const QString& path);

// The file name part of a path, without its directory.
QString FileNamePart(const QString& path);

// A filter written as "Text Files (*.txt) | *.txt | All Files (*.*) | *.*"
// as the name filters of a file dialog.
QStringList DialogNameFilters(const QString& filter);

}  // namespace orvane::platform
