#include "core/EntryChecks.h"

#include "core/Quantities.h"
#include "core/Spectrum.h"

#include <cmath>
#include <limits>

namespace {

constexpr Refusal error(const char *message) { return { message, BoxKind::Error }; }
constexpr Refusal plain(const char *message) { return { message, BoxKind::Plain }; }

constexpr Refusal kBadNumber = error("Incorrect number format.");
constexpr Refusal kInvalid = plain("Invalid input");

using Value = std::optional<double>;

bool positive(Value value) { return value && *value > 0; }

// ---- The rules -----------------------------------------------------------------------------
// What a field refuses, split into the value's own tests and its tests against the rest of the
// case as it stands. The field's check runs both on what the user typed; the check of a whole
// case runs every value's own tests before any test against another value. Neither changes the
// case.

Verdict enduranceLimitOwn(const CaseData &, Value value)
{
    if (!positive(value))
        return error("Invalid input of Endurance limit.");
    return std::nullopt;
}

Verdict enduranceLimitAgainst(const CaseData &c, double value)
{
    // The blank before the full stop is kept as users know the message.
    if (damageTypeOf(c).hasMaterial && value >= c.StaticStrength)
        return error("Endurance limit can not be greater than ultimate strength(yield point) .");
    return std::nullopt;
}

Verdict baseCyclesOwn(const CaseData &, Value value)
{
    if (!positive(value))
        return error("Invalid input of Base number of cycles.");
    return std::nullopt;
}

Verdict exponentOwn(const CaseData &, Value value)
{
    if (!positive(value))
        return error("Invalid input of Exponent.");
    return std::nullopt;
}

Verdict haibachExponentOwn(const CaseData &, Value value)
{
    if (!positive(value))
        return error("Invalid input of Haibach exponent correction.");
    return std::nullopt;
}

Verdict haibachExponentAgainst(const CaseData &c, double value)
{
    if (value <= c.Exponent)
        return error("Haibach exponent must be greater than Exponent w.");
    return std::nullopt;
}

Verdict cortenDolanFactorOwn(const CaseData &, Value value)
{
    if (!positive(value))
        return error("Invalid input of Corten-Dolan exponent correction.");
    return std::nullopt;
}

// The static row: a strength, or for gears the relative factor. The two tests after the first
// are of different damage types, so their order does not matter.
Verdict staticStrengthOwn(const CaseData &c, Value value)
{
    if (!positive(value))
        return error("Invalid input.");
    if (damageTypeOf(c).relativeStatic && *value <= 1)
        return error("Coefficient must be greater than 1.");
    return std::nullopt;
}

Verdict staticStrengthAgainst(const CaseData &c, double value)
{
    if (damageTypeOf(c).hasMaterial && c.EnduranceLimit >= value)
        return error("Ultimate strength (yield point) can not be smaller than endurance limit.");
    return std::nullopt;
}

Verdict ratedLoadOwn(const CaseData &, Value value)
{
    if (!positive(value))
        return kBadNumber;
    return std::nullopt;
}

// The formula window's spectrum length, and its minimal-level count N1 that it is tied to.
Verdict formulaLengthOwn(const CaseData &, Value value)
{
    if (!positive(value))
        return kBadNumber;
    return std::nullopt;
}

Verdict formulaLengthAgainst(const CaseData &c, double value)
{
    if (c.CyclesAtMax > 0 && value < c.CyclesAtMax)
        return error("Must be greater than Np.");
    return std::nullopt;
}

// A cell of the grid's cycle column or load column, row r (0 top), against the other rows of
// that column in grid order.
Verdict gridCyclesOwn(Value value)
{
    if (!positive(value))
        return kInvalid;
    return std::nullopt;
}

Verdict gridCyclesAgainst(const CaseData &c, const LevelArray &column, int r, double value)
{
    if (!c.CumulativeInput)
        return std::nullopt;
    // Only shown rows are compared: a hidden row may hold anything (the total after a
    // class/cumulative round trip, a spectrum of more levels), and the user cannot see it.
    if (r > 0 && !(value > column[r - 1]))
        return plain("Entry must be greater than foregoing");
    if (r + 1 < c.LevelCount && value >= column[r + 1] && column[r + 1] > 0)
        return plain("Entry must be smaller than following");
    return std::nullopt;
}

Verdict gridLoadOwn(Value value)
{
    if (!value)
        return kInvalid;
    return std::nullopt;
}

Verdict gridLoadAgainst(const CaseData &c, const LevelArray &column, int r, double value)
{
    if (c.AbsoluteInput && r > 0 && value >= column[r - 1])
        return plain("Entry must be smaller than foregoing");
    return std::nullopt;
}

using OwnTests = Verdict (*)(const CaseData &, Value);
using TestsAgainst = Verdict (*)(const CaseData &, double);

Verdict bothTests(OwnTests own, TestsAgainst against, const CaseData &c, Value value)
{
    if (Verdict refusal = own(c, value))
        return refusal;
    return against ? against(c, *value) : std::nullopt;
}

// Stores the value (0 for no number), then tests it.
Verdict storeAndTest(double &field, OwnTests own, TestsAgainst against, CaseData &c, Value value)
{
    field = value.value_or(0.0);
    return bothTests(own, against, c, value);
}

} // namespace

Verdict CheckEnduranceLimit(CaseData &c, std::optional<double> value)
{
    return storeAndTest(c.EnduranceLimit, enduranceLimitOwn, enduranceLimitAgainst, c, value);
}

Verdict CheckBaseCycles(CaseData &c, std::optional<double> value)
{
    return storeAndTest(c.BaseCycles, baseCyclesOwn, nullptr, c, value);
}

Verdict CheckExponent(CaseData &c, std::optional<double> value)
{
    if (Verdict refusal = storeAndTest(c.Exponent, exponentOwn, nullptr, c, value))
        return refusal;
    c.HaibachExponent = 2 * c.Exponent - 1;
    return std::nullopt;
}

Verdict CheckHaibachExponent(CaseData &c, std::optional<double> value)
{
    return storeAndTest(c.HaibachExponent, haibachExponentOwn, haibachExponentAgainst, c, value);
}

Verdict CheckCortenDolanFactor(CaseData &c, std::optional<double> value)
{
    return storeAndTest(c.CortenDolanFactor, cortenDolanFactorOwn, nullptr, c, value);
}

Verdict CheckStaticStrength(CaseData &c, std::optional<double> value)
{
    if (Verdict refusal = bothTests(staticStrengthOwn, staticStrengthAgainst, c, value))
        return refusal;
    c.StaticStrength = *value;
    if (damageTypeOf(c).relativeStatic)
        c.RelativeStaticFactor = *value;
    return std::nullopt;
}

Verdict CheckGridLevelCount(std::optional<long long> count)
{
    if (!count || *count < 1 || *count > 20)
        return kInvalid;
    return std::nullopt;
}

Verdict CheckGridCycles(CaseData &c, int r, std::optional<double> value)
{
    c.GridCycles[r] = value.value_or(0.0);
    if (Verdict refusal = gridCyclesOwn(value))
        return refusal;
    return gridCyclesAgainst(c, c.GridCycles, r, *value);
}

Verdict CheckGridLoad(CaseData &c, int r, std::optional<double> value)
{
    c.GridLoads[r] = value.value_or(0);
    if (Verdict refusal = gridLoadOwn(value))
        return refusal;
    return gridLoadAgainst(c, c.GridLoads, r, *value);
}

Verdict CheckRatedLoad(CaseData &c, std::optional<double> value)
{
    if (Verdict refusal = ratedLoadOwn(c, value))
        return refusal;
    c.RatedLoad = *value;
    return std::nullopt;
}

Verdict ApplyAxisMultiple(CaseData &c, std::optional<double> factor)
{
    c.AxisMultiple = factor.value_or(0);
    if (!factor || !(*factor > 0) || c.LevelCount < 1 || c.LevelCount > 20)
        return kBadNumber;
    if (!MultiplyGridCycles(c, *factor))
        return kBadNumber;
    c.SpectrumLength = GridSpectrumLength(c);
    c.CyclesAtMin = c.SpectrumLength;
    c.CyclesAtMax = c.GridCycles[0];
    return std::nullopt;
}

Verdict CheckFormulaLevelCount(std::optional<long long> count)
{
    if (!count || *count < 2 || *count > 20)
        return kInvalid;
    return std::nullopt;
}

Verdict CheckMaxLoad(CaseData &c, std::optional<double> value)
{
    c.MaxLoad = value.value_or(0);
    if (!value || c.MaxLoad <= c.MinLoad)
        return kBadNumber;
    return std::nullopt;
}

Verdict CheckMinLoad(CaseData &c, std::optional<double> value)
{
    c.MinLoad = value.value_or(0);
    if (!value || c.MinLoad >= c.MaxLoad)
        return kBadNumber;
    return std::nullopt;
}

Verdict CheckFormulaLength(CaseData &c, std::optional<double> value)
{
    if (Verdict refusal
        = storeAndTest(c.SpectrumLength, formulaLengthOwn, formulaLengthAgainst, c, value))
        return refusal;
    c.CyclesAtMin = c.SpectrumLength;
    return std::nullopt;
}

Verdict CheckCyclesAtMax(CaseData &c, std::optional<double> value)
{
    c.CyclesAtMax = value.value_or(0.0);
    if (!positive(value))
        return kBadNumber;
    if (c.CyclesAtMin > 0 && c.CyclesAtMax > c.CyclesAtMin)
        return error("Must be smaller than N1.");
    return std::nullopt;
}

Verdict CheckCyclesAtMin(CaseData &c, std::optional<double> value)
{
    c.CyclesAtMin = value.value_or(0.0);
    if (!positive(value))
        return kBadNumber;
    if (c.CyclesAtMax > 0 && c.CyclesAtMax > c.CyclesAtMin)
        return error("Must be greater than Np.");
    c.SpectrumLength = c.CyclesAtMin;
    return std::nullopt;
}

Verdict CheckAggressiveness(CaseData &c, std::optional<double> value)
{
    c.Aggressiveness = value.value_or(0.0);
    if (!positive(value))
        return kBadNumber;
    return std::nullopt;
}

namespace {

// ---- A whole case --------------------------------------------------------------------------

bool always(const DamageTypeInfo &) { return true; }
bool haibachRows(const DamageTypeInfo &type) { return type.hasHaibachRows; }
bool strengthRow(const DamageTypeInfo &type) { return !type.relativeStatic; }
bool factorRow(const DamageTypeInfo &type) { return type.relativeStatic; }

// The number fields of a case in the order the user meets them, each with the rules of its
// entry field. A spectrum entered in the grid has no spectrum length field of its own (the grid
// makes it); the formula window's field is the one that takes it typed, and its test against Np
// is left out with the other formula parameters.
struct FieldRules {
    const char *field;
    double CaseData::*value;
    bool (*entered)(const DamageTypeInfo &); // the main window shows the field for the type
    OwnTests own;
    TestsAgainst against;
};

constexpr FieldRules kFieldRules[] = {
    { "EnduranceLimit", &CaseData::EnduranceLimit, always, enduranceLimitOwn,
        enduranceLimitAgainst },
    { "BaseCycles", &CaseData::BaseCycles, always, baseCyclesOwn, nullptr },
    { "Exponent", &CaseData::Exponent, always, exponentOwn, nullptr },
    { "HaibachExponent", &CaseData::HaibachExponent, haibachRows, haibachExponentOwn,
        haibachExponentAgainst },
    { "CortenDolanFactor", &CaseData::CortenDolanFactor, haibachRows, cortenDolanFactorOwn,
        nullptr },
    { "StaticStrength", &CaseData::StaticStrength, strengthRow, staticStrengthOwn,
        staticStrengthAgainst },
    { "RelativeStaticFactor", &CaseData::RelativeStaticFactor, factorRow, staticStrengthOwn,
        staticStrengthAgainst },
    { "RatedLoad", &CaseData::RatedLoad, always, ratedLoadOwn, nullptr },
    { "SpectrumLength", &CaseData::SpectrumLength, always, formulaLengthOwn, nullptr },
};

// A value as its field would read it back: one that is not finite no field can hold.
Value asEntered(double value) { return std::isfinite(value) ? Value(value) : std::nullopt; }

// The spectrum's two columns of the direct-entry grid, in grid order: row r holds level p - r.
struct GridColumns {
    int p;
    LevelArray loads {};
    LevelArray cycles {};

    explicit GridColumns(const CaseData &c)
        : p(c.LevelCount)
    {
        for (int r = 0; r < p; ++r) {
            loads[r] = c.InputLoads[p - 1 - r];
            cycles[r] = c.InputCycles[p - 1 - r];
        }
    }

    std::optional<CaseRefusal> loadRefusal(int r, const Verdict &verdict) const
    {
        if (!verdict)
            return std::nullopt;
        return CaseRefusal { kLoads, p - r, loads[r], *verdict };
    }

    std::optional<CaseRefusal> cyclesRefusal(int r, const Verdict &verdict) const
    {
        if (!verdict)
            return std::nullopt;
        return CaseRefusal { "InputCycles", p - r, cycles[r], *verdict };
    }

    static constexpr const char *kLoads = "InputLoads";
};

std::optional<CaseRefusal> fieldRefusal(const FieldRules &rules, double value, Verdict verdict)
{
    if (!verdict)
        return std::nullopt;
    return CaseRefusal { rules.field, 0, value, *verdict };
}

std::optional<CaseRefusal> ownRefusal(const CaseData &c, const GridColumns &grid)
{
    const DamageTypeInfo &type = damageTypeOf(c);
    for (const FieldRules &rules : kFieldRules) {
        const double value = c.*rules.value;
        if (!rules.entered(type))
            continue;
        if (auto refusal = fieldRefusal(rules, value, rules.own(c, asEntered(value))))
            return refusal;
    }
    for (int r = 0; r < grid.p; ++r) {
        if (auto refusal = grid.loadRefusal(r, gridLoadOwn(asEntered(grid.loads[r]))))
            return refusal;
    }
    for (int r = 0; r < grid.p; ++r) {
        if (auto refusal = grid.cyclesRefusal(r, gridCyclesOwn(asEntered(grid.cycles[r]))))
            return refusal;
    }
    return std::nullopt;
}

// Every value is a finite number here.
std::optional<CaseRefusal> refusalAgainst(const CaseData &c, const GridColumns &grid)
{
    const DamageTypeInfo &type = damageTypeOf(c);
    for (const FieldRules &rules : kFieldRules) {
        const double value = c.*rules.value;
        if (!rules.entered(type) || !rules.against)
            continue;
        if (auto refusal = fieldRefusal(rules, value, rules.against(c, value)))
            return refusal;
    }
    for (int r = 0; r < grid.p; ++r) {
        if (auto refusal = grid.loadRefusal(r, gridLoadAgainst(c, grid.loads, r, grid.loads[r])))
            return refusal;
    }
    for (int r = 0; r < grid.p; ++r) {
        if (auto refusal
            = grid.cyclesRefusal(r, gridCyclesAgainst(c, grid.cycles, r, grid.cycles[r])))
            return refusal;
    }
    return std::nullopt;
}

// Calculation's own test: every level has a load and a count other than zero. The counts are
// above 0 here, so only a load can be zero. It comes before the tests against other levels: a
// load of 0 is wrong in itself, and the level above it would be refused for it.
constexpr Refusal kIncomplete = plain("Incomplete input - some inputs are zero ones");

std::optional<CaseRefusal> incompleteRefusal(const CaseData &c)
{
    for (int k = 0; k < c.LevelCount; ++k) {
        if (c.InputLoads[k] == 0)
            return CaseRefusal { GridColumns::kLoads, k + 1, c.InputLoads[k], kIncomplete };
    }
    return std::nullopt;
}

// ---- The accepted case at a glance ---------------------------------------------------------
// The same rules as plain comparisons, all of them at once and none with its message: true only
// where every rule above accepts. A case from a table is nearly always accepted, and walking the
// rules one by one costs a sixth of its calculation; a case this refuses takes that walk, which
// finds the first refusal. The comparisons are joined with & (not &&) so that they need no
// branches; a NaN fails every one of them.

constexpr double kLargest = std::numeric_limits<double>::max();

// 1 or 0, so that the checks below combine them with & and no branch between them.
unsigned finite(double v) { return std::fabs(v) <= kLargest; }
unsigned positiveFinite(double v) { return v > 0 && v <= kLargest; }

// The curve, the static row, the rated load and the spectrum length, with their tests against
// each other: all values are finite where these hold, so v < w is the same as !(v >= w).
unsigned fieldsAccepted(const CaseData &c, const DamageTypeInfo &type)
{
    const double el = c.EnduranceLimit;
    unsigned ok = positiveFinite(el) & positiveFinite(c.BaseCycles) & positiveFinite(c.Exponent)
        & positiveFinite(c.RatedLoad) & positiveFinite(c.SpectrumLength);
    if (type.hasHaibachRows)
        ok &= positiveFinite(c.HaibachExponent) & positiveFinite(c.CortenDolanFactor)
            & (c.HaibachExponent > c.Exponent);
    const double staticRow = type.relativeStatic ? c.RelativeStaticFactor : c.StaticStrength;
    ok &= positiveFinite(staticRow);
    if (type.relativeStatic)
        ok &= staticRow > 1;
    if (type.hasMaterial)
        ok &= (el < c.StaticStrength) & (el < staticRow);
    return ok;
}

// The grid's cells by level: a load finite and not 0, a count finite and above 0; absolute loads
// rise with the level (fall down the rows); cumulative counts fall with it, which also keeps each
// count below the one of the level under it.
unsigned levelsAccepted(const CaseData &c, int p)
{
    unsigned ok = 1;
    for (int k = 0; k < p; ++k)
        ok &= finite(c.InputLoads[k]) & (c.InputLoads[k] != 0) & positiveFinite(c.InputCycles[k]);
    if (c.AbsoluteInput) {
        for (int k = 0; k + 1 < p; ++k)
            ok &= c.InputLoads[k] < c.InputLoads[k + 1];
    }
    if (c.CumulativeInput) {
        for (int k = 0; k + 1 < p; ++k)
            ok &= c.InputCycles[k] > c.InputCycles[k + 1];
    }
    return ok;
}

bool acceptedAtAGlance(const CaseData &c)
{
    const int p = c.LevelCount;
    if (p < 1 || p > 20)
        return false;
    return (fieldsAccepted(c, damageTypeOf(c)) & levelsAccepted(c, p)) != 0;
}

} // namespace

std::optional<CaseRefusal> CheckCase(const CaseData &c)
{
    if (acceptedAtAGlance(c))
        return std::nullopt;
    return FirstCaseRefusal(c);
}

std::optional<CaseRefusal> FirstCaseRefusal(const CaseData &c)
{
    if (const Verdict refusal = CheckGridLevelCount(c.LevelCount))
        return CaseRefusal { "LevelCount", 0, double(c.LevelCount), *refusal };
    const GridColumns grid(c);
    if (auto refusal = ownRefusal(c, grid))
        return refusal;
    if (auto refusal = incompleteRefusal(c))
        return refusal;
    return refusalAgainst(c, grid);
}
