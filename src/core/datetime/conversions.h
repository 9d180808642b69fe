// Conversions between date and time texts, calendar records and Julian dates,
// and the number-to-text routines of the ephemeris table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

// A calendar date. No time part: the time of day lives in a TTimeRec.
struct TDateRec {
  int16_t Year = 0;
  int16_t Month = 0;
  int16_t Day = 0;
  friend bool operator==(const TDateRec&, const TDateRec&) = default;
};

// A time of day.
struct TTimeRec {
  int16_t Hour = 0;
  int16_t Minute = 0;
  double Second = 0.0;
  friend bool operator==(const TTimeRec&, const TTimeRec&) = default;
};

// A real number split into sexagesimal parts for printing.
struct TSexaRec {
  char Sign = '+';
  int16_t Whole = 0;
  int16_t Minutes = 0;
  double Seconds = 0.0;
};

// Error codes of TextToDate.
enum : uint8_t { DateOk = 0, DateBadMonth = 1, DateBadDay = 2 };
// Error codes of TextToTime.
enum : uint8_t { TimeOk = 0, TimeBadHour = 1, TimeBadMinute = 2, TimeBadSecond = 3 };

// "dd/mm/yyyy": day and month zero-filled to 2 characters, year blank-padded to 4.
std::string DateToText(const TDateRec& date);
// Reads "dd/mm/yyyy" by position. Writes `date` only when the result is true.
bool TextToDate(std::string_view text, TDateRec& date, uint8_t& error);
// Reads "hh:mm:ss.ss" by position. Writes `time` only when the result is true.
bool TextToTime(std::string_view text, TTimeRec& time, uint8_t& error);
// "hh:mm:ss.ss", each part zero-filled; the seconds are rounded by themselves.
std::string TimeToText(const TTimeRec& time);

// a - b * Int(a / b): the remainder keeps the sign of a.
double RealMod(double a, double b);
// Quadrant-correct arctangent of y / x in radians, in [-pi, pi).
double ArcTan2(double y, double x);

// Julian date of 0 h on the date (Julian calendar before 15 October 1582).
double DateToJulian(const TDateRec& date);
// Calendar date of a Julian date; the fraction of the day is dropped.
void JulianToDate(double jd, TDateRec& date);

void SplitSexagesimal(double x, TSexaRec& split);

// Fixed-point text with `decimals` digits, right-aligned in `width` by blanks,
// wider when needed. The value is first rounded to a 40-bit significand.
std::string RealToText(double x, int16_t width, int16_t decimals);
// Decimal text right-aligned in `width` by blanks, wider when needed.
std::string IntToText(long n, int16_t width);

// The same texts appended to `text`.
void AppendRealText(std::string& text, double x, int16_t width, int16_t decimals);
void AppendIntText(std::string& text, long n, int16_t width);

// Reads a number field as the date and time parsers do: leading blanks
// skipped, then an optionally signed decimal integer filling the rest of the
// field; anything else reads as 0.
long ReadIntegerField(std::string_view field);
// The same for a real with an optional fraction.
double ReadRealField(std::string_view field);

// A whole token as a decimal real: [sign] digits [. digits] [(e|E) [sign]
// digits], at least one digit in the mantissa; false for anything else and
// for values out of the double range.
bool ParseDecimal(std::string_view token, double& value);

// Substring by 1-based position, shorter or empty when the text is shorter.
std::string_view Columns(std::string_view text, size_t first, size_t count);

}  // namespace orvane
