// The start-up sequence of the windowed program.
#pragma once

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

// StartUp, then the message loop until the frame closes; the exit code.
int RunOrvane();

}  // namespace orvane
