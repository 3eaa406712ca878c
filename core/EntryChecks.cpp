#include "core/EntryChecks.h"

#include "core/Quantities.h"
#include "core/Spectrum.h"

namespace {

constexpr Refusal error(const char *message) { return { message, BoxKind::Error }; }
constexpr Refusal plain(const char *message) { return { message, BoxKind::Plain }; }

constexpr Refusal kBadNumber = error("Incorrect number format.");
constexpr Refusal kInvalid = plain("Invalid input");

// Stores the value (0 for no number) and tells whether it is a number above 0.
bool storePositive(double &field, std::optional<double> value)
{
    field = value.value_or(0.0);
    return value && *value > 0;
}

} // namespace

Verdict CheckEnduranceLimit(CaseData &c, std::optional<double> value)
{
    if (!storePositive(c.EnduranceLimit, value))
        return error("Invalid input of Endurance limit.");
    // The blank before the full stop is kept as users know the message.
    if (damageTypeOf(c).hasMaterial && c.EnduranceLimit >= c.StaticStrength)
        return error("Endurance limit can not be greater than ultimate strength(yield point) .");
    return std::nullopt;
}

Verdict CheckBaseCycles(CaseData &c, std::optional<double> value)
{
    if (!storePositive(c.BaseCycles, value))
        return error("Invalid input of Base number of cycles.");
    return std::nullopt;
}

Verdict CheckExponent(CaseData &c, std::optional<double> value)
{
    if (!storePositive(c.Exponent, value))
        return error("Invalid input of Exponent.");
    c.HaibachExponent = 2 * c.Exponent - 1;
    return std::nullopt;
}

Verdict CheckHaibachExponent(CaseData &c, std::optional<double> value)
{
    if (!storePositive(c.HaibachExponent, value))
        return error("Invalid input of Haibach exponent correction.");
    if (c.HaibachExponent <= c.Exponent)
        return error("Haibach exponent must be greater than Exponent w.");
    return std::nullopt;
}

Verdict CheckCortenDolanFactor(CaseData &c, std::optional<double> value)
{
    if (!storePositive(c.CortenDolanFactor, value))
        return error("Invalid input of Corten-Dolan exponent correction.");
    return std::nullopt;
}

Verdict CheckStaticStrength(CaseData &c, std::optional<double> value)
{
    const DamageTypeInfo &type = damageTypeOf(c);
    if (!value || *value <= 0)
        return error("Invalid input.");
    if (type.hasMaterial && c.EnduranceLimit >= *value)
        return error("Ultimate strength (yield point) can not be smaller than endurance limit.");
    if (type.relativeStatic && *value <= 1)
        return error("Coefficient must be greater than 1.");
    c.StaticStrength = *value;
    if (type.relativeStatic)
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
    if (!storePositive(c.GridCycles[r], value))
        return kInvalid;
    if (c.CumulativeInput) {
        // Only shown rows are compared: a hidden row may hold anything (the total after a
        // class/cumulative round trip, a spectrum of more levels), and the user cannot see it.
        if (r > 0 && !(*value > c.GridCycles[r - 1]))
            return plain("Entry must be greater than foregoing");
        if (r + 1 < c.LevelCount && *value >= c.GridCycles[r + 1] && c.GridCycles[r + 1] > 0)
            return plain("Entry must be smaller than following");
    }
    return std::nullopt;
}

Verdict CheckGridLoad(CaseData &c, int r, std::optional<double> value)
{
    c.GridLoads[r] = value.value_or(0);
    if (!value)
        return kInvalid;
    if (c.AbsoluteInput && r > 0 && *value >= c.GridLoads[r - 1])
        return plain("Entry must be smaller than foregoing");
    return std::nullopt;
}

Verdict CheckRatedLoad(CaseData &c, std::optional<double> value)
{
    if (!value || !(*value > 0))
        return kBadNumber;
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
    if (!storePositive(c.SpectrumLength, value))
        return kBadNumber;
    if (c.CyclesAtMax > 0 && c.SpectrumLength < c.CyclesAtMax)
        return error("Must be greater than Np.");
    c.CyclesAtMin = c.SpectrumLength;
    return std::nullopt;
}

Verdict CheckCyclesAtMax(CaseData &c, std::optional<double> value)
{
    if (!storePositive(c.CyclesAtMax, value))
        return kBadNumber;
    if (c.CyclesAtMin > 0 && c.CyclesAtMax > c.CyclesAtMin)
        return error("Must be smaller than N1.");
    return std::nullopt;
}

Verdict CheckCyclesAtMin(CaseData &c, std::optional<double> value)
{
    if (!storePositive(c.CyclesAtMin, value))
        return kBadNumber;
    if (c.CyclesAtMax > 0 && c.CyclesAtMax > c.CyclesAtMin)
        return error("Must be greater than Np.");
    c.SpectrumLength = c.CyclesAtMin;
    return std::nullopt;
}

Verdict CheckAggressiveness(CaseData &c, std::optional<double> value)
{
    if (!storePositive(c.Aggressiveness, value))
        return kBadNumber;
    return std::nullopt;
}
