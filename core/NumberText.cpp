#include "core/NumberText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace {

// Room for the longest fixed text we produce: 309 integer digits, a point and kMaxDecimals.
constexpr int kMaxDecimals = 400;
constexpr int kBufferSize = 320 + kMaxDecimals + 8;

// |value| = m * 2^e with m odd; m = 0 for a zero value, which is never a tie.
struct OddBinary {
    std::uint64_t m;
    int e;
};

OddBinary oddBinary(double value)
{
    int binaryExponent = 0;
    const double fraction = std::frexp(std::fabs(value), &binaryExponent);
    OddBinary b { static_cast<std::uint64_t>(std::ldexp(fraction, 53)), binaryExponent - 53 };
    if (b.m == 0)
        return b;
    const int zeros = std::countr_zero(b.m);
    b.m >>= zeros;
    b.e += zeros;
    return b;
}

// True when |value| lies exactly halfway between two multiples of 10^scale. std::to_chars
// rounds such ties to even; the program's texts round them away from zero.
// |value| / 10^q = m * 2^(e-q) / 5^q is an odd multiple of 1/2 exactly when e = q - 1 and,
// for q > 0, 5^q divides m.
bool isExactTie(double value, int scale)
{
    const OddBinary b = oddBinary(value);
    if (b.m == 0 || b.e != scale - 1)
        return false;
    if (scale <= 0)
        return true;
    std::uint64_t power = 1;
    for (int i = 0; i < scale; ++i) {
        if (power > b.m / 5)
            return false;
        power *= 5;
    }
    return b.m % power == 0;
}

// For a tie of a four-digit mantissa at 10^scale: the four digits rounded away from zero,
// 1001..10000; 0 when |value| is no such tie. Then |value| / 10^scale = (2L + 1) / 2 with
// 1000 <= L <= 9999, so 2L + 1 = m / 5^q (q >= 0) or m * 5^-q (q < 0).
unsigned tieRoundedUp(double value, int scale)
{
    const OddBinary b = oddBinary(value);
    if (b.m == 0 || b.e != scale - 1)
        return 0;
    std::uint64_t odd = b.m;
    if (scale >= 0) {
        for (int i = 0; i < scale; ++i) {
            if (odd % 5 != 0)
                return 0;
            odd /= 5;
        }
    } else {
        for (int i = 0; i < -scale; ++i) {
            odd *= 5;
            if (odd > 19999)
                return 0;
        }
    }
    if (odd < 2001 || odd > 19999)
        return 0;
    return static_cast<unsigned>(odd / 2 + 1);
}

// Adds one unit in the last digit of the digits in [first, last) (a "." is skipped). Returns
// true when the carry ran out of the first digit, i.e. the caller must prepend a "1".
bool incrementDigits(char *first, char *last)
{
    for (char *p = last; p != first;) {
        --p;
        if (*p == '.')
            continue;
        if (*p != '9') {
            ++*p;
            return false;
        }
        *p = '0';
    }
    return true;
}

std::string nonFiniteText(double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

bool allZeroDigits(const char *first, const char *last)
{
    return std::all_of(first, last, [](char ch) { return ch == '0' || ch == '.'; });
}

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Roughly log10 of a checked number text without sign: > 0 means at least 1, <= 0 below 1.
// Used only to tell an overflow from an underflow, which lie hundreds of decades apart.
long long decimalMagnitude(const char *first, const char *last)
{
    long long lead = 0; // integer digits from the first non-zero one
    long long zeros = 0; // zeros after the point before the first non-zero digit
    bool seenNonZero = false;
    bool inFraction = false;
    const char *p = first;
    for (; p != last && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            inFraction = true;
        } else if (!inFraction) {
            seenNonZero = seenNonZero || *p != '0';
            lead += seenNonZero ? 1 : 0;
        } else if (!seenNonZero) {
            if (*p != '0')
                seenNonZero = true;
            else
                ++zeros;
        }
    }
    long long exponent = 0;
    if (p != last) {
        ++p;
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-')
            ++p;
        for (; p != last; ++p)
            exponent = std::min(exponent * 10 + (*p - '0'), 1'000'000'000LL);
        exponent = negative ? -exponent : exponent;
    }
    return (lead > 0 ? lead : -zeros) + exponent;
}

bool isHexDigit(char ch)
{
    return isDigit(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

} // namespace

std::string FormatFixed(double value, int width, int decimals)
{
    decimals = std::clamp(decimals, 0, kMaxDecimals);

    // Leave one slot in front for a carry that adds a digit (9.96 -> 10.0).
    char buffer[kBufferSize];
    char *start = buffer + 1;
    char *last = start;
    bool negative = false;
    if (!std::isfinite(value)) {
        const std::string text = nonFiniteText(value);
        last = std::copy(text.begin(), text.end(), start);
    } else {
        const double magnitude = std::fabs(value);
        if (isExactTie(magnitude, -decimals)) {
            // One more decimal is exact and ends in the 5; drop it and round up.
            last = std::to_chars(
                start, buffer + kBufferSize, magnitude, std::chars_format::fixed, decimals + 1)
                       .ptr;
            --last;
            if (decimals == 0)
                --last; // the point before the dropped 5
            if (incrementDigits(start, last))
                *--start = '1';
        } else {
            last = std::to_chars(
                start, buffer + kBufferSize, magnitude, std::chars_format::fixed, decimals)
                       .ptr;
        }
        // A negative value that rounds to zero prints without its sign ("0.0", not "-0.0").
        negative = value < 0 && !allZeroDigits(start, last);
    }

    const auto length = static_cast<int>(last - start) + (negative ? 1 : 0);
    std::string text;
    text.reserve(static_cast<std::size_t>(std::max(width, length)));
    text.append(static_cast<std::size_t>(std::max(width - length, 0)), ' ');
    if (negative)
        text.push_back('-');
    text.append(start, last);
    return text;
}

namespace {

// The largest four-digit mantissa at the largest decimal exponent of a double (about
// 1.7977e308): 1.797E+308 reads back, 1.798E+308 does not.
constexpr int kLargestExponent = 308;
constexpr std::string_view kLargestMantissa = "1.797";

// Rounded to four digits, the largest values (from 1.7975e308) would read as 1.798E+308, beyond
// every double, and no reader could take the text back: at the largest exponent they are cut
// to the largest four-digit text that is still a double instead. The new end of the mantissa
// "d.ddd" at `first`.
char *withinDoubles(char *first, char *mantissaEnd)
{
    if (std::string_view(first, static_cast<std::size_t>(mantissaEnd - first)) <= kLargestMantissa)
        return mantissaEnd;
    return std::copy(kLargestMantissa.begin(), kLargestMantissa.end(), first);
}

} // namespace

std::string FormatExponent(double value)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (value == 0)
        return "0E+0";

    const double magnitude = std::fabs(value);
    // Four significant digits: "d.ddde+XX" from to_chars; exact ties are corrected below.
    char buffer[40];
    char *const first = buffer + 1;
    char *end
        = std::to_chars(first, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 3)
              .ptr;
    char *exponentMark = std::find(first, end, 'e');
    int exponent = 0;
    std::from_chars(exponentMark + (exponentMark[1] == '+' ? 2 : 1), end, exponent);
    char *start = first;
    char *mantissaEnd = exponentMark;

    // A tie at the carried exponent (9999.5 -> 1.000e+04) already went away from zero, since
    // 10000 is even; only a tie at the shown exponent can have gone the wrong way.
    if (const unsigned rounded = tieRoundedUp(magnitude, exponent - 3)) {
        unsigned digits = rounded;
        if (digits == 10000) {
            digits = 1000;
            ++exponent;
        }
        first[0] = char('0' + digits / 1000);
        first[1] = '.';
        first[2] = char('0' + digits / 100 % 10);
        first[3] = char('0' + digits / 10 % 10);
        first[4] = char('0' + digits % 10);
        mantissaEnd = first + 5;
    }

    if (exponent == kLargestExponent)
        mantissaEnd = withinDoubles(first, mantissaEnd);

    // Trailing zeros of the decimals go, and the point with them when none remain.
    while (mantissaEnd > start + 1 && mantissaEnd[-1] == '0')
        --mantissaEnd;
    if (mantissaEnd[-1] == '.')
        --mantissaEnd;

    std::string text;
    text.reserve(16);
    if (value < 0)
        text.push_back('-');
    text.append(start, mantissaEnd);
    text.push_back('E');
    text.push_back(exponent < 0 ? '-' : '+');
    char digits[8];
    char *digitsEnd
        = std::to_chars(digits, digits + sizeof digits, exponent < 0 ? -exponent : exponent).ptr;
    text.append(digits, digitsEnd);
    return text;
}

std::string FormatLarge(double value, int width)
{
    if (value > 99999)
        return FormatExponent(value);
    return FormatFixed(value, width, 0);
}

std::string FormatSpectrumLength(double value)
{
    if (value < 10)
        return FormatFixed(value, 8, 2);
    return FormatLarge(value, 5);
}

namespace {

// The start that both reading rules share: optional leading blanks, then an optional sign.
// Returns the position after them.
std::size_t skipBlanksAndSign(std::string_view text, bool &negative)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

// The position after the decimal digits from i on; `count` grows by their number.
std::size_t skipDigits(std::string_view text, std::size_t i, std::size_t &count)
{
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++count;
    }
    return i;
}

// Whether the text from i to its end is digits with an optional "." and fraction digits, then
// an optional exponent.
bool isDecimalNumber(std::string_view text, std::size_t i)
{
    const std::size_t n = text.size();
    std::size_t digits = 0;
    i = skipDigits(text, i, digits);
    // "5." and ".5" are numbers; a point needs a digit on at least one side.
    if (i < n && text[i] == '.')
        i = skipDigits(text, i + 1, digits);
    if (digits == 0)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        i = skipDigits(text, i, exponentDigits);
        if (exponentDigits == 0)
            return false;
    }
    return i == n;
}

// The value of a number text that isDecimalNumber accepted, without its sign. from_chars only
// converts (it takes no "+" and no locale).
std::optional<double> decimalValue(const char *first, const char *last)
{
    double value = 0;
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ptr != last)
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Too large is no number; too small for a double is zero.
        if (decimalMagnitude(first, last) > 0)
            return std::nullopt;
        value = 0;
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> ReadNumber(std::string_view text)
{
    bool negative = false;
    const std::size_t numberStart = skipBlanksAndSign(text, negative);
    if (!isDecimalNumber(text, numberStart))
        return std::nullopt;
    const std::optional<double> value
        = decimalValue(text.data() + numberStart, text.data() + text.size());
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

std::optional<long long> ReadWholeNumber(std::string_view text)
{
    const std::size_t n = text.size();
    bool negative = false;
    std::size_t i = skipBlanksAndSign(text, negative);
    int base = 10;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    const std::size_t digitsStart = i;
    while (i < n && (base == 16 ? isHexDigit(text[i]) : isDigit(text[i])))
        ++i;
    if (i == digitsStart || i != n)
        return std::nullopt;

    unsigned long long magnitude = 0;
    const auto [ptr, ec]
        = std::from_chars(text.data() + digitsStart, text.data() + n, magnitude, base);
    if (ec != std::errc() || ptr != text.data() + n)
        return std::nullopt;
    constexpr auto maxPositive
        = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    if (negative) {
        if (magnitude > maxPositive + 1)
            return std::nullopt;
        return magnitude == maxPositive + 1 ? std::numeric_limits<long long>::min()
                                            : -static_cast<long long>(magnitude);
    }
    if (magnitude > maxPositive)
        return std::nullopt;
    return static_cast<long long>(magnitude);
}

std::string FormatShort(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}
