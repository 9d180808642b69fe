#include "core/datetime/numbers.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/errors.h"

namespace orvane {
namespace {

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

namespace {

// 10^0 to 10^18.
constexpr uint64_t kPowersOfTen[19] = {1ULL,
                                       10ULL,
                                       100ULL,
                                       1000ULL,
                                       10000ULL,
                                       100000ULL,
                                       1000000ULL,
                                       10000000ULL,
                                       100000000ULL,
                                       1000000000ULL,
                                       10000000000ULL,
                                       100000000000ULL,
                                       1000000000000ULL,
                                       10000000000000ULL,
                                       100000000000000ULL,
                                       1000000000000000ULL,
                                       10000000000000000ULL,
                                       100000000000000000ULL,
                                       1000000000000000000ULL};

// Exact fixed-point digits of m * 2^e (m < 2^53) with `decimals` digits after
// the point (at most 18), rounded to nearest (ties to even), as an integer
// count of 10^-decimals units. False when the value does not fit.
bool FixedUnits(uint64_t m, int e, int decimals, unsigned __int128& units) {
  const unsigned __int128 scaled = static_cast<unsigned __int128>(m) * kPowersOfTen[decimals];  // < 2^113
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

double TextToFloat(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  double value = 0.0;
  if (!ParseDecimal(std::string_view(text).substr(b, e - b), value))
    throw ConversionError("'" + text + "' is not a valid floating point value");
  return value;
}

namespace {

// x rounded to a 40-bit significand, to nearest (ties to even), as the
// 6-byte real the table's numbers pass through: on the bits of a normal
// double, the 13 lowest bits of its significand dropped, a carry going on
// into the exponent (to infinity past the largest double). A subnormal
// goes through frexp and ldexp; zeros, infinities and NaN stay as they are.
double RoundTo40Bits(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const uint64_t exponent = (bits >> 52) & 0x7FF;
  if (exponent == 0x7FF) return x;
  if (exponent == 0) {
    if (x == 0.0) return x;
    int e = 0;
    const double mantissa = std::frexp(x, &e);  // [0.5, 1)
    return std::ldexp(std::nearbyint(std::ldexp(mantissa, 40)), e - 40);
  }
  constexpr uint64_t kDropped = (uint64_t{1} << 13) - 1, kHalf = uint64_t{1} << 12, kUnit = uint64_t{1} << 13;
  const uint64_t rest = bits & kDropped;
  bits &= ~kDropped;
  if (rest > kHalf || (rest == kHalf && (bits & kUnit) != 0)) bits += kUnit;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

}  // namespace

std::string RealToText(double x, int16_t width, int16_t decimals) {
  std::string text;
  AppendRealText(text, x, width, decimals);
  return text;
}

namespace {

// "00" to "99".
constexpr char kTwoDigits[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The fixed-point digits of v (already rounded to 40 bits) with d decimals,
// lowest first, at `digits` (room for 64), at least d + 1 of them; their
// count, or -1 when v takes the C library's path (not finite, more than 18
// decimals, or too large for the exact path).
int FixedDigits(double v, int d, char* digits) {
  if (!std::isfinite(v) || d > 18) return -1;
  // v = m 2^e.
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t m;
  int e;
  if (biased != 0) {
    m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    e = biased - 1075;
  } else {
    int exponent = 0;
    const double mantissa = std::frexp(std::fabs(v), &exponent);
    m = static_cast<uint64_t>(std::ldexp(mantissa, 53));
    e = exponent - 53;
  }
  unsigned __int128 units;
  if (!FixedUnits(m, e, d, units)) return -1;
  int n = 0;
  while (units > UINT64_MAX) {
    digits[n++] = static_cast<char>('0' + static_cast<int>(units % 10));
    units /= 10;
  }
  uint64_t small = static_cast<uint64_t>(units);
  while (small >= 100) {
    const uint64_t pair = small % 100;
    small /= 100;
    digits[n++] = kTwoDigits[2 * pair + 1];
    digits[n++] = kTwoDigits[2 * pair];
  }
  digits[n++] = kTwoDigits[2 * small + 1];
  if (small >= 10) digits[n++] = kTwoDigits[2 * small];
  while (n <= d) digits[n++] = '0';
  return n;
}

// The text of FixedDigits' n digits with d decimals, its sign before it, at
// `out`; the end of what it wrote.
char* PutFixed(char* out, const char* digits, int n, int d, bool negative) {
  if (negative) *out++ = '-';
  for (int i = n - 1; i >= d; --i) *out++ = digits[i];
  if (d > 0) {
    *out++ = '.';
    for (int i = d - 1; i >= 0; --i) *out++ = digits[i];
  }
  return out;
}

// The C library's text of v, "%*.*f", cut at RealTextRoom characters.
size_t LibraryText(double v, int width, int d, char* out) {
  char buffer[RealTextRoom + 1];
  const int n = std::snprintf(buffer, sizeof buffer, "%*.*f", width, d, v);
  if (n <= 0) return 0;
  const size_t count = static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : RealTextRoom;
  std::memcpy(out, buffer, count);
  return count;
}

}  // namespace

char* WriteRealText(char* out, double x, int16_t width, int16_t decimals) {
  // The table's numbers pass through a 6-byte real (40-bit significand) on
  // their way to the text: round to that precision, to nearest.
  const double v = RoundTo40Bits(x);
  const int d = decimals < 0 ? 0 : decimals;
  char digits[64];
  const int n = FixedDigits(v, d, digits);
  if (n < 0) return out + LibraryText(v, width, d, out);
  const bool negative = std::signbit(v);
  for (int i = n + (d > 0) + negative; i < width; ++i) *out++ = ' ';
  return PutFixed(out, digits, n, d, negative);
}

void AppendRealText(std::string& text, double x, int16_t width, int16_t decimals) {
  const double v = RoundTo40Bits(x);
  const int d = decimals < 0 ? 0 : decimals;
  char digits[64];
  const int n = FixedDigits(v, d, digits);
  char body[RealTextRoom];
  if (n < 0) {
    text.append(body, LibraryText(v, width, d, body));
    return;
  }
  const bool negative = std::signbit(v);
  const int length = n + (d > 0) + negative;
  if (length < width) text.append(static_cast<size_t>(width - length), ' ');
  text.append(body, static_cast<size_t>(PutFixed(body, digits, n, d, negative) - body));
}

std::string IntToText(long n, int16_t width) {
  std::string text;
  AppendIntText(text, n, width);
  return text;
}

char* WriteIntText(char* out, long n, int16_t width) {
  // The usual field: 0 to 99 in two columns.
  if (n >= 0 && n < 100 && width == 2) {
    out[0] = n < 10 ? ' ' : kTwoDigits[2 * n];
    out[1] = kTwoDigits[2 * n + 1];
    return out + 2;
  }
  char digits[24];
  int count = 0;
  unsigned long u = n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
  do {
    digits[count++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  const int length = count + (n < 0 ? 1 : 0);
  for (int i = length; i < width; ++i) *out++ = ' ';
  if (n < 0) *out++ = '-';
  while (count > 0) *out++ = digits[--count];
  return out;
}

void AppendIntText(std::string& text, long n, int16_t width) {
  char digits[IntTextRoom];
  const char* end = WriteIntText(digits, n, 0);
  const long length = end - digits;
  if (length < width) text.append(static_cast<size_t>(width - length), ' ');
  text.append(digits, static_cast<size_t>(length));
}

}  // namespace orvane

namespace orvane {
namespace {

// The decimal digits of n (n < 10^17) as 17 characters, leading zeros kept.
void SeventeenDigits(uint64_t n, char digits[17]) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  // Two independent halves: the first nine digits and the last eight.
  uint64_t high = n / 100000000, low = n % 100000000;
  for (int i = 15; i >= 9; i -= 2) {
    const unsigned pair = static_cast<unsigned>(low % 100);
    low /= 100;
    std::memcpy(digits + i, kPairs + 2 * pair, 2);
  }
  for (int i = 7; i >= 1; i -= 2) {
    const unsigned pair = static_cast<unsigned>(high % 100);
    high /= 100;
    std::memcpy(digits + i, kPairs + 2 * pair, 2);
  }
  digits[0] = static_cast<char>('0' + high);
}

// 10^0 to 10^22 (10^22 m < 2^127 for m < 2^53).
struct PowersOfTen {
  unsigned __int128 value[23];
  constexpr PowersOfTen() : value() {
    value[0] = 1;
    for (int i = 1; i < 23; ++i) value[i] = value[i - 1] * 10;
  }
};
constexpr PowersOfTen kWidePowersOfTen;

constexpr uint64_t kTenToSixteen = 10000000000000000ULL;
constexpr uint64_t kTenToSeventeen = 100000000000000000ULL;

}  // namespace

char* WriteG17Text(char* out, double x) {
  const double a = std::fabs(x);
  if (!(a >= 1e-5 && a < 1e17)) {
    // Zero, NaN, the infinities and the far ranges.
    if (x == 0.0) {
      if (std::signbit(x)) *out++ = '-';
      *out++ = '0';
      return out;
    }
    return std::to_chars(out, out + G17TextRoom, x, std::chars_format::general, 17).ptr;
  }
  // a = m 2^e exactly, m an integer of 53 bits (a is normal here).
  const uint64_t bits = std::bit_cast<uint64_t>(a);
  const int binaryExponent = static_cast<int>(bits >> 52) - 1022;  // a in [2^(b-1), 2^b)
  const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int e = binaryExponent - 53;  // from -69 to +4 over the range
  // The 17 significant digits: N = a 10^(16 - X) rounded to the nearest,
  // ties to even (as printf rounds in the default rounding mode), X the
  // decimal exponent, estimated from the binary one as floor((b - 1)
  // log10 2) (at most one too low: 10^(16 - X) at most 10^22) and corrected.
  int X = ((binaryExponent - 1) * 78913) >> 18;
  uint64_t N = 0;
  for (;;) {
    const unsigned __int128 p = m * kWidePowersOfTen.value[16 - X];
    unsigned __int128 whole, rest = 0, half = 0;
    if (e >= 0) {
      whole = p << e;
    } else {
      const int s = -e;
      whole = p >> s;
      rest = p & ((static_cast<unsigned __int128>(1) << s) - 1);
      half = static_cast<unsigned __int128>(1) << (s - 1);
    }
    if (whole >= kTenToSeventeen) {
      ++X;
      continue;
    }
    if (whole < kTenToSixteen) {
      --X;
      continue;
    }
    N = static_cast<uint64_t>(whole);
    // No double of the range is within half a unit of the seventeenth
    // digit below a power of ten (they are 1.1e-16 apart relatively, the
    // unit 1e-16): N stays below 10^17.
    if (rest > half || (rest == half && half != 0 && (N & 1) != 0)) ++N;
    break;
  }
  // The digits, then room for the fixed-size copies below to read past
  // them (G17TextRoom leaves room for them to write past the text).
  char d[40] = {};
  SeventeenDigits(N, d);
  int last = 16;  // the last digit kept: trailing zeros go
  while (last > 0 && d[last] == '0') --last;
  if (x < 0) *out++ = '-';
  if (X < -4 || X >= 17) {
    *out++ = d[0];
    if (last > 0) {
      *out++ = '.';
      for (int i = 1; i <= last; ++i) *out++ = d[i];
    }
    *out++ = 'e';
    *out++ = X < 0 ? '-' : '+';
    const int ex = X < 0 ? -X : X;
    *out++ = static_cast<char>('0' + ex / 10);
    *out++ = static_cast<char>('0' + ex % 10);
    return out;
  }
  if (X < 0) {
    // "0.", the -X - 1 zeros (at most three), the digits.
    std::memcpy(out, "0.0000", 6);
    out += 1 - X;
    std::memcpy(out, d, 17);
    return out + last + 1;
  }
  // The X + 1 digits before the point, then the point and the rest.
  std::memcpy(out, d, 17);
  if (last <= X) return out + X + 1;
  out[X + 1] = '.';
  std::memcpy(out + X + 2, d + X + 1, 16);
  return out + last + 2;
}

}  // namespace orvane
