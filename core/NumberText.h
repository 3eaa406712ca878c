// Number texts: the fixed and the scientific formats and the reading rule, independent of locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Rounded on the double's exact binary value to `decimals` places, an exact half away from zero;
// "." always; left-padded with blanks to `width`, never cut; no point when decimals is 0.
std::string FormatFixed(double value, int width, int decimals);

// "#.###E+0;": four significant digits, trailing zeros and a bare point dropped, "E", the
// exponent's sign and digits (3000000 -> "3E+6", 0 -> "0E+0", 99999.5 -> "1E+5").
std::string FormatExponent(double value);

// FormatExponent above 99999, else FormatFixed(value, width, 0).
std::string FormatLarge(double value, int width);

// The spectrum length: FormatFixed(value, 8, 2) below 10, else FormatLarge(value, 5)
// (5 -> "    5.00", 1000 -> " 1000", 200000 -> "2E+5").
std::string FormatSpectrumLength(double value);

// Six significant digits as printf's %.6g gives them: the short form of a number in messages
// and summaries.
std::string FormatShort(double value);

// Optional leading blanks, an optional sign, digits with an optional "." and fraction digits,
// an optional exponent, nothing after it. nullopt for no number or a value that does not fit.
std::optional<double> ReadNumber(std::string_view text);

// The same without fraction and exponent; also hexadecimal with "$", "x", "X", "0x" or "0X".
std::optional<long long> ReadWholeNumber(std::string_view text);
