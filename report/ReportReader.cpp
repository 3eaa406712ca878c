#include "report/ReportFormat.h"

#include "core/NumberText.h"
#include "core/Quantities.h"
#include "core/Spectrum.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kBufferLines = 141;
constexpr std::size_t kLineWidth = 78;

// The first CR or LF from `p` on, or `end`: sixteen bytes compared at once where the processor
// has SSE2 (every x86-64 one), else the C library's search for each.
const char *lineBreak(const char *p, const char *const end)
{
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const auto marks = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, feed), _mm_cmpeq_epi8(bytes, cr))));
        if (marks != 0)
            return p + std::countr_zero(marks);
    }
    while (p != end && *p != '\n' && *p != '\r')
        ++p;
    return p;
#else
    const auto left = [&p](const char *to) { return static_cast<std::size_t>(to - p); };
    const void *feed = std::memchr(p, '\n', left(end));
    const char *lineEnd = feed ? static_cast<const char *>(feed) : end;
    if (const void *cr = std::memchr(p, '\r', left(lineEnd)))
        lineEnd = static_cast<const char *>(cr);
    return lineEnd;
#endif
}

// The file split at its line ends (CR LF, LF or a lone CR). A line end at the very end of the
// file starts no further line; an empty file is one empty line.
void splitLines(std::string_view bytes, std::vector<std::string_view> &lines)
{
    const char *const end = bytes.data() + bytes.size();
    const char *start = bytes.data();
    for (;;) {
        const char *lineEnd = lineBreak(start, end);
        if (lineEnd == end)
            break;
        lines.emplace_back(start, static_cast<std::size_t>(lineEnd - start));
        start = lineEnd + 1;
        if (*lineEnd == '\r' && start != end && *start == '\n')
            ++start;
    }
    if (start != end || lines.empty())
        lines.emplace_back(start, static_cast<std::size_t>(end - start));
}

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

[[noreturn]] void refuse(const std::string &why) { throw ReportError(why); }

// The lines the values are read from: at most 141 of the current file, each cut to 78 characters.
class ReportLines {
public:
    explicit ReportLines(const std::vector<std::string_view> &fileLines)
        : m_lines(fileLines.data(), std::min(fileLines.size(), kBufferLines))
    {
    }

    // Entry n from its first decimal digit to its end; a "-" right before that digit is the
    // value's sign and belongs to it.
    std::string_view LineValueText(std::size_t n) const
    {
        if (n < 1 || n > m_lines.size())
            refuse("The report ends before line " + std::to_string(n));
        const std::string_view line = m_lines[n - 1].substr(0, kLineWidth);
        const std::size_t digit = static_cast<std::size_t>(
            std::find_if(line.begin(), line.end(), isDigit) - line.begin());
        if (digit == line.size())
            refuse("Line " + std::to_string(n) + " holds no value");
        const std::size_t from = digit > 0 && line[digit - 1] == '-' ? digit - 1 : digit;
        return line.substr(from);
    }

    double value(std::size_t n) const
    {
        const std::optional<double> v = ReadNumber(LineValueText(n));
        if (!v)
            refuse("Line " + std::to_string(n) + " holds no number");
        return *v;
    }

private:
    std::span<const std::string_view> m_lines;
};

// Reads the spectrum rows from the file itself, number by number: blanks, tabs and line ends
// separate the numbers, and past the end of the file every number reads as 0.
class TokenReader {
public:
    TokenReader(const std::vector<std::string_view> &lines, std::size_t firstLine)
        : m_lines(lines)
        , m_line(firstLine)
    {
    }

    std::optional<std::string_view> next()
    {
        while (m_line < m_lines.size()) {
            const std::string_view line = m_lines[m_line];
            while (m_column < line.size() && (line[m_column] == ' ' || line[m_column] == '\t'))
                ++m_column;
            if (m_column == line.size()) {
                ++m_line;
                m_column = 0;
                continue;
            }
            const std::size_t start = m_column;
            while (m_column < line.size() && line[m_column] != ' ' && line[m_column] != '\t')
                ++m_column;
            return line.substr(start, m_column - start);
        }
        return std::nullopt;
    }

    void nextLine()
    {
        if (m_line < m_lines.size())
            ++m_line;
        m_column = 0;
    }

private:
    const std::vector<std::string_view> &m_lines;
    std::size_t m_line;
    std::size_t m_column = 0;
};

double readSpectrumNumber(TokenReader &in)
{
    const std::optional<std::string_view> token = in.next();
    if (!token)
        return 0;
    const std::optional<double> v = ReadNumber(*token);
    if (!v)
        refuse("The spectrum holds \"" + std::string(*token) + "\" where a number belongs");
    return *v;
}

// The option codes of the first line. Returns the damage type they name.
const DamageTypeInfo &readOptionCodes(std::string_view firstLine, CaseData &r)
{
    const std::string_view codes = firstLine.substr(0, 255);
    const auto code = [&codes](std::size_t i) { return i < codes.size() ? codes[i] : '\0'; };
    const std::optional<DamageType> damage = fromCode<DamageType>(code(0));
    if (!damage)
        refuse("The report names no known type of damage");
    r.DamageType = *damage;
    const DamageTypeInfo *type = damageType(*damage);
    // An unknown unit code keeps the unit the case had.
    if (const LoadQuantityInfo *load = loadQuantityByFileCode(code(1)))
        SetLoadQuantity(r, *load);
    r.Ductile = code(2) == '1';
    r.AbsoluteInput = code(3) == '1';
    r.CumulativeInput = code(4) == '1';
    // Only the unit text: the axis switch of the main window sets the quantity when the window
    // takes the case over.
    if (const AxisQuantityInfo *axis = axisQuantityByFileCode(code(5)))
        r.AxisUnitText = axis->unitText;
    r.SpectrumByFormula = code(6) == '1';
    return *type;
}

// The static strength (or the gears' relative factor) and the Wöhler curve.
void readCurve(const ReportLines &buffer, const DamageTypeInfo &type, CaseData &r)
{
    r.StaticStrength = buffer.value(9);
    if (type.relativeStatic)
        r.RelativeStaticFactor = r.StaticStrength;
    r.EnduranceLimit = buffer.value(12);
    r.BaseCycles = buffer.value(13);
    r.Exponent = buffer.value(14);
    if (type.hasHaibachRows) {
        r.HaibachExponent = buffer.value(15);
        r.CortenDolanFactor = buffer.value(16);
    }
}

// The level count, the rated load and the spectrum length, `shift` lines up for bearings.
void readSpectrumValues(const ReportLines &buffer, std::size_t shift, CaseData &r)
{
    const std::optional<long long> levels = ReadWholeNumber(buffer.LineValueText(20 - shift));
    // The spectrum arrays hold 20 levels: any other count would read past them.
    if (!levels || *levels < 1 || *levels > 20)
        refuse("The report has no level count from 1 to 20");
    r.LevelCount = static_cast<std::uint16_t>(*levels);
    r.RatedLoad = buffer.value(21 - shift);
    r.SpectrumLength = buffer.value(26 - shift);
}

// The rows of the spectrum, the highest level first, from the file's line `firstLine` on.
void readSpectrumRows(
    const std::vector<std::string_view> &lines, std::size_t firstLine, CaseData &r)
{
    TokenReader in(lines, firstLine);
    for (int k = r.LevelCount; k >= 1; --k) {
        if (const std::optional<std::string_view> level = in.next();
            level && !ReadWholeNumber(*level))
            refuse(
                "The spectrum holds \"" + std::string(*level) + "\" where a level number belongs");
        r.InputLoads[k - 1] = readSpectrumNumber(in);
        r.InputCycles[k - 1] = readSpectrumNumber(in);
        in.nextLine();
    }
}

// What the formula window made the spectrum from: the lines after the p level rows.
void readFormulaInputs(const ReportLines &buffer, std::size_t base, CaseData &r)
{
    r.MaxLoad = buffer.value(base + 32);
    r.MinLoad = buffer.value(base + 33);
    r.Aggressiveness = buffer.value(base + 34);
    r.CyclesAtMin = buffer.value(base + 36);
    r.CyclesAtMax = buffer.value(base + 37);
}

} // namespace

void ParseReport(const std::string &fileBytes, CaseData &c)
{
    // Room for a report's lines at once; a longer file grows it.
    std::vector<std::string_view> lines;
    lines.reserve(kBufferLines);
    splitLines(fileBytes, lines);
    const ReportLines buffer(lines);

    // Everything is read into a copy first, so that a refused file changes nothing.
    CaseData r = c;
    const DamageTypeInfo &type = readOptionCodes(lines[0], r);
    // Bearings have no Haibach and Corten-Dolan lines: everything after them is two lines up.
    const std::size_t shift = type.hasHaibachRows ? 0 : 2;
    readCurve(buffer, type, r);
    readSpectrumValues(buffer, shift, r);
    readSpectrumRows(lines, 28 - shift, r);
    LevelsToGrid(r);
    if (r.SpectrumByFormula)
        readFormulaInputs(buffer, r.LevelCount - shift, r);
    c = std::move(r);
}
