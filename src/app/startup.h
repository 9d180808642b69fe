// The start-up sequence of the windowed program.
#pragma once

#include <QString>

namespace orvane {

// Creates the windows that live for the whole program, each once, in this
// order: FrameForm (the main window), Lecdate, CalForm, LecPer1, Base1,
// AboutBox.
void CreateForms();

// Everything between launch and the message loop: the run state with its
// four position files, the application's title, the help viewer and the
// windows. Returns 0, or 1 after a start-up error has been reported (box
// captioned "Application Error" and standard error) before any window shows.
// Needs the QApplication.
int StartUp();

// The data folder chosen in the program (File > Data Folder...), kept in the
// program's settings; empty when none was chosen (an empty folder given to
// RememberDataFolder forgets it).
QString RememberedDataFolder();
void RememberDataFolder(const QString& folder);
// Before the run state opens its files: the folder remembered becomes the
// data folder, unless ORVANE_DATA is set (which then decides, as it always
// has) or the folder is no longer a readable data folder (said on standard
// error; the data search path then decides).
void ApplyRememberedDataFolder();

// StartUp, then the message loop until the frame closes; the exit code.
int RunOrvane();

}  // namespace orvane
