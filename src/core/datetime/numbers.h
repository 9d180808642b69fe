// Numbers and their texts: the fixed-width number texts of the ephemeris
// table and the dialogs, the readers of number fields and tokens, and the
// fixed columns of a text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

// Fixed-point text with `decimals` digits, right-aligned in `width` by blanks,
// wider when needed. The value is first rounded to a 40-bit significand.
std::string RealToText(double x, int16_t width, int16_t decimals);
// Decimal text right-aligned in `width` by blanks, wider when needed.
std::string IntToText(long n, int16_t width);

// The same texts appended to `text`.
void AppendRealText(std::string& text, double x, int16_t width, int16_t decimals);
void AppendIntText(std::string& text, long n, int16_t width);

// The same texts written at `out`, which has room for RealTextRoom
// characters (a real's; `width` at most that) or IntTextRoom (an
// integer's; `width` at most 20); each returns the end of what it wrote. A
// real's text is cut at RealTextRoom characters (that of a huge value with
// many decimals), as AppendRealText cuts it when the C library writes it.
inline constexpr size_t RealTextRoom = 399;
inline constexpr size_t IntTextRoom = 24;
char* WriteRealText(char* out, double x, int16_t width, int16_t decimals);
char* WriteIntText(char* out, long n, int16_t width);

// The text printf's "%.17g" gives of x (the CSV columns' format), written
// at `out`, which has room for G17TextRoom characters; returns the end of
// what it wrote. From 1e-5 to 1e17 (every ephemeris and observing
// quantity) exactly rounded in integers, a tenth of the C library's time
// and a fifth of std::to_chars's; elsewhere through std::to_chars.
inline constexpr size_t G17TextRoom = 40;  // the text is 24 at most; the rest is the writer's
char* WriteG17Text(char* out, double x);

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

// A number given as text (a site value of a window, a program's option), as
// the platform's number parsing reads it: blanks around it allowed, "." the
// decimal separator, the form ParseDecimal takes. Throws ConversionError
// "'%s' is not a valid floating point value" with the text as given.
double TextToFloat(const std::string& text);

// Substring by 1-based position, shorter or empty when the text is shorter.
std::string_view Columns(std::string_view text, size_t first, size_t count);

}  // namespace orvane
