// The printer as a text output device: lines written one after another from
// the left edge of the printable area, one line height apart; a line too wide
// for the page goes on on the next output line, a tab advances to the next
// multiple of eight average character widths, a form feed starts a new page,
// and a new page begins when the next line would not fit. No header or page
// number is added.
//
// The printable area is the paper less what the printer cannot reach and at
// least PrintEdgeMillimetres on every side (a file printer reaches the very
// edge of the paper, which no sheet printed from the file keeps). The text is
// printed in a fixed-pitch face at the size of the screen's font, made
// smaller when needed so that a table line of TableColumns characters fits
// the printable width whole.
#pragma once

#include <QFont>
#include <QRectF>
#include <QStringList>

class QPrinter;
class QWidget;

namespace orvane::platform {

// The printer and settings that the print and printer-setup dialogs choose,
// shared by every window, as the old platform's one printer object.
QPrinter& ApplicationPrinter();

// The print dialog on the printer, its object named `objectName`: the
// printer, its properties and the copies; the page range is not offered. The
// printer keeps what is chosen. `documentName` names the job (and the file
// proposed for the PDF printer). True when the user confirmed.
bool RunPrintDialog(QPrinter& printer, QWidget* parent, const QString& documentName, const QString& objectName);

// The printer-setup dialog: the same dialog in a setup role, captioned
// "Print Setup" with an OK button. It chooses the printer among those
// installed and the PDF file printer, and through Properties the paper and
// the orientation; nothing is printed. True when the user confirmed.
bool RunPrinterSetupDialog(QPrinter& printer, QWidget* parent, const QString& documentName,
                           const QString& objectName);

inline constexpr int TableColumns = 84;
inline constexpr double PrintEdgeMillimetres = 5.0;

// The font a printer draws with for a font shown on the screen: the same
// size in points.
QFont PrinterFont(const QFont& screenFont);

// The printable area in the painter's coordinates on the printer (device
// pixels).
QRectF PrintableArea(const QPrinter& printer);

// The fixed-pitch font the text is printed in: the screen font's face when
// it is of fixed pitch (the system's fixed-pitch face otherwise), at the
// screen's size in points or smaller, so that `columns` characters fit in
// `width` device pixels of the printer.
QFont PrintingFont(const QFont& screenFont, QPrinter& printer, double width, int columns = TableColumns);

// Prints the lines as one job on the printer. Returns false when the print
// job could not be started.
bool PrintTextLines(QPrinter& printer, const QFont& screenFont, const QStringList& lines);

}  // namespace orvane::platform
