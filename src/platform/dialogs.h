// File dialogs, application error report at start-up.
#pragma once

#include <QString>

class QWidget;

namespace orvane::platform {

// The open dialog with a filter in the old platform's form ("Text Files
// (*.txt) | *.txt | ..."), the first pair selected. Returns the full path
// chosen, or an empty text when the user cancels.
QString RunOpenFileDialog(QWidget* parent, const QString& filter);

// The save dialog: same filter, `initialPath` proposed (at most 79
// characters of it), no default extension. A read-only file cannot be chosen:
// the dialog says so and asks again.
// With `confirmOverwrite` the dialog asks before a file that exists is chosen.
QString RunSaveFileDialog(QWidget* parent, const QString& filter, const QString& initialPath,
                          bool confirmOverwrite = false);

// The unhandled-error report of start-up: the message on standard error and in
// a box captioned "Application Error".
void ApplicationErrorReport(const QString& message);

}  // namespace orvane::platform
