/*
 * Runs one drawing callback for a C caller: it makes the offscreen application, takes the format
 * from the file name, calls draw and turns a refusal or an exception on the way into a return of 1
 * with a message.
 */
#include "drawing_entry.h"

#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace orvane::chart {

namespace {

// With errorSize 8 the message keeps its first 7 bytes and a terminating zero; with 0 nothing is
// written and error may be null.
int Fail(const std::string& message, char* error, std::size_t errorSize) {
  if (errorSize > 0) std::snprintf(error, errorSize, "%s", message.c_str());
  return 1;
}

}  // namespace

int DrawIntoFile(const char* programName, const char* path, char* error, std::size_t errorSize,
                 const DrawToFile& draw) {
  try {
    // Fonts and painting need an application object; it ends with the
    // drawing, before Qt's own objects do.
    const std::unique_ptr<QGuiApplication> app = OffscreenApplication(programName);
    const QString file = QString::fromLocal8Bit(path);
    FileFormat format;
    if (!FormatOfPath(file, format)) return Fail(std::string(path) + ": not a .png, .svg or .pdf file name", error, errorSize);
    QString why;
    if (!draw(file, format, why)) return Fail(std::string(path) + ": " + why.toLocal8Bit().toStdString(), error, errorSize);
    return 0;
  } catch (const DrawingRefused& e) {
    return Fail(e.what(), error, errorSize);
  } catch (const std::exception& e) {
    return Fail(e.what(), error, errorSize);
  } catch (...) {
    return Fail("the picture could not be drawn", error, errorSize);
  }
}

}  // namespace orvane::chart
