// What the offscreen picture programs of the windows share: their two
// arguments, the frame as they draw it and its picture saved.
#pragma once

#include <QString>

namespace orvane {
class TEditForm;
}

namespace orvane::test {

// True when the program has its two arguments (the data directory and the
// output); else false, after "usage: USAGE" on standard error. Then, before
// the application is made: the offscreen platform, no display needed.
bool PictureArguments(int argc, const char* usage);

// After the application is made: the Fusion style, the run state over the
// position files of `dataDirectory`, the frame 1280 x 960 shown, and a
// document window in it on J6, 1270 x 300 at its top left. Returns that
// window.
TEditForm* OpenPictureFrame(const char* dataDirectory);

// Writes the frame's picture to `path` once pending events have run; false
// after a message naming `program` when it cannot be written.
bool SaveFramePicture(const QString& path, const char* program);

}  // namespace orvane::test
