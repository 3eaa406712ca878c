#include "report/JsonNumbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fmt/format.h>

namespace {

// The digits of a double come from Dragonbox (Jeon 2020) as the fmt library carries it: the
// same shortest digits, nearest to the value, as the Ryu of std::to_chars, at half the cost, which
// is most of the cost of a case's JSON. The layout around the digits is std::to_chars's own.
struct Digits {
    std::uint64_t significand; // without trailing zeros
    int exponent; // the value is significand * 10^exponent
    int count; // of the significand's digits
};

constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers {};
    std::uint64_t p = 1;
    for (std::uint64_t &power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

int digitCount(std::uint64_t n)
{
    // log10 from log2 (1233 / 4096 is just above log10 2), one too high at most.
    const int guess = static_cast<int>((std::bit_width(n) * 1233) >> 12);
    return guess + (n >= kPowersOfTen[static_cast<std::size_t>(guess)] ? 1 : 0);
}

constexpr std::string_view kDigitPairs = "00010203040506070809101112131415161718192021222324"
                                         "25262728293031323334353637383940414243444546474849"
                                         "50515253545556575859606162636465666768697071727374"
                                         "75767778798081828384858687888990919293949596979899";

void writePair(char *at, std::uint32_t n) { std::memcpy(at, kDigitPairs.data() + 2 * n, 2); }

// Eight digits, leading zeros included, in two halves that the processor works on side by side.
void writeEight(char *at, std::uint32_t n)
{
    const std::uint32_t high = n / 10000;
    const std::uint32_t low = n % 10000;
    writePair(at, high / 100);
    writePair(at + 2, high % 100);
    writePair(at + 4, low / 100);
    writePair(at + 6, low % 100);
}

// The `count` digits of n at `at`, from the last: eight at a time while n has more, then two
// at a time in 32 bits. The end of them.
char *writeDigits(char *at, std::uint64_t n, int count)
{
    constexpr std::uint64_t kEightDigits = 100000000;
    char *p = at + count;
    while (n >= kEightDigits) {
        p -= 8;
        writeEight(p, static_cast<std::uint32_t>(n % kEightDigits));
        n /= kEightDigits;
    }
    auto m = static_cast<std::uint32_t>(n);
    while (m >= 100) {
        p -= 2;
        writePair(p, m % 100);
        m /= 100;
    }
    if (m >= 10)
        writePair(p - 2, m);
    else
        p[-1] = static_cast<char>('0' + m);
    return at + count;
}

// A whole number below 2^53 is its own shortest digits: every other text of as few digits lies
// a whole unit or more away, beyond the half unit at most that reads back as the same double.
// Counts of cycles are whole numbers, and this is the cheap way to their digits.
bool wholeNumberDigits(double magnitude, Digits &d)
{
    constexpr double kExactWholeNumbers = 9007199254740992.0; // 2^53
    if (!(magnitude < kExactWholeNumbers) || std::trunc(magnitude) != magnitude)
        return false;
    auto n = static_cast<std::uint64_t>(magnitude);
    int exponent = 0;
    while (n % 10 == 0) {
        n /= 10;
        ++exponent;
    }
    d = { n, exponent, digitCount(n) };
    return true;
}

Digits shortestDigits(double magnitude)
{
    Digits d {};
    if (wholeNumberDigits(magnitude, d))
        return d;
    const auto decimal = fmt::detail::dragonbox::to_decimal(magnitude);
    return { decimal.significand, decimal.exponent, digitCount(decimal.significand) };
}

// "d.ddde+XX": a point only after a first digit that has others after it, the exponent's sign
// always, and at least two of its digits.
char *writeScientific(char *at, const Digits &d)
{
    char *digits = writeDigits(at + 1, d.significand, d.count);
    at[0] = at[1];
    char *end = digits;
    if (d.count > 1)
        at[1] = '.';
    else
        end = at + 1;
    *end++ = 'e';
    int exponent = d.exponent + d.count - 1;
    *end++ = exponent < 0 ? '-' : '+';
    exponent = std::abs(exponent);
    if (exponent < 10) {
        end[0] = '0';
        end[1] = static_cast<char>('0' + exponent);
        return end + 2;
    }
    return writeDigits(end, static_cast<std::uint64_t>(exponent), exponent < 100 ? 2 : 3);
}

// Whether significand * 10^exponent (exponent >= 0) is surely below 2^50, so that its digits and
// zeros are its exact value; std::to_chars writes a larger whole number from the double itself.
bool exactAsWritten(const Digits &d)
{
    const int log2Significand = static_cast<int>(std::bit_width(d.significand)) - 1;
    return log2Significand + (d.exponent * 10 + 2) / 3 < 50;
}

// Up to eight zeros: eight are written, within the room of 32 that the text has.
char *writeZeros(char *at, int count)
{
    std::memcpy(at, "00000000", 8);
    return at + count;
}

char *writeFixed(char *at, const Digits &d)
{
    if (d.exponent >= 0)
        return writeZeros(writeDigits(at, d.significand, d.count), d.exponent);
    const int decimals = -d.exponent;
    if (d.count <= decimals) {
        // Below one: "0.", the zeros after the point, the digits.
        at[0] = '0';
        at[1] = '.';
        return writeDigits(writeZeros(at + 2, decimals - d.count), d.significand, d.count);
    }
    // The digits one place on, then the whole digits (few as a rule) back before the point.
    char *end = writeDigits(at + 1, d.significand, d.count);
    const int whole = d.count - decimals;
    for (int i = 0; i < whole; ++i)
        at[i] = at[i + 1];
    at[whole] = '.';
    return end;
}

} // namespace

char *WriteShortestNumber(char *at, double value, bool scientific)
{
    if (!std::isfinite(value))
        return std::to_chars(at, at + 32, value).ptr;
    if (value == 0) {
        if (std::signbit(value))
            *at++ = '-';
        *at++ = '0';
        if (scientific)
            at = std::copy_n("e+00", 4, at);
        return at;
    }
    char *start = at;
    if (std::signbit(value))
        *start++ = '-';
    const Digits d = shortestDigits(std::fabs(value));
    // Fixed where it is no longer than the scientific form; a single digit has no point there.
    const int lowest = -(d.count + 3) + (d.count == 1 ? 1 : 0);
    const int highest = d.count == 1 ? 4 : 5;
    if (scientific || d.exponent < lowest || d.exponent > highest)
        return writeScientific(start, d);
    if (d.exponent >= 0 && !exactAsWritten(d))
        return std::to_chars(at, at + 32, value).ptr;
    return writeFixed(start, d);
}

namespace {

// More digits than this may not fit into 64 bits (the parser takes 2^63 - 1 and 2^64 - 1).
constexpr std::size_t kSafeDigits = 18;

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The end of the string whose opening quote is at `i`; the text's end when it is not closed.
std::size_t stringEnd(std::string_view json, std::size_t i)
{
    for (++i; i < json.size(); ++i) {
        if (json[i] == '\\')
            ++i;
        else if (json[i] == '"')
            return i + 1;
    }
    return json.size();
}

} // namespace

bool LongIntegersAsDecimals(std::string_view json, std::string &out)
{
    std::string rewritten;
    bool changed = false;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < json.size();) {
        if (json[i] == '"') {
            i = stringEnd(json, i);
            continue;
        }
        if (!isDigit(json[i])) {
            ++i;
            continue;
        }
        // A number: its digits, and whether a fraction or an exponent makes it a decimal.
        const std::size_t start = i;
        while (i < json.size() && isDigit(json[i]))
            ++i;
        const bool integer
            = i == json.size() || (json[i] != '.' && json[i] != 'e' && json[i] != 'E');
        if (integer && i - start > kSafeDigits) {
            rewritten.append(json.substr(copied, i - copied));
            rewritten += ".0";
            copied = i;
            changed = true;
        }
        while (i < json.size()
            && (isDigit(json[i]) || json[i] == '.' || json[i] == 'e' || json[i] == 'E'
                || json[i] == '+' || json[i] == '-'))
            ++i;
    }
    if (!changed)
        return false;
    rewritten.append(json.substr(copied));
    out = std::move(rewritten);
    return true;
}
