// Message boxes in the forms of the old platform.
#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace orvane::platform {

// The application's title, the caption of its error reports.
inline const char* const ApplicationTitle = "Orvane";

// An error message box with a single OK button (the dialogs' field checks).
void ErrorBox(QWidget* parent, const QString& text);

// A yes/no confirmation; true for Yes.
bool ConfirmBox(QWidget* parent, const QString& text);

// The application's report of an error raised inside a command: the message
// followed by a period, captioned "Orvane"; the program goes on.
void CommandErrorReport(QWidget* parent, const QString& message);

// The message a window shows for an error raised inside a command: an
// orvane::Error's what() read in the encoding the error states (Latin-1, or
// UTF-8 for the validity stop), "Out of memory" when memory ran out, another
// exception's what() in the local 8-bit encoding. Without the period, which
// CommandErrorReport adds.
QString ErrorMessage(const std::exception_ptr& error);

// Runs `work` under the wait cursor. When it throws, the cursor is given
// back, the error is told by CommandErrorReport on `parent` and the answer
// is false.
bool RunReportingErrors(QWidget* parent, const std::function<void()>& work);

}  // namespace orvane::platform
