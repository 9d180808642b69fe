#include "platform/date_values.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>

namespace orvane::platform {

namespace {

const qint64 DayOne = QDate(1, 1, 1).toJulianDay();

// Skips blanks, then reads up to four digits.
bool ScanNumber(const QString& s, int& pos, int& number, int& digits) {
  while (pos < s.size() && s.at(pos) == QLatin1Char(' ')) ++pos;
  number = 0;
  digits = 0;
  while (pos < s.size() && s.at(pos).isDigit() && s.at(pos).unicode() < 128 && digits < 4) {
    number = number * 10 + (s.at(pos).unicode() - '0');
    ++digits;
    ++pos;
  }
  return digits > 0;
}

bool ScanChar(const QString& s, int& pos, QChar c) {
  while (pos < s.size() && s.at(pos) == QLatin1Char(' ')) ++pos;
  if (pos < s.size() && s.at(pos) == c) {
    ++pos;
    return true;
  }
  return false;
}

enum class DateOrder { DMY, MDY, YMD };

DateOrder OrderOf(const QString& format) {
  for (QChar c : format) {
    const QChar l = c.toLower();
    if (l == QLatin1Char('d')) return DateOrder::DMY;
    if (l == QLatin1Char('m')) return DateOrder::MDY;
    if (l == QLatin1Char('y')) return DateOrder::YMD;
  }
  return DateOrder::MDY;
}

}  // namespace

TDateTime DateToValue(const QDate& date) { return double(date.toJulianDay() - DayOne + 1); }

QDate ValueToDate(TDateTime value) {
  if (value <= 0) return QDate();
  return QDate::fromJulianDay(qint64(std::floor(value)) - 1 + DayOne);
}

TDateTime Now() {
  const QDateTime now = QDateTime::currentDateTime();
  return DateToValue(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

QString& ShortDateFormat() {
  static QString format = QStringLiteral("dd/mm/yyyy");
  return format;
}

bool ReadDate(const QString& text, TDateTime& value) {
  const QChar sep = QLatin1Char('/');
  int pos = 0;
  int n1, n2, n3 = 0, l1, l2, l3 = 0;
  if (!(ScanNumber(text, pos, n1, l1) && ScanChar(text, pos, sep) && ScanNumber(text, pos, n2, l2))) return false;
  const int currentYear = QDate::currentDate().year();
  int y, m, d;
  const DateOrder order = OrderOf(ShortDateFormat());
  if (ScanChar(text, pos, sep)) {
    if (!ScanNumber(text, pos, n3, l3)) return false;
    switch (order) {
      case DateOrder::DMY: d = n1; m = n2; y = n3; break;
      case DateOrder::MDY: m = n1; d = n2; y = n3; break;
      default: y = n1; m = n2; d = n3; l3 = l1; break;
    }
    if (l3 <= 2) y += currentYear / 100 * 100;
  } else {
    y = currentYear;
    if (order == DateOrder::DMY) { d = n1; m = n2; }
    else { m = n1; d = n2; }
  }
  while (pos < text.size() && text.at(pos) == QLatin1Char(' ')) ++pos;
  if (pos < text.size()) return false;
  if (y < 1 || y > 9999 || !QDate::isValid(y, m, d)) return false;
  value = DateToValue(QDate(y, m, d));
  return true;
}

QString FormatDate(const QString& format, TDateTime value) {
  const QDate date = ValueToDate(value);
  const QLocale locale;
  QString out;
  int i = 0;
  auto run = [&](QChar c) {
    int n = 0;
    while (i + n < format.size() && format.at(i + n).toLower() == c) ++n;
    return n;
  };
  while (i < format.size()) {
    const QChar c = format.at(i);
    const QChar l = c.toLower();
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      int j = i + 1;
      while (j < format.size() && format.at(j) != c) out += format.at(j++);
      i = j + 1;
    } else if (l == QLatin1Char('d') && date.isValid()) {
      const int n = run(l);
      if (n == 1) out += QString::number(date.day());
      else if (n == 2) out += QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
      else if (n == 3) out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
      else out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
      i += n;
    } else if (l == QLatin1Char('m') && date.isValid()) {
      const int n = run(l);
      if (n == 1) out += QString::number(date.month());
      else if (n == 2) out += QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
      else if (n == 3) out += locale.monthName(date.month(), QLocale::ShortFormat);
      else out += locale.monthName(date.month(), QLocale::LongFormat);
      i += n;
    } else if (l == QLatin1Char('y') && date.isValid()) {
      const int n = run(l);
      if (n <= 2) out += QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
      else out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
      i += n;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace orvane::platform
