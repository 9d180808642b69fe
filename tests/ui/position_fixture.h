// Small valid position files for the tests of the windowed program, written
// into a directory: one constant block for BARYCENT.XYZ and a slowly turning
// JUPITER.XYZ (blocks of length 0), and blocks of 20000 days covering the
// validity intervals for EMB.XYZ and the satellite files.
#pragma once

#include <QString>
#include <QStringList>

namespace orvane::test {

// Writes BARYCENT.XYZ, EMB.XYZ, JUPITER.XYZ and J6.XYZ ... J13.XYZ into dir,
// except the names in `omit`. Returns false when a file cannot be written.
bool WritePositionFiles(const QString& dir, const QStringList& omit = {});

}  // namespace orvane::test
