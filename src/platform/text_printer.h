// The printer as a text output device: lines written one after another from
// the left edge of the printable area, one line height apart; a line too wide
// for the page goes on on the next output line, a tab advances to the next
// multiple of eight average character widths, a form feed starts a new page,
// and a new page begins when the next line would not fit. No margin, header or
// page number is added.
#pragma once

#include <QFont>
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

// The font a printer draws with for a font shown on the screen: the same
// size in points.
QFont PrinterFont(const QFont& screenFont);

// Prints the lines as one job on the printer. Returns false when the print
// job could not be started.
bool PrintTextLines(QPrinter& printer, const QFont& screenFont, const QStringList& lines);

}  // namespace orvane::platform
