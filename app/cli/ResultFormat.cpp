#include "app/cli/ResultFormat.h"

#include "core/NumberText.h"
#include "core/Quantities.h"
#include "core/ResultTables.h"
#include "core/Spectrum.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr std::array<const char *, 4> kJsonNames
    = { "palmgren", "miner", "haibach", "corten_dolan" };

std::string validUtf8(std::string_view text) { return ValidUtf8(text); }

// Present for the hypotheses the type shows; a life also only where the hypothesis finds some
// damage (none at all leaves the engine without a life, which is then infinite) and, for Miner,
// where the results window shows a number: it shows "Infin." when the top level lies below the
// endurance limit.
struct Shown {
    std::array<bool, 4> value;
    std::array<bool, 4> life;
};

Shown shownOf(const CaseData &c)
{
    Shown s { ShownHypotheses(damageTypeOf(c)), {} };
    for (int h = 0; h < 4; ++h)
        s.life[h] = s.value[h] && c.DamageSum[h] > 0 && !(h == Miner && MinerLifeInfinite(c));
    return s;
}

// Writes into room made at the end of a string beforehand: a case's JSON has some 150 numbers
// and as many fixed texts, and one check of the room per case keeps putting them out cheap.
class Cursor {
public:
    Cursor(std::string &out, std::size_t most)
        : m_out(out)
    {
        const std::size_t start = out.size();
        out.resize(start + most);
        m_next = out.data() + start;
    }
    ~Cursor() { m_out.resize(static_cast<std::size_t>(m_next - m_out.data())); }
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    // A literal's length is known where it is written, so that its copy is a move or two of
    // the processor's, not a call.
    template <std::size_t N> void text(const char (&s)[N])
    {
        std::memcpy(m_next, s, N - 1);
        m_next += N - 1;
    }
    void number(double value) { m_next = WriteJsonNumber(m_next, value); }

private:
    std::string &m_out;
    char *m_next;
};

template <std::size_t N>
void hypothesis(Cursor &w, const char (&key)[N], double value, bool present)
{
    w.text(key);
    if (present)
        w.number(value);
    else
        w.text("null");
}

template <std::size_t N>
void hypotheses(Cursor &w, const char (&opening)[N], const HypothesisArray &values,
    const std::array<bool, 4> &present)
{
    w.text(opening);
    hypothesis(w, "\"palmgren\":", values[0], present[0]);
    hypothesis(w, ",\"miner\":", values[1], present[1]);
    hypothesis(w, ",\"haibach\":", values[2], present[2]);
    hypothesis(w, ",\"corten_dolan\":", values[3], present[3]);
    w.text("}");
}

// Every object names its input; a line of standard input without a name of its own has null.
void appendJsonName(std::string &out, const InputName &input)
{
    out += "\"file\":";
    if (input.text)
        AppendJsonString(out, *input.text);
    else
        out += "null";
    out += ',';
}

// A text cell: control characters escaped as in the table; one that a spreadsheet would take
// for a formula (it begins with =, +, - or @) gets a "'" before it and quotes around it, so that
// it shows as the text it is. Numbers are written as numbers, never through here.
void appendCsvField(std::string &out, std::string_view text)
{
    std::string cell = DisplayText(text);
    const bool formula
        = !cell.empty() && std::string_view("=+-@").find(cell[0]) != std::string_view::npos;
    if (formula)
        cell.insert(0, 1, '\'');
    if (!formula && cell.find_first_of(",\"") == std::string::npos) {
        out += cell;
        return;
    }
    out += '"';
    for (const char ch : cell) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    out += '"';
}

// Pads to a width counted in characters, not bytes ("σ" and "·" are two bytes each).
void appendPadded(std::string &out, std::string_view text, std::size_t width, bool right)
{
    std::size_t characters = 0;
    for (const char ch : text)
        characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    const std::string pad(width > characters ? width - characters : 0, ' ');
    if (right)
        out += pad;
    out += text;
    if (!right)
        out += pad;
}

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

constexpr std::size_t kCaptionWidth = 28;
constexpr std::size_t kSymbolWidth = 4;
constexpr std::size_t kUnitWidth = 8;
constexpr std::size_t kColumnWidth = 14;

std::string inputLabel(const InputName &input)
{
    if (input.line == 0)
        return DisplayText(input.text.value_or(""));
    std::string label = "line " + std::to_string(input.line);
    if (input.text)
        label += " (" + DisplayText(*input.text) + ")";
    return label;
}

// The message of a refused input as JSON and CSV carry it: a line's number comes first.
std::string errorText(const InputName &input, std::string_view message)
{
    std::string text = input.line ? "line " + std::to_string(input.line) + ": " : std::string();
    text += message;
    return text;
}

// The assessment's rows by hypothesis, as the JSON and CSV name them: a life, a search's answer
// or the static safety at an answer.
constexpr std::array<const char *, kAssessmentRowCount> kAssessedNames
    = { "life", "life_hours", "survival_life", "survival_life_hours", "load_factor",
          "endurance_limit", "load_factor_kst", "endurance_limit_kst" };

constexpr std::array<AssessmentRow, kAssessmentRowCount> kAssessedRows = { AssessmentRow::Life,
    AssessmentRow::LifeHours, AssessmentRow::SurvivalLife, AssessmentRow::SurvivalLifeHours,
    AssessmentRow::LoadFactor, AssessmentRow::EnduranceLimit, AssessmentRow::LoadFactorStaticSafety,
    AssessmentRow::EnduranceLimitStaticSafety };

enum class RowKind { Life, Search, StaticSafety };

RowKind kindOf(AssessmentRow row)
{
    switch (row) {
    case AssessmentRow::LoadFactor:
    case AssessmentRow::EnduranceLimit:
        return RowKind::Search;
    case AssessmentRow::LoadFactorStaticSafety:
    case AssessmentRow::EnduranceLimitStaticSafety:
        return RowKind::StaticSafety;
    default:
        return RowKind::Life;
    }
}

std::optional<AssessedLife> assessedLife(const HypothesisAssessment &r, AssessmentRow row)
{
    switch (row) {
    case AssessmentRow::Life:
        return r.life;
    case AssessmentRow::LifeHours:
        return r.lifeHours;
    case AssessmentRow::SurvivalLife:
        return r.survivalLife;
    case AssessmentRow::SurvivalLifeHours:
        return r.survivalLifeHours;
    default:
        return std::nullopt;
    }
}

SearchedValue searchedValue(AssessmentRow row)
{
    return row == AssessmentRow::LoadFactor || row == AssessmentRow::LoadFactorStaticSafety
        ? SearchedValue::LoadFactor
        : SearchedValue::EnduranceLimit;
}

const SearchResult &searched(const HypothesisAssessment &r, AssessmentRow row)
{
    return searchedValue(row) == SearchedValue::LoadFactor ? r.loadFactor : r.enduranceLimit;
}

// Which rows an assessment has: hours only where the case has them, the searches only for a
// target life.
bool hasRow(const Assessment &a, AssessmentRow row)
{
    switch (row) {
    case AssessmentRow::LifeHours:
    case AssessmentRow::SurvivalLifeHours:
        return a.hypotheses[Palmgren].lifeHours.has_value();
    case AssessmentRow::Life:
    case AssessmentRow::SurvivalLife:
        return true;
    default:
        return a.targetAxisLife.has_value();
    }
}

// A number; null where infinite (no damage), as the results' lives; a life past the largest
// double in words.
void appendJsonLife(std::string &out, const AssessedLife &life)
{
    if (life.beyondRange)
        out += "\"out_of_range\"";
    else if (life.infinite())
        out += "null";
    else
        AppendNumber(out, life.value);
}

// A number when found; otherwise an object that says why not, with the value the search ended
// at and the life there.
void appendJsonSearch(std::string &out, const SearchResult &r)
{
    switch (r.outcome) {
    case SearchOutcome::NotAsked:
        out += "null";
        return;
    case SearchOutcome::Found:
        AppendNumber(out, r.value);
        return;
    case SearchOutcome::OutOfRange:
    case SearchOutcome::JumpsOver:
        out += r.outcome == SearchOutcome::OutOfRange ? R"({"not_reachable":"out_of_range")"
                                                      : R"({"not_reachable":"jumps_over")";
        out += ",\"value\":";
        AppendNumber(out, r.value);
        out += ",\"life\":";
        appendJsonLife(out, r.life);
        out += '}';
        return;
    case SearchOutcome::Fault:
        out += "{\"fault\":";
        AppendJsonString(out, r.fault);
        out += ",\"value\":";
        AppendNumber(out, r.value);
        out += '}';
        return;
    }
}

// The static safety at a value found, or at a jump's value that still meets the target; null
// where the search gave no such value.
void appendJsonStaticSafety(std::string &out, const SearchResult &r)
{
    if (r.hasAnswer())
        AppendNumber(out, r.staticSafety);
    else
        out += "null";
}

void appendJsonCell(std::string &out, const HypothesisAssessment &r, AssessmentRow row)
{
    switch (kindOf(row)) {
    case RowKind::Life:
        appendJsonLife(out, *assessedLife(r, row));
        return;
    case RowKind::Search:
        appendJsonSearch(out, searched(r, row));
        return;
    case RowKind::StaticSafety:
        appendJsonStaticSafety(out, searched(r, row));
        return;
    }
}

void appendJsonAssessment(
    std::string &out, const AssessmentOutput &assessment, const std::array<bool, 4> &shown)
{
    const Assessment &a = assessment.result;
    out += ",\"assessment\":{\"allowable_damage\":";
    AppendNumber(out, assessment.input.allowableDamage);
    out += ",\"survival\":";
    AppendNumber(out, assessment.input.survivalPercent);
    out += ",\"scatter\":";
    AppendNumber(out, assessment.input.scatter);
    out += ",\"survival_factor\":";
    AppendNumber(out, a.survivalFactor);
    if (a.targetAxisLife) {
        out += ",\"target_life\":";
        AppendNumber(out, *a.targetAxisLife);
    }
    for (const AssessmentRow row : kAssessedRows) {
        if (!hasRow(a, row))
            continue;
        out += ",\"";
        out += kAssessedNames[static_cast<int>(row)];
        out += "\":{";
        for (int h = 0; h < 4; ++h) {
            if (h > 0)
                out += ',';
            out += '"';
            out += kJsonNames[h];
            out += "\":";
            if (shown[h])
                appendJsonCell(out, a.hypotheses[h], row);
            else
                out += "null";
        }
        out += '}';
    }
    out += '}';
}

constexpr int kCsvAssessedColumns = 5 + 4 * static_cast<int>(kAssessedRows.size());

void appendCsvAssessmentHeader(std::string &out)
{
    for (const char *name :
        { "allowable_damage", "survival", "scatter", "survival_factor", "target_life" }) {
        out += ",assessment_";
        out += name;
    }
    for (const char *row : kAssessedNames) {
        for (const char *h : kJsonNames) {
            out += ",assessment_";
            out += row;
            out += '_';
            out += h;
        }
    }
}

// A search that finds nothing says why, as its JSON does.
void appendCsvSearch(std::string &out, const SearchResult &found)
{
    switch (found.outcome) {
    case SearchOutcome::NotAsked:
        break;
    case SearchOutcome::Found:
        AppendNumber(out, found.value);
        break;
    case SearchOutcome::OutOfRange:
        out += "out_of_range";
        break;
    case SearchOutcome::JumpsOver:
        out += "jumps_over";
        break;
    case SearchOutcome::Fault:
        appendCsvField(out, found.fault);
        break;
    }
}

void appendCsvCell(std::string &out, const HypothesisAssessment &r, AssessmentRow row)
{
    switch (kindOf(row)) {
    case RowKind::Life: {
        const AssessedLife life = *assessedLife(r, row);
        if (life.beyondRange)
            out += "out_of_range";
        else if (life.infinite())
            out += "inf";
        else
            AppendNumber(out, life.value);
        return;
    }
    case RowKind::Search:
        appendCsvSearch(out, searched(r, row));
        return;
    case RowKind::StaticSafety:
        if (searched(r, row).hasAnswer())
            AppendNumber(out, searched(r, row).staticSafety);
        return;
    }
}

// Empty where the row or the hypothesis is missing, or where JSON has null.
void appendCsvAssessment(
    std::string &out, const AssessmentOutput &assessment, const std::array<bool, 4> &shown)
{
    const Assessment &a = assessment.result;
    for (const double value : { assessment.input.allowableDamage, assessment.input.survivalPercent,
             assessment.input.scatter, a.survivalFactor }) {
        out += ',';
        AppendNumber(out, value);
    }
    out += ',';
    if (a.targetAxisLife)
        AppendNumber(out, *a.targetAxisLife);
    for (const AssessmentRow row : kAssessedRows) {
        for (int h = 0; h < 4; ++h) {
            out += ',';
            if (shown[h] && hasRow(a, row))
                appendCsvCell(out, a.hypotheses[h], row);
        }
    }
}

// The assessment window's answer texts, right-aligned in the columns here and so without their
// leading spaces; an engine's message may hold any bytes.
std::string assessedText(const HypothesisAssessment &r, AssessmentRow row)
{
    switch (kindOf(row)) {
    case RowKind::Life:
        return std::string(trimmed(AssessmentLifeText(*assessedLife(r, row))));
    case RowKind::Search: {
        const SearchResult &found = searched(r, row);
        const std::string text = TargetSearchText(found, searchedValue(row));
        return found.outcome == SearchOutcome::Fault ? validUtf8(text) : std::string(trimmed(text));
    }
    case RowKind::StaticSafety:
        return std::string(trimmed(AnswerStaticSafetyText(searched(r, row))));
    }
    return {};
}

// The results and the levels, into room made for them at once.
void appendJsonResults(std::string &out, const CaseData &c, const Shown &shown)
{
    const int p = LevelsOf(c);
    // Fixed texts of at most 400 bytes and 18 numbers, and per level at most 120 bytes and 6
    // numbers, each number at most 24 characters.
    Cursor w(out, 400 + 18 * 24 + p * (120 + 6 * 24));
    hypotheses(w, "\"damage\":{", c.DamageSum, shown.value);
    hypotheses(w, ",\"equivalent_load\":{", c.EquivalentLoad, shown.value);
    hypotheses(w, ",\"relative_equivalent_load\":{", c.RelEquivalentLoad, shown.value);
    hypotheses(w, ",\"life\":{", c.ServiceLife, shown.life);
    w.text(",\"kc\":");
    w.number(c.EnduranceSafety);
    w.text(",\"kst\":");
    w.number(c.StaticSafety);
    w.text(",\"levels\":[");
    for (int k = 0; k < p; ++k) {
        if (k > 0)
            w.text(",");
        w.text("{\"load\":");
        w.number(c.LevelLoads[k]);
        w.text(",\"cycles\":");
        w.number(c.ClassCycles[k]);
        const HypothesisArray level = { c.LevelDamage[0][k], c.LevelDamage[1][k],
            c.LevelDamage[2][k], c.LevelDamage[3][k] };
        hypotheses(w, ",\"damage\":{", level, shown.value);
        w.text("}");
    }
    w.text("]");
}

// The unit of an assessment row in the table.
std::string_view assessedUnit(const CaseData &c, AssessmentRow row)
{
    switch (row) {
    case AssessmentRow::LifeHours:
    case AssessmentRow::SurvivalLifeHours:
        return "[hrs]";
    case AssessmentRow::EnduranceLimit:
        return loadQuantityOf(c).unitText;
    case AssessmentRow::LoadFactor:
    case AssessmentRow::LoadFactorStaticSafety:
    case AssessmentRow::EnduranceLimitStaticSafety:
        return "[-]";
    default:
        return c.AxisUnitText;
    }
}

// Whether a shown hypothesis's answer puts the top load above the static strength.
bool answersRiskStaticFailure(const Assessment &a, const std::array<bool, 4> &shown)
{
    for (int h = 0; h < 4; ++h) {
        const HypothesisAssessment &r = a.hypotheses[h];
        if (shown[h]
            && (AnswerRisksStaticFailure(r.loadFactor)
                || AnswerRisksStaticFailure(r.enduranceLimit)))
            return true;
    }
    return false;
}

// The assessment window's rows, under a header that names what the assessment was asked with.
void appendTextAssessment(std::string &out, const CaseData &c, const AssessmentOutput &assessment,
    const std::array<bool, 4> &shown, int columns)
{
    const Assessment &a = assessment.result;
    std::string header = "Assessment: D_allow = ";
    AppendNumber(header, assessment.input.allowableDamage);
    header += ", P_s = ";
    AppendNumber(header, assessment.input.survivalPercent);
    header += " %, T_N = ";
    AppendNumber(header, assessment.input.scatter);
    if (a.targetAxisLife) {
        header += ", target ";
        AppendNumber(header, *a.targetAxisLife);
        header += ' ';
        header += c.AxisUnitText;
    }
    out += header;
    out += '\n';
    for (const AssessmentRow row : kAssessedRows) {
        if (!hasRow(a, row))
            continue;
        // No symbol column: the captions are longer than the results window's.
        appendPadded(out, AssessmentRowCaption(row), kCaptionWidth + kSymbolWidth, false);
        appendPadded(out, assessedUnit(c, row), kUnitWidth, false);
        for (int h = 0; h < columns; ++h)
            appendPadded(out, shown[h] ? assessedText(a.hypotheses[h], row) : std::string(),
                kColumnWidth, true);
        out += '\n';
    }
    if (answersRiskStaticFailure(a, shown)) {
        out += kAnswerStaticFailureWarning;
        out += '\n';
    }
}

} // namespace

void AppendJsonResult(
    std::string &out, const InputName &input, const CaseData &c, const AssessmentOutput *assessment)
{
    const Shown shown = shownOf(c);
    out += '{';
    appendJsonName(out, input);
    appendJsonResults(out, c, shown);
    if (assessment)
        appendJsonAssessment(out, *assessment, shown.value);
    out += "}\n";
}

void AppendJsonError(std::string &out, const InputName &input, std::string_view message)
{
    out += '{';
    appendJsonName(out, input);
    out += "\"error\":";
    AppendJsonString(out, errorText(input, message));
    out += "}\n";
}

std::string CaseRefusalText(const CaseRefusal &refusal)
{
    std::string text = refusal.field;
    if (refusal.level > 0)
        text += " of level " + std::to_string(refusal.level);
    text += " = ";
    AppendNumber(text, refusal.value);
    text += ": ";
    text += refusal.refusal.message;
    return text;
}

void AppendJsonRefusal(std::string &out, const InputName &input, const CaseRefusal &refusal)
{
    out += '{';
    appendJsonName(out, input);
    out += "\"error\":";
    AppendJsonString(out, errorText(input, CaseRefusalText(refusal)));
    out += ",\"field\":";
    AppendJsonString(out, refusal.field);
    if (refusal.level > 0)
        out += ",\"level\":" + std::to_string(refusal.level);
    out += ",\"value\":";
    if (std::isfinite(refusal.value))
        AppendNumber(out, refusal.value);
    else
        out += "null";
    out += ",\"message\":";
    AppendJsonString(out, refusal.refusal.message);
    out += "}\n";
}

void AppendCsvHeader(std::string &out, bool assessed)
{
    out += "file";
    for (const char *quantity :
        { "damage", "equivalent_load", "relative_equivalent_load", "life" }) {
        for (const char *h : kJsonNames) {
            out += ',';
            out += quantity;
            out += '_';
            out += h;
        }
    }
    out += ",kc,kst";
    if (assessed)
        appendCsvAssessmentHeader(out);
    out += ",error\n";
}

void AppendCsvResult(
    std::string &out, const InputName &input, const CaseData &c, const AssessmentOutput *assessment)
{
    const Shown shown = shownOf(c);
    appendCsvField(out, input.text.value_or(""));
    for (const HypothesisArray *values :
        { &c.DamageSum, &c.EquivalentLoad, &c.RelEquivalentLoad, &c.ServiceLife }) {
        const bool life = values == &c.ServiceLife;
        for (int h = 0; h < 4; ++h) {
            out += ',';
            if (!shown.value[h])
                continue;
            if (life && !shown.life[h])
                out += "inf";
            else
                AppendNumber(out, (*values)[h]);
        }
    }
    out += ',';
    AppendNumber(out, c.EnduranceSafety);
    out += ',';
    AppendNumber(out, c.StaticSafety);
    if (assessment)
        appendCsvAssessment(out, *assessment, shown.value);
    out += ",\n";
}

void AppendCsvError(
    std::string &out, const InputName &input, std::string_view message, bool assessed)
{
    appendCsvField(out, input.text.value_or(""));
    out += std::string(16 + 2 + (assessed ? kCsvAssessedColumns : 0) + 1, ',');
    appendCsvField(out, errorText(input, message));
    out += '\n';
}

void AppendTextResult(
    std::string &out, const InputName &input, const CaseData &c, const AssessmentOutput *assessment)
{
    const DamageTypeInfo &type = damageTypeOf(c);
    const LoadQuantityInfo &load = loadQuantityOf(c);
    const Shown shown = shownOf(c);
    const int columns = type.palmgrenOnly ? 1 : 4;

    out += input.text ? DisplayText(*input.text) : inputLabel(input);
    out += '\n';
    out += std::string(kCaptionWidth + kSymbolWidth + kUnitWidth, ' ');
    for (int h = 0; h < columns; ++h)
        appendPadded(out, kHypothesisCaptions[h], kColumnWidth, true);
    out += '\n';

    const auto row = [&](std::string_view caption, const std::string &symbol, std::string_view unit,
                         auto text) {
        appendPadded(out, caption, kCaptionWidth, false);
        appendPadded(out, symbol, kSymbolWidth, false);
        appendPadded(out, unit, kUnitWidth, false);
        for (int h = 0; h < columns; ++h)
            appendPadded(out, shown.value[h] ? text(h) : std::string(), kColumnWidth, true);
        out += '\n';
    };
    const auto trimmedText = [](const std::string &s) { return std::string(trimmed(s)); };
    row(kDamageRowCaption, "Dc", "[-]",
        [&](int h) { return trimmedText(FormatFixed(c.DamageSum[h], 1, 4)); });
    row(load.equivalentCaption, std::string(load.symbol) + "e", load.unitText,
        [&](int h) { return trimmedText(FormatFixed(c.EquivalentLoad[h], 5, 0)); });
    row(kRelativeRowCaption, "KA", "[-]",
        [&](int h) { return trimmedText(FormatFixed(c.RelEquivalentLoad[h], 1, 4)); });
    row(kLifeRowCaption, "Lc", c.AxisUnitText, [&](int h) {
        return shown.life[h] ? trimmedText(FormatLarge(c.ServiceLife[h], 5))
                             : std::string("Infin.");
    });

    const char *enduranceCaption = EnduranceSafetyCaption(type);
    const char *staticCaption = StaticSafetyCaption(type);
    constexpr std::size_t kSafetyWidth = 50;
    appendPadded(out, enduranceCaption, kSafetyWidth, false);
    out += "Kc  = " + FormatFixed(c.EnduranceSafety, 1, 3) + '\n';
    appendPadded(out, staticCaption, kSafetyWidth, false);
    out += "Kst = " + FormatFixed(c.StaticSafety, 1, 3);
    if (c.StaticSafety < 1)
        out += "   ---->  Risk of static failure !";
    out += '\n';
    if (assessment)
        appendTextAssessment(out, c, *assessment, shown.value, columns);
    out += '\n';
}

void AppendTextError(std::string &out, const InputName &input, std::string_view message)
{
    out += "vizo-cli: " + inputLabel(input) + ": " + DisplayText(message) + '\n';
}
