#include "core/LoadHistory.h"

#include "core/DecimalLines.h"
#include "core/NumberText.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>

#include <unistd.h>

namespace {

constexpr std::size_t kBatchValues = 1 << 14;
// Lines read one by one after one the vector reading of short decimals leaves to them.
constexpr std::uint64_t kScalarLinesAfterMiss = 64;
// The preview's lines as shown; the header lines themselves are kept whole for their names.
constexpr std::size_t kKeptLineBytes = 4096;
// The preview reads on past its lines to the first line of numbers, for the column names.
constexpr std::size_t kPreviewBytes = 2 * kHistoryMaxHeaderBytes;

bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }

std::string_view trim(std::string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Header fields often come quoted from spreadsheets.
std::string_view unquote(std::string_view text)
{
    text = trim(text);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'')
        && text.back() == text.front())
        text = trim(text.substr(1, text.size() - 2));
    return text;
}

// A field as the user wrote it, for a message: control bytes shown as "?", long texts cut at a
// character boundary.
std::string quoted(std::string_view text)
{
    constexpr std::size_t kShown = 40;
    std::string shown;
    std::size_t n = text.size();
    if (n > kShown) {
        n = kShown;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    for (std::size_t i = 0; i < n; ++i)
        shown.push_back(static_cast<unsigned char>(text[i]) < 0x20 ? '?' : text[i]);
    if (n < text.size())
        shown += "...";
    return "\"" + shown + "\"";
}

std::string lineText(std::uint64_t line) { return "Line " + std::to_string(line); }

// Measured values are short decimals: up to 15 digits with no exponent are an integer below
// 2^53 divided by an exact power of ten, and that one division rounds correctly, so this gives
// the double that the general reading gives, at a fraction of its cost. False for anything else.
bool readShortDecimal(std::string_view field, bool decimalComma, double &value)
{
    static constexpr double kPowers[]
        = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };
    const char *p = field.data();
    const char *end = p + field.size();
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = 0;
    bool point = false;
    for (; p < end; ++p) {
        const char ch = *p;
        if (ch >= '0' && ch <= '9') {
            if (++digits > 15)
                return false;
            mantissa = mantissa * 10 + static_cast<unsigned>(ch - '0');
            fraction += point;
        } else if (!point && (ch == '.' || (ch == ',' && decimalComma))) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0)
        return false;
    const double v = static_cast<double>(mantissa) / kPowers[fraction];
    value = negative ? -v : v;
    return true;
}

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Any other decimal number as the number rule reads it (ReadNumber): a sign, digits with a point
// (or a decimal comma) and an exponent, rounded correctly (fast_float rounds as strtod does); a
// number too small for a double is zero, one too large is none.
std::optional<double> readLongNumber(std::string_view field, bool decimalComma)
{
    const char *p = field.data();
    const char *end = p + field.size();
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    // fast_float would also take "inf", "nan" and a second sign.
    if (p == end || !(isDigit(*p) || *p == '.' || (decimalComma && *p == ',')))
        return std::nullopt;
    const char point = decimalComma && std::memchr(p, ',', end - p) ? ',' : '.';
    double value = 0;
    const auto [ptr, ec] = fast_float::from_chars_advanced(
        p, end, value, fast_float::parse_options(fast_float::chars_format::general, point));
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<double> readField(std::string_view field, bool decimalComma)
{
    field = trim(field);
    if (field.empty())
        return std::nullopt;
    if (double v; readShortDecimal(field, decimalComma, v))
        return v;
    return readLongNumber(field, decimalComma);
}

std::vector<std::string_view> splitFields(std::string_view line, HistorySeparator separator)
{
    std::vector<std::string_view> fields;
    if (separator == HistorySeparator::Blanks || separator == HistorySeparator::Auto) {
        std::size_t i = 0;
        while (true) {
            while (i < line.size() && isBlank(line[i]))
                ++i;
            if (i == line.size())
                break;
            const std::size_t start = i;
            while (i < line.size() && !isBlank(line[i]))
                ++i;
            fields.push_back(line.substr(start, i - start));
        }
        return fields;
    }
    const char mark = separator == HistorySeparator::Comma ? ',' : ';';
    std::size_t start = 0;
    while (true) {
        const std::size_t at = line.find(mark, start);
        fields.push_back(trim(line.substr(start, at == std::string_view::npos ? at : at - start)));
        if (at == std::string_view::npos)
            break;
        start = at + 1;
    }
    return fields;
}

bool allNumbers(const std::vector<std::string_view> &fields, bool decimalComma)
{
    return !fields.empty() && std::all_of(fields.begin(), fields.end(), [&](std::string_view f) {
        return readField(f, decimalComma).has_value();
    });
}

// "1,5": one comma with digits on both sides, no other separator, and the whole a number when the
// comma is its decimal point.
bool isLoneDecimalComma(std::string_view line)
{
    const std::size_t comma = line.find(',');
    return comma != std::string_view::npos && comma > 0 && comma + 1 < line.size()
        && line.find(',', comma + 1) == std::string_view::npos && isDigit(line[comma - 1])
        && isDigit(line[comma + 1]) && line.find_first_of(" \t;") == std::string_view::npos
        && readField(line, true).has_value();
}

// commaAbove: a header line above holds a comma, so commas separate its columns.
HistorySeparator detectSeparator(std::string_view line, bool commaAbove)
{
    if (line.find(';') != std::string_view::npos)
        return HistorySeparator::Semicolon;
    if (line.find('\t') != std::string_view::npos)
        return HistorySeparator::Blanks;
    if (line.find(',') != std::string_view::npos) {
        if (!commaAbove && isLoneDecimalComma(line))
            return HistorySeparator::Blanks;
        if (!allNumbers(splitFields(line, HistorySeparator::Comma), false)
            && allNumbers(splitFields(line, HistorySeparator::Blanks), true))
            return HistorySeparator::Blanks;
        return HistorySeparator::Comma;
    }
    return HistorySeparator::Blanks;
}

// The lines before the first data line: which are a header, and what the first data line says
// about the separator and the number of columns.
class HeaderScan {
public:
    explicit HeaderScan(HistorySeparator separator)
        : m_wanted(separator)
    {
    }

    // Takes a trimmed line that is neither blank nor a comment. True when it is the first data
    // line; then separator() and columnCount() are known.
    bool isDataLine(std::string_view line)
    {
        const HistorySeparator sep
            = m_wanted == HistorySeparator::Auto ? detectSeparator(line, m_commaAbove) : m_wanted;
        const auto fields = splitFields(line, sep);
        if (!allNumbers(fields, sep != HistorySeparator::Comma)) {
            // Kept whole, so that a name is found however far along its line and however many
            // lines come before the data; bounded all the same.
            m_headerBytes += line.size() + 1;
            if (m_headerBytes > kHistoryMaxHeaderBytes)
                throw HistoryError("The header is longer than "
                    + std::to_string(kHistoryMaxHeaderBytes)
                    + " bytes: no line of numbers was found before that.");
            m_headers.emplace_back(line);
            m_commaAbove |= line.find(',') != std::string_view::npos;
            return false;
        }
        m_separator = sep;
        m_columnCount = static_cast<int>(fields.size());
        m_loneDecimalComma = m_wanted == HistorySeparator::Auto && sep == HistorySeparator::Blanks
            && fields.size() == 1 && line.find(',') != std::string_view::npos;
        return true;
    }

    HistorySeparator separator() const { return m_separator; }
    int columnCount() const { return m_columnCount; }
    // The first data line was one number with a decimal comma ("1,5"): the file is one column.
    bool loneDecimalComma() const { return m_loneDecimalComma; }

    // Header lines in the order a name is looked up: the names line first.
    std::vector<std::vector<std::string_view>> headerFields() const
    {
        std::vector<std::vector<std::string_view>> all;
        for (const std::string &h : m_headers)
            all.push_back(splitFields(h, m_separator));
        auto names = std::find_if(all.begin(), all.end(),
            [&](const auto &fields) { return static_cast<int>(fields.size()) == m_columnCount; });
        if (names == all.end() && !all.empty())
            names = all.end() - 1;
        if (names != all.end())
            std::rotate(all.begin(), names, names + 1);
        return all;
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> result(static_cast<std::size_t>(m_columnCount));
        const auto all = headerFields();
        if (!all.empty()) {
            for (std::size_t i = 0; i < result.size() && i < all.front().size(); ++i)
                result[i] = std::string(unquote(all.front()[i]));
        }
        return result;
    }

private:
    HistorySeparator m_wanted;
    HistorySeparator m_separator = HistorySeparator::Auto;
    int m_columnCount = 0;
    bool m_commaAbove = false;
    bool m_loneDecimalComma = false;
    std::size_t m_headerBytes = 0;
    std::vector<std::string> m_headers;
};

// Trimmed at the start; empty for a blank line or a comment.
std::string_view contentOf(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (i == line.size() || line[i] == '#')
        return {};
    return line.substr(i);
}

[[noreturn]] void tooLong(std::uint64_t line)
{
    throw HistoryError(
        lineText(line) + " is longer than " + std::to_string(kHistoryMaxLineBytes) + " bytes.",
        line);
}

// A line's length without its CR, for CR LF ends.
std::size_t withoutCarriageReturn(const char *line, std::size_t length)
{
    return length > 0 && line[length - 1] == '\r' ? length - 1 : length;
}

// Past a UTF-8 byte-order mark at the input's start.
const char *afterByteOrderMark(const char *p, const char *end)
{
    return end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0 ? p + 3 : p;
}

// UTF-16 by its byte-order mark, or text whose every other byte is zero (ASCII in UTF-16).
void refuseUtf16(const char *p, const char *end)
{
    const std::size_t n = std::min<std::size_t>(end - p, 512) & ~std::size_t(1);
    const auto byte = [p](std::size_t i) { return static_cast<unsigned char>(p[i]); };
    bool marked
        = n >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF));
    bool evenZero = n >= 2;
    bool oddZero = n >= 2;
    for (std::size_t i = 0; i < n; i += 2) {
        evenZero &= byte(i) == 0;
        oddZero &= byte(i + 1) == 0;
    }
    if (marked || evenZero != oddZero)
        throw HistoryError("The file is in UTF-16, two bytes a character: save it as UTF-8 or "
                           "ASCII text to read it as a history.");
}

void throwIfCancelled(const ReadControl &control)
{
    if (control.cancel && control.cancel->load(std::memory_order_relaxed))
        throw HistoryCancelled();
}

void reportProgress(const ReadControl &control, std::uint64_t bytesRead, std::uint64_t bytesTotal)
{
    if (control.progress)
        control.progress(bytesRead, bytesTotal);
}

// A line of the input: its text without the line end, its 1-based number and the offset of its
// first byte in the input.
struct InputLine {
    std::string_view text;
    std::uint64_t number;
    std::uint64_t offset;
};

// Hands onLine every line that ends in [p, end) and moves p past the last of them; `start` is the
// input offset of `buffer`. False when onLine returned false.
template <class OnLine>
bool deliverEndedLines(const char *&p, const char *end, const char *buffer, std::uint64_t start,
    std::uint64_t &lineNumber, OnLine &onLine)
{
    while (const char *nl = static_cast<const char *>(std::memchr(p, '\n', end - p))) {
        const std::size_t length = nl - p;
        if (length > kHistoryMaxLineBytes)
            tooLong(lineNumber + 1);
        const std::uint64_t offset = start + static_cast<std::uint64_t>(p - buffer);
        if (!onLine(InputLine {
                std::string_view(p, withoutCarriageReturn(p, length)), ++lineNumber, offset }))
            return false;
        p = nl + 1;
    }
    return true;
}

// Splits the input into lines (LF or CR LF ends, a UTF-8 byte-order mark dropped, UTF-16 refused)
// and calls onLine(InputLine) for each until it returns false. Reads kHistoryChunkBytes at a time.
template <class ReadChunk, class OnLine>
void forEachLine(ReadChunk &&readChunk, const ReadControl &control, std::uint64_t totalBytes,
    std::uint64_t byteLimit, OnLine &&onLine, HistoryReadStats &stats)
{
    // Room for a chunk after the start of a line; it grows only for a line longer than a chunk.
    std::vector<char> buffer;
    std::size_t kept = 0;
    std::uint64_t start = 0; // the input offset of buffer[0]
    std::uint64_t lineNumber = 0;
    while (true) {
        throwIfCancelled(control);
        if (buffer.size() < kept + kHistoryChunkBytes)
            buffer.resize(std::max(2 * buffer.size(), kept + kHistoryChunkBytes));
        const std::size_t got = readChunk(buffer.data() + kept, kHistoryChunkBytes);
        stats.bytes += got;
        const char *p = buffer.data();
        const char *end = p + kept + got;
        if (lineNumber == 0 && stats.bytes == got) {
            refuseUtf16(p, end);
            p = afterByteOrderMark(p, end);
        }
        if (!deliverEndedLines(p, end, buffer.data(), start, lineNumber, onLine)) {
            stats.lines = lineNumber;
            return;
        }
        const std::size_t rest = end - p;
        if (got == 0) {
            // The last line, without a line end.
            if (rest > 0)
                onLine(InputLine { std::string_view(p, withoutCarriageReturn(p, rest)),
                    ++lineNumber, start + static_cast<std::uint64_t>(p - buffer.data()) });
            break;
        }
        if (rest > kHistoryMaxLineBytes)
            tooLong(lineNumber + 1);
        start += static_cast<std::uint64_t>(p - buffer.data());
        std::memmove(buffer.data(), p, rest);
        kept = rest;
        reportProgress(control, stats.bytes, totalBytes);
        if (byteLimit != 0 && stats.bytes >= byteLimit)
            break;
    }
    stats.lines = lineNumber;
    reportProgress(control, stats.bytes, totalBytes);
}

// How the data lines are read once the first of them is known: the column, the separator and
// whether a comma is a decimal point.
struct DataLines {
    int column = 1;
    char mark = 0; // the separator character, 0 for blanks
    bool decimalComma = true;
    bool loneDecimalComma = false;

    enum class Fault { None, NoColumn, NotANumber };

    // The chosen column's field of a line that is neither blank nor a comment.
    Fault read(std::string_view line, double &value, std::string_view &field) const
    {
        if (!select(line, field))
            return Fault::NoColumn;
        const std::optional<double> v = readField(field, decimalComma);
        if (!v)
            return Fault::NotANumber;
        value = *v;
        return Fault::None;
    }

    bool select(std::string_view line, std::string_view &field) const
    {
        const char *p = line.data();
        const char *end = p + line.size();
        if (mark == 0) {
            for (int k = 1; k < column; ++k) {
                while (p < end && !isBlank(*p))
                    ++p;
                while (p < end && isBlank(*p))
                    ++p;
            }
            const char *start = p;
            while (p < end && !isBlank(*p))
                ++p;
            field = std::string_view(start, p - start);
            return start != end;
        }
        for (int k = 1; k < column; ++k) {
            p = static_cast<const char *>(std::memchr(p, mark, end - p));
            if (!p)
                return false;
            ++p;
        }
        const char *next = static_cast<const char *>(std::memchr(p, mark, end - p));
        field = std::string_view(p, (next ? next : end) - p);
        return true;
    }

    HistoryError error(Fault fault, std::string_view field, std::uint64_t number) const
    {
        if (fault == Fault::NoColumn)
            return HistoryError(
                lineText(number) + " has no column " + std::to_string(column) + ".", number);
        std::string message = lineText(number) + ": " + quoted(field) + " is not a number";
        if (loneDecimalComma && std::count(field.begin(), field.end(), ',') > 1)
            message += " (the first line of numbers is one value with a decimal comma, so the "
                       "file is read as one column)";
        return HistoryError(message + ".", number);
    }
};

// The data lines' reading from the header and the first data line, or the refusal of the column.
DataLines dataLinesOf(const HeaderScan &scan, const HistoryFormat &format, std::uint64_t number)
{
    DataLines lines;
    const HistorySeparator sep = scan.separator();
    lines.mark = sep == HistorySeparator::Comma ? ','
        : sep == HistorySeparator::Semicolon    ? ';'
                                                : 0;
    lines.decimalComma = sep != HistorySeparator::Comma;
    lines.loneDecimalComma = scan.loneDecimalComma();
    if (format.columnName.empty()) {
        if (format.column > scan.columnCount())
            throw HistoryError(lineText(number) + " has " + std::to_string(scan.columnCount())
                    + (scan.columnCount() == 1 ? " column" : " columns") + "; column "
                    + std::to_string(format.column) + " was chosen.",
                number);
        lines.column = format.column;
        return lines;
    }
    const std::string_view wanted = unquote(format.columnName);
    for (const auto &fields : scan.headerFields()) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (unquote(fields[i]) == wanted) {
                lines.column = static_cast<int>(i) + 1;
                return lines;
            }
        }
    }
    throw HistoryError("No column of the header is named " + quoted(wanted) + ".");
}

void checkColumnNumber(const HistoryFormat &format)
{
    if (format.columnName.empty() && format.column < 1)
        throw HistoryError("The column number must be 1 or more.");
}

class HistoryParser {
public:
    HistoryParser(const HistoryFormat &format, const HistorySink &sink)
        : m_format(format)
        , m_sink(sink)
        , m_scan(format.separator)
    {
        checkColumnNumber(format);
        m_batch.reserve(kBatchValues);
    }

    bool line(const InputLine &input)
    {
        const std::string_view content = contentOf(input.text);
        if (content.empty())
            return true;
        if (!m_started) {
            if (!m_scan.isDataLine(trim(content)))
                return true;
            m_lines = dataLinesOf(m_scan, m_format, input.number);
            m_started = true;
        }
        double value = 0;
        std::string_view field;
        if (const DataLines::Fault fault = m_lines.read(content, value, field);
            fault != DataLines::Fault::None)
            throw m_lines.error(fault, field, input.number);
        m_batch.push_back(value);
        if (m_batch.size() == kBatchValues)
            flush();
        return true;
    }

    HistoryReadStats finish(HistoryReadStats stats)
    {
        if (stats.bytes == 0)
            throw HistoryError("The file is empty.");
        if (!m_started)
            throw HistoryError("No line of the file holds only numbers.");
        flush();
        stats.samples = m_samples;
        stats.column = m_lines.column;
        stats.separator = m_scan.separator();
        return stats;
    }

private:
    void flush()
    {
        if (m_batch.empty())
            return;
        m_samples += m_batch.size();
        m_sink(std::span<const double>(m_batch));
        m_batch.clear();
    }

    const HistoryFormat &m_format;
    const HistorySink &m_sink;
    HeaderScan m_scan;
    bool m_started = false;
    DataLines m_lines;
    std::uint64_t m_samples = 0;
    std::vector<double> m_batch;
};

template <class ReadChunk>
HistoryReadStats readWith(ReadChunk &&readChunk, const HistoryFormat &format,
    const HistorySink &sink, const ReadControl &control, std::uint64_t totalBytes)
{
    HistoryParser parser(format, sink);
    HistoryReadStats stats;
    forEachLine(
        readChunk, control, totalBytes, 0, [&](const InputLine &line) { return parser.line(line); },
        stats);
    return parser.finish(stats);
}

void checkColumnChoice(const HistoryColumns &choice)
{
    for (const HistoryFormat &f : choice.columns)
        checkColumnNumber(f);
    if (!choice.all && choice.columns.empty())
        throw HistoryError("No column was chosen.");
}

// The reading of each chosen column, once the first data line (line `number`) is known; their
// 1-based numbers into `numbers`. Refuses the first column that cannot be read.
std::vector<DataLines> chosenColumns(const HeaderScan &scan, const HistoryColumns &choice,
    std::uint64_t number, std::vector<int> &numbers)
{
    std::vector<HistoryFormat> formats = choice.columns;
    if (choice.all) {
        for (int n = 1; n <= scan.columnCount(); ++n) {
            HistoryFormat f;
            f.column = n;
            formats.push_back(f);
        }
    }
    std::vector<DataLines> lines;
    for (const HistoryFormat &f : formats) {
        lines.push_back(dataLinesOf(scan, f, number));
        numbers.push_back(lines.back().column);
    }
    return lines;
}

std::vector<std::string> columnNames(const HeaderScan &scan, const std::vector<int> &numbers)
{
    const std::vector<std::string> names = scan.names();
    std::vector<std::string> chosen;
    for (int n : numbers)
        chosen.push_back(
            static_cast<std::size_t>(n) <= names.size() ? names[n - 1] : std::string());
    return chosen;
}

// The parser of several columns: HistoryParser's rules for each chosen column of a line.
class ColumnsParser {
public:
    ColumnsParser(const HistoryColumns &choice, const HistoryColumnsSink &sink)
        : m_choice(choice)
        , m_sink(sink)
        , m_scan(choice.separator)
    {
        checkColumnChoice(choice);
    }

    bool line(const InputLine &input)
    {
        const std::string_view content = contentOf(input.text);
        if (content.empty())
            return true;
        if (m_lines.empty()) {
            if (!m_scan.isDataLine(trim(content)))
                return true;
            startData(input.number);
        }
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            double value = 0;
            std::string_view field;
            if (const DataLines::Fault fault = m_lines[i].read(content, value, field);
                fault != DataLines::Fault::None)
                throw m_lines[i].error(fault, field, input.number);
            m_values[i].push_back(value);
        }
        if (m_values.front().size() == kBatchValues)
            flush();
        return true;
    }

    HistoryColumnsRead finish(HistoryReadStats stats)
    {
        if (stats.bytes == 0)
            throw HistoryError("The file is empty.");
        if (m_lines.empty())
            throw HistoryError("No line of the file holds only numbers.");
        flush();
        stats.samples = m_samples;
        stats.column = m_numbers.front();
        stats.separator = m_scan.separator();
        return HistoryColumnsRead { stats, m_numbers, columnNames(m_scan, m_numbers) };
    }

private:
    void startData(std::uint64_t number)
    {
        m_lines = chosenColumns(m_scan, m_choice, number, m_numbers);
        m_values.resize(m_lines.size());
        for (std::vector<double> &v : m_values)
            v.reserve(kBatchValues);
    }

    void flush()
    {
        if (m_values.empty() || m_values.front().empty())
            return;
        m_samples += m_values.front().size();
        HistoryColumnsBatch batch { m_numbers, m_values };
        m_sink(batch);
        for (std::vector<double> &v : m_values) {
            v.clear();
            v.reserve(kBatchValues);
        }
    }

    const HistoryColumns &m_choice;
    const HistoryColumnsSink &m_sink;
    HeaderScan m_scan;
    std::vector<DataLines> m_lines; // empty until the first data line
    std::vector<int> m_numbers;
    std::uint64_t m_samples = 0;
    std::vector<std::vector<double>> m_values;
};

template <class ReadChunk>
HistoryColumnsRead readColumnsWith(ReadChunk &&readChunk, const HistoryColumns &columns,
    const HistoryColumnsSink &sink, const ReadControl &control, std::uint64_t totalBytes)
{
    ColumnsParser parser(columns, sink);
    HistoryReadStats stats;
    forEachLine(
        readChunk, control, totalBytes, 0, [&](const InputLine &line) { return parser.line(line); },
        stats);
    return parser.finish(stats);
}

auto fileReader(std::FILE *file)
{
    return [file](char *to, std::size_t n) {
        const std::size_t got = std::fread(to, 1, n, file);
        if (got < n && std::ferror(file))
            throw HistoryError("The file could not be read.");
        return got;
    };
}

auto streamReader(std::istream &in)
{
    return [&in](char *to, std::size_t n) {
        in.read(to, static_cast<std::streamsize>(n));
        if (in.bad())
            throw HistoryError("The file could not be read.");
        return static_cast<std::size_t>(in.gcount());
    };
}

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Only a regular file: a pipe or a device would block or never end.
FilePtr openHistoryFile(const std::string &path, std::uint64_t &size)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        throw HistoryError("The file \"" + path + "\" does not exist.");
    if (!std::filesystem::is_regular_file(status))
        throw HistoryError("\"" + path + "\" is not a regular file.");
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw HistoryError("The file \"" + path
            + "\" could not be opened: " + std::generic_category().message(errno) + ".");
    size = std::filesystem::file_size(path, ec);
    if (ec)
        size = 0;
    return file;
}

// Where the data of a file begin, and how its data lines are read.
struct DataStart {
    DataLines lines;
    std::uint64_t offset = 0; // of the first data line
    std::uint64_t lineNumber = 0; // of the first data line
    HistorySeparator separator = HistorySeparator::Auto;
};

// Hands the first data line of a file to take(scan, line), the scan having read the lines of
// the header before it; refuses a file that is empty or has no data line.
template <class Take>
void findFirstDataLine(
    std::FILE *file, HistorySeparator separator, const ReadControl &control, Take &&take)
{
    HeaderScan scan(separator);
    HistoryReadStats stats;
    bool found = false;
    forEachLine(
        fileReader(file), control, 0, 0,
        [&](const InputLine &line) {
            const std::string_view content = contentOf(line.text);
            if (content.empty() || !scan.isDataLine(trim(content)))
                return true;
            take(scan, line);
            found = true;
            return false;
        },
        stats);
    if (stats.bytes == 0)
        throw HistoryError("The file is empty.");
    if (!found)
        throw HistoryError("No line of the file holds only numbers.");
}

DataStart findDataStart(std::FILE *file, const HistoryFormat &format, const ReadControl &control)
{
    checkColumnNumber(format);
    DataStart start;
    findFirstDataLine(
        file, format.separator, control, [&](const HeaderScan &scan, const InputLine &line) {
            start.lines = dataLinesOf(scan, format, line.number);
            start.offset = line.offset;
            start.lineNumber = line.number;
            start.separator = scan.separator();
        });
    return start;
}

// Past its own bytes a piece is read on to the end of its last line: first a little, as lines
// are short and whatever is read past that line is read again for the next piece, then in larger
// steps for a long line.
constexpr std::size_t kFirstLookAhead = std::size_t(1) << 12;
constexpr std::size_t kLookAhead = std::size_t(1) << 16;

// The data of a file cut into pieces of whole lines: piece k holds the lines that begin in
// [start + k * size, start + (k + 1) * size), so that the pieces meet at line ends without
// reading each other.
class PieceReader {
public:
    PieceReader(int fd, std::uint64_t start, std::uint64_t end, std::size_t size)
        : m_fd(fd)
        , m_start(start)
        , m_end(end)
        , m_size(size)
    {
    }

    std::size_t count() const
    {
        return static_cast<std::size_t>((m_end - m_start + m_size - 1) / m_size);
    }

    // Piece k into buffer; `after` is the file offset past it.
    std::string_view read(std::size_t k, std::vector<char> &buffer, std::uint64_t &after) const
    {
        const std::uint64_t nominal = m_start + k * m_size;
        const std::uint64_t nominalEnd = std::min<std::uint64_t>(m_end, nominal + m_size);
        // From the byte before: a line that ends there begins this piece.
        const std::uint64_t from = k == 0 ? nominal : nominal - 1;
        std::size_t have = static_cast<std::size_t>(
            std::min<std::uint64_t>(m_end - from, nominalEnd - from + kFirstLookAhead));
        buffer.resize(have);
        readAt(from, buffer.data(), have);
        const std::size_t own = static_cast<std::size_t>(nominalEnd - from);
        std::size_t begin = 0;
        if (k > 0) {
            const char *nl = static_cast<const char *>(std::memchr(buffer.data(), '\n', own));
            if (!nl) {
                after = nominalEnd;
                return {};
            }
            begin = static_cast<std::size_t>(nl - buffer.data()) + 1;
        }
        // The piece ends with the line that holds its last own byte.
        std::size_t searched = own - 1;
        while (true) {
            const char *nl = static_cast<const char *>(
                std::memchr(buffer.data() + searched, '\n', have - searched));
            if (nl) {
                have = static_cast<std::size_t>(nl - buffer.data()) + 1;
                break;
            }
            // At the file's end, or a line longer than any line may be: the parse refuses it.
            if (from + have >= m_end || have - own > kHistoryMaxLineBytes + 1)
                break;
            searched = have;
            const std::size_t more = static_cast<std::size_t>(
                std::min<std::uint64_t>(m_end - from - have, kLookAhead));
            buffer.resize(have + more);
            readAt(from + have, buffer.data() + have, more);
            have += more;
        }
        after = from + have;
        return std::string_view(buffer.data() + begin, have - begin);
    }

private:
    void readAt(std::uint64_t offset, char *to, std::size_t n) const
    {
        while (n > 0) {
            const ssize_t got = ::pread(m_fd, to, n, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                throw HistoryError("The file could not be read.");
            to += got;
            offset += static_cast<std::uint64_t>(got);
            n -= static_cast<std::size_t>(got);
        }
    }

    int m_fd;
    std::uint64_t m_start;
    std::uint64_t m_end;
    std::size_t m_size;
};

// The first fault of a piece, its line counted from the piece's start.
struct PieceFault {
    DataLines::Fault fault = DataLines::Fault::None;
    bool tooLong = false;
    std::uint64_t line = 0;
    std::string field;
    std::size_t column = 0; // which of the chosen columns, when several are read

    bool any() const { return tooLong || fault != DataLines::Fault::None; }
};

// A short decimal at p (a sign, up to 15 digits and a point or decimal comma, no exponent) as
// readShortDecimal reads it; the end of its text, or null for anything else.
const char *shortDecimalAt(const char *p, const char *end, bool decimalComma, double &value)
{
    static constexpr double kPowers[]
        = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t mantissa = 0;
    const char *first = p;
    while (p < end && static_cast<unsigned>(*p - '0') < 10)
        mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    std::ptrdiff_t digits = p - first;
    std::ptrdiff_t fraction = 0;
    if (p < end && (*p == '.' || (decimalComma && *p == ','))) {
        const char *point = ++p;
        while (p < end && static_cast<unsigned>(*p - '0') < 10)
            mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
        fraction = p - point;
        digits += fraction;
    }
    if (digits == 0 || digits > 15)
        return nullptr;
    const double v = static_cast<double>(mantissa) / kPowers[fraction];
    value = negative ? -v : v;
    return p;
}

// A line at p that is only a short decimal in the first column, told by what follows it: the
// start of the next line, or null to read the line the general way.
const char *quickLine(const char *p, const char *end, const DataLines &lines, double &value)
{
    const char *q = p;
    while (q < end && isBlank(*q))
        ++q;
    const char *after = shortDecimalAt(q, end, lines.decimalComma, value);
    if (!after)
        return nullptr;
    if (after < end && *after == '\r')
        ++after;
    if ((after != end && *after != '\n')
        || static_cast<std::size_t>(after - p) > kHistoryMaxLineBytes)
        return nullptr;
    return after == end ? end : after + 1;
}

// The content of the line at p (without its comment, blanks and line end) and in `next` the
// start of the line after it; nullopt, with the fault noted as that of line `count`, when the
// line is too long.
std::optional<std::string_view> pieceLine(
    const char *p, const char *end, std::uint64_t count, PieceFault &fault, const char *&next)
{
    const char *nl = static_cast<const char *>(std::memchr(p, '\n', end - p));
    const std::size_t length = (nl ? nl : end) - p;
    fault.line = count;
    if (length > kHistoryMaxLineBytes) {
        fault.tooLong = true;
        return std::nullopt;
    }
    next = nl ? nl + 1 : end;
    return contentOf(std::string_view(p, withoutCarriageReturn(p, length)));
}

// The line at p the general way: its value added, or its fault noted as that of line `count`.
// Returns the start of the next line, or null after a fault.
const char *generalLine(const char *p, const char *end, const DataLines &lines,
    std::vector<double> &values, std::uint64_t count, PieceFault &fault)
{
    const char *next = nullptr;
    const std::optional<std::string_view> line = pieceLine(p, end, count, fault, next);
    if (!line)
        return nullptr;
    const std::string_view content = *line;
    if (!content.empty()) {
        double value = 0;
        std::string_view field;
        fault.fault = lines.read(content, value, field);
        if (fault.fault != DataLines::Fault::None) {
            fault.field = std::string(field);
            return nullptr;
        }
        values.push_back(value);
    }
    return next;
}

// The values of a piece's lines, up to its first fault; returns the lines read.
std::uint64_t parsePiece(
    std::string_view piece, const DataLines &lines, std::vector<double> &values, PieceFault &fault)
{
    const char *p = piece.data();
    const char *end = p + piece.size();
    const bool firstColumn = lines.column == 1;
    std::uint64_t count = 0;
    // After a line the vector reading leaves, a few lines are read one by one before it is
    // tried again, so that files of other shapes do not pay for it at every line.
    std::uint64_t vectorAgain = 0;
    while (p < end) {
        if (firstColumn && count >= vectorAgain) {
            const std::size_t before = values.size();
            p = ReadDecimalLines(p, end, lines.decimalComma, values);
            count += values.size() - before;
            vectorAgain = values.size() == before ? count + kScalarLinesAfterMiss : count;
            if (p == end)
                break;
        }
        ++count;
        double value = 0;
        if (const char *next = firstColumn ? quickLine(p, end, lines, value) : nullptr) {
            values.push_back(value);
            p = next;
            continue;
        }
        p = generalLine(p, end, lines, values, count, fault);
        if (!p)
            break;
    }
    return count;
}

// What reading a piece leaves for its join: its lines, its values (of each column) and its
// first fault.
struct PieceTally {
    PieceFault fault;
    std::uint64_t lines = 0;
    std::uint64_t samples = 0;
};

// The pieces of one column, as ReadHistoryFileInPieces reads them.
class OneColumnPieces {
public:
    OneColumnPieces(const DataLines &lines, const HistoryPieces &pieces)
        : m_lines(lines)
        , m_pieces(pieces)
    {
    }

    struct Scratch {
        std::vector<double> values;
    };

    unsigned threads() const { return m_pieces.threads; }

    void work(std::string_view text, std::size_t slot, Scratch &scratch, PieceTally &tally) const
    {
        scratch.values.clear();
        tally.lines = parsePiece(text, m_lines, scratch.values, tally.fault);
        tally.samples = scratch.values.size();
        if (!tally.fault.any())
            m_pieces.work(slot, scratch.values);
    }

    void join(std::size_t slot) const { m_pieces.join(slot); }

    HistoryError error(const PieceFault &f, std::uint64_t number) const
    {
        return m_lines.error(f.fault, f.field, number);
    }

private:
    const DataLines &m_lines;
    const HistoryPieces &m_pieces;
};

// The threads that read a file in pieces: each takes the next piece, reads it and has the job
// parse and work on it, and whoever finishes the piece that is next in order joins it and those
// after it that are done. No piece is taken more than `slots` ahead of the next join. The job
// (OneColumnPieces and the like) gives a thread's Scratch, work, join and the error of a fault.
template <class Job> class PieceRun {
public:
    // firstLine: the number of the first data line, where the pieces begin.
    PieceRun(const PieceReader &reader, std::uint64_t firstLine, const Job &job,
        const ReadControl &control, std::uint64_t size)
        : m_reader(reader)
        , m_firstLine(firstLine)
        , m_job(job)
        , m_control(control)
        , m_size(size)
        , m_count(reader.count())
        , m_slots(HistoryPieceSlots(job.threads()))
        , m_done(m_slots)
    {
    }

    void run()
    {
        std::vector<std::thread> pool;
        const std::size_t threads = std::min<std::size_t>(
            std::max(1U, m_job.threads()), std::max<std::size_t>(1, m_count));
        for (std::size_t i = 1; i < threads; ++i)
            pool.emplace_back([this] { work(); });
        work();
        for (std::thread &t : pool)
            t.join();
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

    std::uint64_t lines() const { return m_firstLine - 1 + m_lines; }
    std::uint64_t samples() const { return m_samples; }

private:
    struct Done {
        bool ready = false;
        PieceTally tally;
        std::uint64_t after = 0;
    };

    void work()
    {
        std::vector<char> buffer;
        typename Job::Scratch scratch;
        try {
            for (std::size_t k = take(); k < m_count; k = take()) {
                Done d;
                const std::string_view text = m_reader.read(k, buffer, d.after);
                m_job.work(text, k % m_slots, scratch, d.tally);
                d.ready = true;
                std::unique_lock<std::mutex> lock(m_lock);
                m_done[k % m_slots] = std::move(d);
                joinReady();
            }
        } catch (...) {
            fail();
        }
    }

    std::size_t take()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_wake.wait(
            lock, [this] { return m_stop || m_next >= m_count || m_next < m_joined + m_slots; });
        if (m_stop)
            return m_count;
        throwIfCancelled(m_control);
        return m_next < m_count ? m_next++ : m_count;
    }

    // Under the lock.
    void joinReady()
    {
        while (!m_stop && m_joined < m_count && m_done[m_joined % m_slots].ready) {
            Done &d = m_done[m_joined % m_slots];
            d.ready = false;
            if (d.tally.fault.any())
                throw faultError(d.tally.fault);
            m_job.join(m_joined % m_slots);
            m_lines += d.tally.lines;
            m_samples += d.tally.samples;
            ++m_joined;
            reportProgress(m_control, d.after, m_size);
        }
        m_wake.notify_all();
    }

    HistoryError faultError(const PieceFault &f) const
    {
        const std::uint64_t number = m_firstLine - 1 + m_lines + f.line;
        if (f.tooLong)
            return HistoryError(lineText(number) + " is longer than "
                    + std::to_string(kHistoryMaxLineBytes) + " bytes.",
                number);
        return m_job.error(f, number);
    }

    // In a handler: the first exception is kept, and every thread stops.
    void fail()
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            if (!m_failure)
                m_failure = std::current_exception();
            m_stop = true;
        }
        m_wake.notify_all();
    }

    const PieceReader &m_reader;
    std::uint64_t m_firstLine;
    const Job &m_job;
    const ReadControl &m_control;
    std::uint64_t m_size;
    std::size_t m_count;
    std::size_t m_slots;
    std::vector<Done> m_done;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::size_t m_next = 0;
    std::size_t m_joined = 0;
    bool m_stop = false;
    std::exception_ptr m_failure;
    std::uint64_t m_lines = 0;
    std::uint64_t m_samples = 0;
};

// ---- Several columns in pieces ----------------------------------------------------------------

// Where the data of a file begin, and how each chosen column of its data lines is read.
struct ColumnsStart {
    std::vector<DataLines> lines;
    HistoryColumnsRead read; // the columns' numbers and names, the separator
    std::uint64_t offset = 0; // of the first data line
    std::uint64_t lineNumber = 0; // of the first data line
};

ColumnsStart findColumnsStart(
    std::FILE *file, const HistoryColumns &choice, const ReadControl &control)
{
    checkColumnChoice(choice);
    ColumnsStart start;
    findFirstDataLine(
        file, choice.separator, control, [&](const HeaderScan &scan, const InputLine &line) {
            start.lines = chosenColumns(scan, choice, line.number, start.read.numbers);
            start.read.names = columnNames(scan, start.read.numbers);
            start.read.stats.column = start.read.numbers.front();
            start.read.stats.separator = scan.separator();
            start.offset = line.offset;
            start.lineNumber = line.number;
        });
    return start;
}

// The first fields.size() fields of a line as DataLines::select finds each, in one walk along
// the line; those past the line's last field are left null.
void splitLine(std::string_view line, char mark, std::span<std::string_view> fields)
{
    const char *p = line.data();
    const char *end = p + line.size();
    std::fill(fields.begin(), fields.end(), std::string_view());
    for (std::string_view &field : fields) {
        if (mark == 0) {
            while (p < end && isBlank(*p))
                ++p;
            if (p == end)
                return;
            const char *start = p;
            while (p < end && !isBlank(*p))
                ++p;
            field = std::string_view(start, p - start);
            continue;
        }
        if (!p)
            return;
        const char *next = static_cast<const char *>(std::memchr(p, mark, end - p));
        // Not null even when empty: the field is there, and no number.
        field = std::string_view(p, (next ? next : end) - p);
        p = next ? next + 1 : nullptr;
    }
}

// The first values.size() fields of a line when each is a short decimal with no blank around it,
// as readField reads it; false for any other line, which is then read the general way.
bool quickFields(std::string_view line, char mark, bool decimalComma, std::span<double> values)
{
    const char *p = line.data();
    const char *end = p + line.size();
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k > 0) {
            if (p == end)
                return false;
            ++p; // past the separator or the first blank
            while (mark == 0 && p < end && isBlank(*p))
                ++p;
        }
        p = shortDecimalAt(p, end, decimalComma, values[k]);
        if (!p || (p < end && (mark == 0 ? !isBlank(*p) : *p != mark)))
            return false;
    }
    return true;
}

// The line at p with a value added to every chosen column, or its fault noted as that of line
// `count`, in the first column (in the order chosen) that cannot be read, as DataLines::read
// reads each. `fields` and `quick` have room for the largest column chosen. Returns the start of
// the next line, or null after a fault.
const char *columnsLine(const char *p, const char *end, const std::vector<DataLines> &lines,
    std::span<std::string_view> fields, std::span<double> quick,
    std::span<std::vector<double>> values, std::uint64_t count, PieceFault &fault)
{
    const char *next = nullptr;
    const std::optional<std::string_view> line = pieceLine(p, end, count, fault, next);
    if (!line)
        return nullptr;
    const std::string_view content = *line;
    if (content.empty())
        return next;
    if (quickFields(content, lines.front().mark, lines.front().decimalComma, quick)) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            values[i].push_back(quick[static_cast<std::size_t>(lines[i].column) - 1]);
        return next;
    }
    splitLine(content, lines.front().mark, fields);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view field = fields[static_cast<std::size_t>(lines[i].column) - 1];
        const std::optional<double> value
            = field.data() ? readField(field, lines[i].decimalComma) : std::nullopt;
        if (!value) {
            fault.fault = field.data() ? DataLines::Fault::NotANumber : DataLines::Fault::NoColumn;
            fault.field = std::string(field);
            fault.column = i;
            return nullptr;
        }
        values[i].push_back(*value);
    }
    return next;
}

// The pieces of several columns, for ReadHistoryColumnsFileInPieces.
class ManyColumnPieces {
public:
    ManyColumnPieces(const std::vector<DataLines> &lines, const HistoryColumnPieces &pieces)
        : m_lines(lines)
        , m_pieces(pieces)
    {
    }

    struct Scratch {
        std::vector<std::vector<double>> values;
        std::vector<std::string_view> fields;
        std::vector<double> quick;
        std::size_t expected = 0; // values a column of the last piece had
    };

    unsigned threads() const { return m_pieces.threads; }

    void work(std::string_view text, std::size_t slot, Scratch &scratch, PieceTally &tally) const
    {
        scratch.values.resize(m_lines.size());
        for (std::vector<double> &v : scratch.values) {
            v.clear();
            v.reserve(scratch.expected);
        }
        const auto widest = std::max_element(m_lines.begin(), m_lines.end(),
            [](const DataLines &a, const DataLines &b) { return a.column < b.column; });
        scratch.fields.resize(static_cast<std::size_t>(widest->column));
        scratch.quick.resize(scratch.fields.size());
        const char *p = text.data();
        const char *end = p + text.size();
        while (p && p < end)
            p = columnsLine(p, end, m_lines, scratch.fields, scratch.quick, scratch.values,
                ++tally.lines, tally.fault);
        scratch.expected = scratch.values.front().size();
        tally.samples = scratch.values.front().size();
        if (!tally.fault.any())
            m_pieces.work(slot, scratch.values);
    }

    void join(std::size_t slot) const { m_pieces.join(slot); }

    HistoryError error(const PieceFault &f, std::uint64_t number) const
    {
        return m_lines[f.column].error(f.fault, f.field, number);
    }

private:
    const std::vector<DataLines> &m_lines;
    const HistoryColumnPieces &m_pieces;
};

// A whole number as the dialog's int fields read it: a sign, then digits only, within an int.
// Nullopt for any other text, a number outside an int too.
std::optional<long long> dialogWholeNumber(std::string_view text)
{
    constexpr long long kLargest = 2147483647;
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), isDigit))
        return std::nullopt;
    long long value = 0;
    for (const char ch : text) {
        value = value * 10 + (ch - '0');
        if (value > kLargest + (negative ? 1 : 0))
            return std::nullopt;
    }
    return negative ? -value : value;
}

// vizo-cli's --column number: digits only, at most six of them; 0 for too many digits.
std::optional<long long> commandLineWholeNumber(std::string_view text)
{
    constexpr std::size_t kDigits = 6;
    if (!std::all_of(text.begin(), text.end(), isDigit))
        return std::nullopt;
    long long value = 0;
    if (text.size() <= kDigits) {
        for (const char ch : text)
            value = value * 10 + (ch - '0');
    }
    return value;
}

// The refusal of a column text, in the words of the place it was typed.
std::string columnRefusal(EnteredIn place)
{
    return place == EnteredIn::Dialog
        ? "Choose the column by its number or its header name."
        : "--column takes a column number from 1 to 999999, or a header name";
}

template <class ReadChunk>
HistoryPreview previewWith(ReadChunk &&readChunk, std::size_t maxLines, HistorySeparator separator)
{
    HistoryPreview preview;
    HeaderScan scan(separator);
    HistoryReadStats stats;
    if (maxLines == 0)
        return preview;
    // The lines shown stop at maxLines; the reading goes on to the first line of numbers, whose
    // header gives the columns their names.
    forEachLine(
        readChunk, ReadControl {}, 0, kPreviewBytes,
        [&](const InputLine &line) {
            if (preview.lines.size() < maxLines)
                preview.lines.emplace_back(line.text.substr(0, kKeptLineBytes));
            const std::string_view content = contentOf(line.text);
            if (preview.firstDataLine == 0 && !content.empty() && scan.isDataLine(trim(content))) {
                preview.firstDataLine = line.number;
                preview.columnCount = scan.columnCount();
                preview.names = scan.names();
                preview.separator = scan.separator();
            }
            return preview.lines.size() < maxLines || preview.firstDataLine == 0;
        },
        stats);
    return preview;
}

} // namespace

HistoryError::HistoryError(const std::string &message, std::uint64_t line)
    : std::runtime_error(message)
    , m_line(line)
{
}

HistoryCancelled::HistoryCancelled()
    : std::runtime_error("The reading was cancelled.")
{
}

ColumnChoice ChooseHistoryColumn(std::string_view text, EnteredIn place)
{
    HistoryFormat format;
    if (text.empty()) {
        if (place == EnteredIn::Dialog)
            return { std::nullopt, columnRefusal(place) };
        return { format, {} };
    }
    const std::optional<long long> number
        = place == EnteredIn::Dialog ? dialogWholeNumber(text) : commandLineWholeNumber(text);
    if (!number) {
        format.columnName = std::string(text);
        return { format, {} };
    }
    if (*number < 1)
        return { std::nullopt, columnRefusal(place) };
    format.column = static_cast<int>(*number);
    return { format, {} };
}

HistoryReadStats ReadHistory(std::FILE *file, const HistoryFormat &format, const HistorySink &sink,
    const ReadControl &control, std::uint64_t totalBytes)
{
    return readWith(fileReader(file), format, sink, control, totalBytes);
}

HistoryReadStats ReadHistory(std::istream &in, const HistoryFormat &format, const HistorySink &sink,
    const ReadControl &control, std::uint64_t totalBytes)
{
    return readWith(streamReader(in), format, sink, control, totalBytes);
}

HistoryReadStats ReadHistoryFile(const std::string &path, const HistoryFormat &format,
    const HistorySink &sink, const ReadControl &control)
{
    std::uint64_t size = 0;
    FilePtr file = openHistoryFile(path, size);
    return readWith(fileReader(file.get()), format, sink, control, size);
}

HistoryPreview PreviewHistory(std::istream &in, std::size_t maxLines, HistorySeparator separator)
{
    return previewWith(streamReader(in), maxLines, separator);
}

HistoryPreview PreviewHistoryFile(
    const std::string &path, std::size_t maxLines, HistorySeparator separator)
{
    std::uint64_t size = 0;
    FilePtr file = openHistoryFile(path, size);
    return previewWith(fileReader(file.get()), maxLines, separator);
}

std::size_t HistoryPieceSlots(unsigned threads) { return 4 * std::max(1U, threads) + 2; }

HistoryReadStats ReadHistoryFileInPieces(const std::string &path, const HistoryFormat &format,
    const HistoryPieces &pieces, const ReadControl &control)
{
    std::uint64_t size = 0;
    FilePtr file = openHistoryFile(path, size);
    ReadControl cancelOnly;
    cancelOnly.cancel = control.cancel;
    const DataStart start = findDataStart(file.get(), format, cancelOnly);
    const PieceReader reader(::fileno(file.get()), start.offset, size,
        pieces.pieceBytes != 0 ? pieces.pieceBytes : kHistoryPieceBytes);
    const OneColumnPieces job(start.lines, pieces);
    PieceRun<OneColumnPieces> run(reader, start.lineNumber, job, control, size);
    run.run();
    reportProgress(control, size, size);
    HistoryReadStats stats;
    stats.samples = run.samples();
    stats.lines = run.lines();
    stats.bytes = size;
    stats.column = start.lines.column;
    stats.separator = start.separator;
    return stats;
}

HistoryColumnsRead ReadHistoryColumns(std::istream &in, const HistoryColumns &columns,
    const HistoryColumnsSink &sink, const ReadControl &control, std::uint64_t totalBytes)
{
    return readColumnsWith(streamReader(in), columns, sink, control, totalBytes);
}

HistoryColumnsRead ReadHistoryColumnsFile(const std::string &path, const HistoryColumns &columns,
    const HistoryColumnsSink &sink, const ReadControl &control)
{
    std::uint64_t size = 0;
    const FilePtr file = openHistoryFile(path, size);
    return readColumnsWith(fileReader(file.get()), columns, sink, control, size);
}

HistoryColumnsRead ReadHistoryColumnsFileInPieces(const std::string &path,
    const HistoryColumns &columns, const HistoryColumnPieces &pieces, const ReadControl &control)
{
    std::uint64_t size = 0;
    const FilePtr file = openHistoryFile(path, size);
    ReadControl cancelOnly;
    cancelOnly.cancel = control.cancel;
    ColumnsStart start = findColumnsStart(file.get(), columns, cancelOnly);
    if (pieces.start)
        pieces.start(start.read);
    const PieceReader reader(::fileno(file.get()), start.offset, size,
        pieces.pieceBytes != 0 ? pieces.pieceBytes : kHistoryPieceBytes);
    const ManyColumnPieces job(start.lines, pieces);
    PieceRun<ManyColumnPieces> run(reader, start.lineNumber, job, control, size);
    run.run();
    reportProgress(control, size, size);
    HistoryColumnsRead read = std::move(start.read);
    read.stats.samples = run.samples();
    read.stats.lines = run.lines();
    read.stats.bytes = size;
    return read;
}

// ---- The column a count takes by default ----------------------------------------------------

namespace {

// Header lines the survey passes before it gives up finding the data.
constexpr std::size_t kSurveyHeaderLines = 1000;

enum class ColumnTrend { Varies, Rises, Falls, Constant, Unreadable };

// What one column's values do within `text`, and how many of them there are.
ColumnTrend trendOf(const std::string &text, int column, std::uint64_t &samples)
{
    HistoryFormat format;
    format.column = column;
    bool started = false;
    bool rose = false;
    bool fell = false;
    double last = 0;
    std::istringstream in(text);
    try {
        samples = ReadHistory(in, format, [&](std::span<const double> values) {
            for (const double v : values) {
                rose = rose || (started && v > last);
                fell = fell || (started && v < last);
                last = v;
                started = true;
            }
        }).samples;
    } catch (const HistoryError &) {
        return ColumnTrend::Unreadable;
    }
    if (rose && fell)
        return ColumnTrend::Varies;
    return rose ? ColumnTrend::Rises : fell ? ColumnTrend::Falls : ColumnTrend::Constant;
}

const char *trendWords(ColumnTrend trend)
{
    switch (trend) {
    case ColumnTrend::Rises:
        return "only rises";
    case ColumnTrend::Falls:
        return "only falls";
    case ColumnTrend::Constant:
        return "stays constant";
    default:
        return "";
    }
}

std::string numberedColumn(int column, const std::vector<std::string> &names)
{
    std::string text = "column " + std::to_string(column);
    const std::size_t i = static_cast<std::size_t>(column - 1);
    if (i < names.size() && !names[i].empty())
        text += " (\"" + names[i] + "\")";
    return text;
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string> &items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

// A clause as the place words it: a sentence in the dialog, a note's lower-case clause on the
// command line.
std::string wordedFor(std::string clause, EnteredIn place)
{
    if (place == EnteredIn::Dialog && !clause.empty()) {
        clause[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(clause[0])));
        clause += '.';
    }
    return clause;
}

// The first kColumnSurveyBytes of the input, cut after its last whole line when there is more.
std::string surveyedStart(std::istream &in, bool &cut)
{
    std::string text;
    char chunk[kHistoryChunkBytes];
    while (text.size() < kColumnSurveyBytes && in) {
        in.read(chunk,
            static_cast<std::streamsize>(std::min(sizeof chunk, kColumnSurveyBytes - text.size())));
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    cut = text.size() == kColumnSurveyBytes && in.peek() != std::char_traits<char>::eof();
    if (cut) {
        const std::size_t lineEnd = text.rfind('\n');
        text.resize(lineEnd == std::string::npos ? 0 : lineEnd + 1);
    }
    return text;
}

// Why `chosen` is taken: it is the first column that both rises and falls (`found`, or the first
// that cannot be read), or none does; each column in `passed` said why it was passed over.
std::string columnReason(int chosen, std::optional<ColumnTrend> found,
    const std::vector<ColumnTrend> &passed, const std::vector<std::string> &names,
    const std::string &within)
{
    std::string reason = numberedColumn(chosen, names) + " is taken";
    if (!found)
        reason += ", as no column both rises and falls";
    else if (*found == ColumnTrend::Varies)
        reason += ", the first column that both rises and falls";
    std::vector<std::string> why;
    for (std::size_t i = 0; i < passed.size(); ++i)
        why.push_back(numberedColumn(static_cast<int>(i) + 1, names) + " " + trendWords(passed[i]));
    if (!why.empty())
        reason += ": " + listed(why) + within;
    return reason;
}

} // namespace

DefaultColumn ChooseDefaultColumn(std::istream &in, EnteredIn place)
{
    DefaultColumn result;
    bool cut = false;
    const std::string start = surveyedStart(in, cut);
    std::istringstream previewIn(start);
    HistoryPreview preview;
    try {
        preview = PreviewHistory(previewIn, kSurveyHeaderLines);
    } catch (const HistoryError &) {
        return result;
    }
    if (preview.firstDataLine == 0 || preview.columnCount < 2)
        return result;
    std::vector<ColumnTrend> passed;
    std::optional<ColumnTrend> found;
    std::uint64_t samples = 0;
    for (int column = 1; column <= preview.columnCount && !found; ++column) {
        const ColumnTrend trend = trendOf(start, column, samples);
        if (trend == ColumnTrend::Varies || trend == ColumnTrend::Unreadable) {
            found = trend;
            result.column = column;
        } else {
            passed.push_back(trend);
        }
    }
    const std::string within
        = cut ? " in the first " + std::to_string(samples) + " samples" : std::string();
    result.reason
        = wordedFor(columnReason(result.column, found, passed, preview.names, within), place);
    return result;
}

DefaultColumn ChooseDefaultColumnOfFile(const std::string &path, EnteredIn place)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    try {
        return ChooseDefaultColumn(in, place);
    } catch (const std::exception &) {
        return {};
    }
}

std::string DescribeHistoryColumn(
    const HistoryFormat &format, const std::vector<std::string> &names)
{
    if (format.columnName.empty())
        return numberedColumn(format.column, names);
    const std::string_view wanted = unquote(format.columnName);
    const auto named = std::find(names.begin(), names.end(), wanted);
    if (named != names.end())
        return numberedColumn(static_cast<int>(named - names.begin()) + 1, names);
    return "column " + quoted(wanted);
}

std::optional<std::string> RefuseMonotonicCount(double cycles, std::uint64_t turningPoints,
    double gate, std::string_view column, EnteredIn place)
{
    if (!(cycles < 2) || turningPoints > 2)
        return std::nullopt;
    char count[32];
    std::snprintf(count, sizeof count, cycles == 1 ? "%g cycle" : "%g cycles", cycles);
    std::string clause = std::string(column) + " only rises or only falls";
    if (gate > 0)
        clause += " (reversals smaller than the gate aside)";
    clause += std::string(": its count is ") + count + ", which is no load spectrum";
    if (place == EnteredIn::Dialog)
        return wordedFor(clause, place) + " Choose the column that holds the load.";
    return clause + "; choose the column that holds the load with --column";
}

ReadControl HalfOfReading(const ReadControl &control, int pass)
{
    ReadControl half;
    half.cancel = control.cancel;
    if (control.progress)
        half.progress
            = [progress = control.progress, pass](std::uint64_t read, std::uint64_t total) {
                  progress((read + (pass == 0 ? 0 : total)) / 2, total);
              };
    return half;
}
