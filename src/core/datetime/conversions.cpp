#include "core/datetime/conversions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace orvane {
namespace {

// Intermediate arithmetic of these routines is done in extended precision.
using Ext = long double;

// Truncation toward zero; through a 64-bit integer where the value fits,
// which is exact and much faster than the library call.
Ext Int(Ext x) {
  if (x > -9.0e18L && x < 9.0e18L) return static_cast<Ext>(static_cast<long long>(x));
  return std::trunc(x);
}
Ext Frac(Ext x) { return x - Int(x); }

constexpr Ext kPi = std::numbers::pi_v<Ext>;

// Two-character zero-filled field, cut to its width when longer.
std::string ZeroFilled2(long n) {
  std::string s = IntToText(n, 2);
  if (s.size() > 2) s.resize(2);
  if (s[0] == ' ') s[0] = '0';
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string_view Columns(std::string_view text, size_t first, size_t count) {
  if (first == 0 || first > text.size()) return {};
  return text.substr(first - 1, count);
}

long ReadIntegerField(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  field.remove_prefix(i);
  if (field.empty()) return 0;
  bool negative = false;
  if (field[0] == '+' || field[0] == '-') {
    negative = field[0] == '-';
    field.remove_prefix(1);
  }
  if (field.empty()) return 0;
  long value = 0;
  for (char c : field) {
    if (!IsDigit(c)) return 0;
    value = value * 10 + (c - '0');
    if (value > 1000000000L) return 0;
  }
  return negative ? -value : value;
}

double ReadRealField(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  field.remove_prefix(i);
  // [sign] digits [ '.' digits* ]
  size_t p = 0;
  if (p < field.size() && (field[p] == '+' || field[p] == '-')) ++p;
  size_t digits = 0;
  while (p < field.size() && IsDigit(field[p])) ++p, ++digits;
  if (digits == 0) return 0.0;
  if (p < field.size() && field[p] == '.') {
    ++p;
    while (p < field.size() && IsDigit(field[p])) ++p;
  }
  if (p != field.size()) return 0.0;
  std::string_view number = field;
  if (number[0] == '+') number.remove_prefix(1);
  double value = 0.0;
  auto res = std::from_chars(number.data(), number.data() + number.size(), value);
  if (res.ec != std::errc()) return 0.0;
  return value;
}

bool ParseDecimal(std::string_view token, double& value) {
  size_t p = 0;
  if (p < token.size() && (token[p] == '+' || token[p] == '-')) ++p;
  size_t digits = 0;
  while (p < token.size() && IsDigit(token[p])) ++p, ++digits;
  if (p < token.size() && token[p] == '.') {
    ++p;
    while (p < token.size() && IsDigit(token[p])) ++p, ++digits;
  }
  if (digits == 0) return false;
  if (p < token.size() && (token[p] == 'e' || token[p] == 'E')) {
    ++p;
    if (p < token.size() && (token[p] == '+' || token[p] == '-')) ++p;
    size_t expDigits = 0;
    while (p < token.size() && IsDigit(token[p])) ++p, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (p != token.size()) return false;
  if (token[0] == '+') token.remove_prefix(1);
  double v = 0.0;
  const auto res = std::from_chars(token.data(), token.data() + token.size(), v);
  if (res.ec != std::errc() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

std::string DateToText(const TDateRec& date) {
  std::string year = IntToText(date.Year, 4);
  if (year.size() > 4) year.resize(4);
  return ZeroFilled2(date.Day) + "/" + ZeroFilled2(date.Month) + "/" + year;
}

bool TextToDate(std::string_view text, TDateRec& date, uint8_t& error) {
  static constexpr int16_t MonthLengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const long day = ReadIntegerField(Columns(text, 1, 2));
  const long month = ReadIntegerField(Columns(text, 4, 2));
  error = DateOk;
  if (month < 1 || month > 12) {
    error = DateBadMonth;
    return false;
  }
  const long year = ReadIntegerField(Columns(text, 7, 4));
  const Ext y = static_cast<Ext>(year);
  const bool leap = Frac(y / 4) == 0 && !(Frac(y / 100) == 0 && Frac(Int(y / 100) / 4) != 0);
  const int16_t monthLength = month == 2 ? (leap ? 29 : 28) : MonthLengths[month];
  if (day > monthLength) {
    error = DateBadDay;
    return false;
  }
  date.Year = static_cast<int16_t>(year);
  date.Month = static_cast<int16_t>(month);
  date.Day = static_cast<int16_t>(day);
  return true;
}

bool TextToTime(std::string_view text, TTimeRec& time, uint8_t& error) {
  const long hour = ReadIntegerField(Columns(text, 1, 2));
  const long minute = ReadIntegerField(Columns(text, 4, 2));
  const double second = ReadRealField(Columns(text, 7, 5));
  error = TimeOk;
  if (hour > 23) {
    error = TimeBadHour;
  } else if (minute > 59) {
    error = TimeBadMinute;
  } else if (second > 59.99) {
    error = TimeBadSecond;
  } else {
    time.Hour = static_cast<int16_t>(hour);
    time.Minute = static_cast<int16_t>(minute);
    time.Second = second;
    return true;
  }
  return false;
}

std::string TimeToText(const TTimeRec& time) {
  std::string seconds = RealToText(time.Second, 5, 2);
  if (seconds.size() > 5) seconds.resize(5);
  if (seconds[0] == ' ') seconds[0] = '0';
  return ZeroFilled2(time.Hour) + ":" + ZeroFilled2(time.Minute) + ":" + seconds;
}

double RealMod(double a, double b) {
  return static_cast<double>(static_cast<Ext>(a) - static_cast<Ext>(b) * Int(static_cast<Ext>(a) / b));
}

double ArcTan2(double y, double x) {
  if (x == 0) return static_cast<double>(y > 0 ? kPi / 2 : -kPi / 2);
  const Ext r = std::atan(static_cast<Ext>(y) / x);
  if (x > 0) return static_cast<double>(r);
  return static_cast<double>(y > 0 ? r + kPi : r - kPi);
}

double DateToJulian(const TDateRec& date) {
  const Ext d = date.Day;
  Ext y = date.Year;
  Ext m = date.Month;
  if (date.Month <= 2) {
    y = y - 1;
    m = m + 12;
  }
  const Ext c = y < 0 ? Int(365.25L * y - 0.75L) : Int(365.25L * y);
  const Ext e = Int((m + 1) * 30.6001L);
  const Ext jd = e + c + d + 1720994.5L;
  // The Gregorian calendar starts on 15 October 1582. The test is made on the
  // integer yyyymmdd so that no rounding of Year + Month/100 + Day/10000 can
  // move that day to the Julian branch.
  const long stamp = date.Year * 10000L + date.Month * 100L + date.Day;
  if (stamp < 15821015L) return static_cast<double>(jd);
  const Ext a = Int(y / 100);
  return static_cast<double>(jd + 2 - a + Int(a / 4));
}

void JulianToDate(double jd, TDateRec& date) {
  // In double precision: over the Julian dates of the program (|jd| < 1e9)
  // every intermediate here is either exact or at least 1e-6 away from the
  // integer it is truncated to, so the results are those of extended
  // arithmetic, without its slow conversions.
  auto integer = [](double x) { return static_cast<double>(static_cast<long long>(x)); };
  if (!(std::fabs(jd) < 1e9)) {
    date = {0, 0, 0};
    return;
  }
  const double z = integer(jd + 0.5);
  double a = z;
  if (z >= 2299161) {
    const double alpha = integer((z - 1867216.25) / 36524.25);
    a = z + 1 + alpha - integer(alpha / 4);
  }
  const double b = a + 1524;
  const double c = integer((b - 122.1) / 365.25);
  const double d = integer(365.25 * c);
  const double e = integer((b - d) / 30.6001);
  date.Day = static_cast<int16_t>(static_cast<long>(b - d - integer(30.6001 * e)));
  date.Month = static_cast<int16_t>(static_cast<long>(e < 13.5 ? e - 1 : e - 13));
  date.Year = static_cast<int16_t>(static_cast<long>(date.Month >= 3 ? c - 4716 : c - 4715));
}

void SplitSexagesimal(double x, TSexaRec& split) {
  split.Sign = (x >= 0) ? '+' : '-';
  const Ext v = std::fabs(static_cast<Ext>(x));
  split.Whole = static_cast<int16_t>(static_cast<long>(v));
  const Ext m = Frac(v) * 60;
  split.Minutes = static_cast<int16_t>(static_cast<long>(m));
  split.Seconds = static_cast<double>(Frac(m) * 60);
}

namespace {

// Exact fixed-point digits of m * 2^e (m < 2^53) with `decimals` digits after
// the point, rounded to nearest (ties to even), as an integer count of
// 10^-decimals units. False when the value does not fit.
bool FixedUnits(uint64_t m, int e, int decimals, unsigned __int128& units) {
  unsigned __int128 scaled = m;
  for (int i = 0; i < decimals; ++i) scaled *= 10;  // m * 10^d < 2^53 * 10^18 < 2^113
  if (e >= 0) {
    if (e > 10) return false;
    units = scaled << e;
    return true;
  }
  const int shift = -e;
  if (shift >= 120) {
    units = 0;
    return true;
  }
  const unsigned __int128 whole = scaled >> shift;
  const unsigned __int128 rest = scaled - (whole << shift);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  units = whole + ((rest > half || (rest == half && (whole & 1))) ? 1 : 0);
  return true;
}

}  // namespace

std::string RealToText(double x, int16_t width, int16_t decimals) {
  std::string text;
  AppendRealText(text, x, width, decimals);
  return text;
}

void AppendRealText(std::string& text, double x, int16_t width, int16_t decimals) {
  // The table's numbers pass through a 6-byte real (40-bit significand) on
  // their way to the text: round to that precision, to nearest.
  double v = x;
  if (std::isfinite(v) && v != 0.0) {
    int exponent = 0;
    const double mantissa = std::frexp(v, &exponent);  // [0.5, 1)
    v = std::ldexp(std::nearbyint(std::ldexp(mantissa, 40)), exponent - 40);
  }
  const int d = decimals < 0 ? 0 : decimals;
  // Fast exact path for the widths of the table and dialogs.
  if (std::isfinite(v) && d <= 18) {
    int exponent = 0;
    const double mantissa = std::frexp(std::fabs(v), &exponent);
    const uint64_t m = static_cast<uint64_t>(std::ldexp(mantissa, 53));
    unsigned __int128 units;
    if (FixedUnits(m, exponent - 53, d, units)) {
      char digits[64];
      int n = 0;
      while (units > UINT64_MAX) {
        digits[n++] = static_cast<char>('0' + static_cast<int>(units % 10));
        units /= 10;
      }
      uint64_t small = static_cast<uint64_t>(units);
      do {
        digits[n++] = static_cast<char>('0' + small % 10);
        small /= 10;
      } while (small != 0 || n <= d);
      const int length = n + (d > 0 ? 1 : 0) + (std::signbit(v) ? 1 : 0);
      if (length < width) text.append(static_cast<size_t>(width - length), ' ');
      if (std::signbit(v)) text += '-';
      for (int i = n - 1; i >= 0; --i) {
        text += digits[i];
        if (i == d && d > 0) text += '.';
      }
      return;
    }
  }
  char buffer[400];
  const int n = std::snprintf(buffer, sizeof buffer, "%*.*f", static_cast<int>(width), d, v);
  if (n > 0) text.append(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
}

std::string IntToText(long n, int16_t width) {
  std::string text;
  AppendIntText(text, n, width);
  return text;
}

void AppendIntText(std::string& text, long n, int16_t width) {
  char digits[24];
  int count = 0;
  unsigned long u = n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
  do {
    digits[count++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  const int length = count + (n < 0 ? 1 : 0);
  if (length < width) text.append(static_cast<size_t>(width - length), ' ');
  if (n < 0) text += '-';
  while (count > 0) text += digits[--count];
}

}  // namespace orvane
