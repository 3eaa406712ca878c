#include "report/JsonText.h"

#include "report/JsonNumbers.h"

#include <cmath>

namespace {

// Length of the UTF-8 sequence starting at text[i], or 0 when the bytes there are no valid one
// (a file name or a report's text may hold any bytes; the output is always UTF-8).
std::size_t utf8Length(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80)
        return 1;
    std::size_t n = 0;
    unsigned min = 0;
    unsigned code = 0;
    if ((b & 0xE0) == 0xC0) {
        n = 2;
        min = 0x80;
        code = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3;
        min = 0x800;
        code = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4;
        min = 0x10000;
        code = b & 0x07;
    } else {
        return 0;
    }
    if (i + n > text.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return n;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// Calls emit(piece) for each valid UTF-8 character and kReplacement for each byte that is not.
template <typename Emit> void eachCharacter(std::string_view text, Emit emit)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8Length(text, i);
        emit(n == 0 ? kReplacement : text.substr(i, n));
        i += n == 0 ? 1 : n;
    }
}

} // namespace

namespace {

// The code of a control character, C0 (with DEL) or C1, that would act on a terminal; -1 for
// any other character.
int controlCode(std::string_view ch)
{
    const auto b = static_cast<unsigned char>(ch[0]);
    if (ch.size() == 1)
        return b < 0x20 || b == 0x7F ? b : -1;
    // U+0080 to U+009F: C2 80 to C2 9F.
    if (ch.size() == 2 && b == 0xC2 && static_cast<unsigned char>(ch[1]) <= 0x9F)
        return static_cast<unsigned char>(ch[1]);
    return -1;
}

void appendHex(std::string &out, int code, int digits)
{
    static constexpr char hex[] = "0123456789abcdef";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += hex[(code >> shift) & 0xF];
}

} // namespace

void AppendJsonString(std::string &out, std::string_view text)
{
    out += '"';
    eachCharacter(text, [&out](std::string_view ch) {
        const int control = controlCode(ch);
        if (control >= 0) {
            out += "\\u";
            appendHex(out, control, 4);
        } else if (ch == "\"" || ch == "\\") {
            out += '\\';
            out += ch;
        } else {
            out += ch;
        }
    });
    out += '"';
}

std::string DisplayText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    eachCharacter(text, [&out](std::string_view ch) {
        const int control = controlCode(ch);
        if (control < 0) {
            out += ch;
            return;
        }
        switch (control) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += "\\x";
            appendHex(out, control, 2);
        }
    });
    return out;
}

// The shortest form, except that a number too large for a 64-bit integer is never written as
// one: many JSON readers take digits without a point or an exponent for an integer, and refuse
// one that does not fit.
char *WriteJsonNumber(char *at, double value)
{
    constexpr double kLargestInteger = 1e18;
    return WriteShortestNumber(at, value, std::fabs(value) >= kLargestInteger);
}

void AppendNumber(std::string &out, double value)
{
    char buffer[32];
    out.append(buffer, WriteJsonNumber(buffer, value));
}

std::string ValidUtf8(std::string_view text)
{
    std::string out;
    eachCharacter(text, [&out](std::string_view ch) { out += ch; });
    return out;
}
