// The faces the forms name, as the old platform had them. Where a face is
// not installed a face of the same proportions stands in for it, so that
// the forms' fixed places hold their texts as they did: "MS Sans Serif" by
// Microsoft Sans Serif, or else by a face with Arial's widths (Liberation
// Sans, Arimo, Arial). Faces that stand in for nothing are left to the
// system's matching.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace orvane::platform {

// The faces that stand in for a face of the forms, in order of preference.
QStringList StandInFaces(const QString& family);

// Registers the stand-in faces once; later calls do nothing.
void InstallFontSubstitutes();

// A face of the forms at a character height in pixels (the stand-ins
// registered first).
QFont FormFont(const QString& family, int pixels, bool bold = false);

}  // namespace orvane::platform
