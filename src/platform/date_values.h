// Date values as the old platform kept them: a real count of days whose
// fraction is the time of day, 1 being 1 January of the year 1; 0 means no
// date. With its date reading under the short date format and its
// formatting of a date value with a format string.
#pragma once

#include <QDate>
#include <QString>

namespace orvane::platform {

using TDateTime = double;

TDateTime DateToValue(const QDate& date);
// The calendar date of a value (the fraction is dropped); invalid for 0.
QDate ValueToDate(TDateTime value);
// The current date and time.
TDateTime Now();

// The short date format every reading of a date from text follows: the
// order of its d, m and y gives the order of the numbers, "/" separates them.
QString& ShortDateFormat();

// Reads a date from text as the platform did: two or three numbers
// separated by "/" (blanks allowed around them), in the short date format's
// order; without the year, the current year; a year of one or two digits
// lies in the current century. False when the text is not a real date.
bool ReadDate(const QString& text, TDateTime& value);

// Formats a date value: d, dd, ddd, dddd, m, mm, mmm, mmmm, yy, yyyy, "/" for
// the date separator, text in quotes as it is; other characters as they are.
// Month and day names are the platform's (the default locale's).
QString FormatDate(const QString& format, TDateTime value);

}  // namespace orvane::platform
