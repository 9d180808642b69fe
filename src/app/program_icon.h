// The program's picture: Jupiter with the orbit of an outer satellite.
#pragma once

#include <QPixmap>

namespace orvane {

QPixmap ProgramPicture(int width, int height);

}  // namespace orvane
