#include "core/Engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Faults are found by looking at operands and results, so the run needs no floating-point traps
// and behaves the same whatever the FPU state is.
[[noreturn]] void invalidOperation() { throw ArithmeticError("Invalid floating point operation"); }
[[noreturn]] void divisionByZero() { throw ArithmeticError("Floating point division by zero"); }
[[noreturn]] void overflow() { throw ArithmeticError("Floating point overflow"); }

[[noreturn]] void notFinite(double result)
{
    if (std::isinf(result))
        overflow();
    invalidOperation();
}

// Checked inputs are finite, so an infinite result is an overflow and a NaN an invalid
// operation (0/0, or an input that came in not finite). A normal run thus stores no NaN or
// infinity: every value it stores passes through one of these checks on its way. One quiet
// comparison sees both (a NaN is unordered), and raises no flag of its own.
double checked(double result)
{
    if (!std::islessequal(std::fabs(result), std::numeric_limits<double>::max())) [[unlikely]]
        notFinite(result);
    return result;
}

double mul(double a, double b) { return checked(a * b); }
double add(double a, double b) { return checked(a + b); }
double sub(double a, double b) { return checked(a - b); }

double quotient(double a, double b)
{
    if (b == 0) {
        if (a == 0)
            invalidOperation(); // 0/0 has no value at all
        divisionByZero();
    }
    return checked(a / b);
}

double ln(double a)
{
    if (!(a > 0))
        invalidOperation();
    return std::log(a);
}

// a^e as exp(e * ln a), from ln a. A too small result underflows to 0, which is no fault.
double powerFromLog(double lnA, double e) { return checked(std::exp(mul(e, lnA))); }

double power(double a, double e) { return powerFromLog(ln(a), e); }

// One pass over the case. The level values of step 1 need zeroing only for a pass that faults:
// one that runs through writes every one of them later.
void calculate(CaseData &c, bool clearLevels)
{
    // The callers keep 1..20; holding to it here keeps a bad count from reaching past the arrays.
    const int p = std::clamp<int>(c.LevelCount, 1, static_cast<int>(c.InputLoads.size()));
    const int top = p - 1; // slot of level p

    // 1. Clear.
    for (int h = 0; h < 4; ++h) {
        c.DamageSum[h] = 0;
        c.ServiceLife[h] = 0;
        c.EquivalentLoad[h] = 0;
        c.RelEquivalentLoad[h] = 0;
    }
    if (clearLevels) {
        for (int k = 0; k < p; ++k) {
            for (auto &row : c.LevelDamage)
                row[k] = 0;
            c.ClassCycles[k] = 0;
            c.CumulativeCycles[k] = 0;
            c.RelativeLoads[k] = 0;
        }
    }

    // 2. Relative loads.
    for (int k = 0; k < p; ++k)
        c.RelativeLoads[k]
            = c.AbsoluteInput ? quotient(c.InputLoads[k], c.RatedLoad) : c.InputLoads[k];

    // 3. Class counts.
    c.ClassCycles[top] = c.InputCycles[top];
    for (int k = 0; k < top; ++k)
        c.ClassCycles[k]
            = c.CumulativeInput ? sub(c.InputCycles[k], c.InputCycles[k + 1]) : c.InputCycles[k];

    // 4. Cumulative counts.
    if (c.CumulativeInput) {
        for (int k = 0; k < p; ++k)
            c.CumulativeCycles[k] = c.InputCycles[k];
    } else {
        c.CumulativeCycles[top] = c.InputCycles[top];
        for (int k = top - 1; k >= 0; --k)
            c.CumulativeCycles[k] = add(c.CumulativeCycles[k + 1], c.InputCycles[k]);
    }

    // 5. Level loads.
    for (int k = 0; k < p; ++k)
        c.LevelLoads[k] = mul(c.RatedLoad, c.RelativeLoads[k]);

    // 6. Damage per level. Palmgren's (S/σc)^w × n/Nc is also Miner's and Haibach's damage at or
    // above the endurance limit: the same operations on the same values, so it is computed once;
    // Haibach's (S/σc)^h below it reuses ln(S/σc) and n/Nc the same way.
    const double sigmaC = c.EnduranceLimit;
    const double w = c.Exponent;
    auto &palmgren = c.LevelDamage[Palmgren];
    // Operands are named one by one so that they are evaluated, and fail, left to right.
    LevelArray logRatio; // ln(S_k/σc)
    LevelArray countRatio; // n_k/Nc
    for (int k = 0; k < p; ++k) {
        logRatio[k] = ln(quotient(c.LevelLoads[k], sigmaC));
        const double load = powerFromLog(logRatio[k], w);
        countRatio[k] = quotient(c.ClassCycles[k], c.BaseCycles);
        palmgren[k] = mul(load, countRatio[k]);
    }

    for (int k = 0; k < p; ++k)
        c.LevelDamage[Miner][k] = c.LevelLoads[k] < sigmaC ? 0.0 : palmgren[k];

    for (int k = 0; k < p; ++k) {
        const double s = c.LevelLoads[k];
        if (s >= sigmaC) {
            c.LevelDamage[Haibach][k] = palmgren[k];
        } else {
            const double load = powerFromLog(logRatio[k], c.HaibachExponent);
            c.LevelDamage[Haibach][k] = mul(load, countRatio[k]);
        }
    }

    // σc^(−w) × Smax^((1−b)·w) is the same for every level; evaluated once, in the order the
    // product is formed, so a fault in it comes at level 1 as it would level by level. Smax is
    // the load of level p, whose S^(b·w) takes the same ln Smax: that ln passed its check here
    // already, so level p reuses it.
    const double b = c.CortenDolanFactor;
    const double bw = mul(b, w);
    const double smax = c.LevelLoads[top];
    const double limitPart = power(sigmaC, -w);
    const double lnSmax = ln(smax);
    const double maxPart = powerFromLog(lnSmax, mul(sub(1, b), w));
    const double levelFree = mul(limitPart, maxPart);
    for (int k = 0; k < p; ++k) {
        const double lnS = k == top ? lnSmax : ln(c.LevelLoads[k]);
        const double load = mul(levelFree, powerFromLog(lnS, bw));
        c.LevelDamage[CortenDolan][k] = mul(load, countRatio[k]);
    }

    // 7. Totals.
    const double n1 = c.CumulativeCycles[0];
    for (int h = 0; h < 4; ++h) {
        double d = 0;
        for (int k = 0; k < p; ++k)
            d = add(d, c.LevelDamage[h][k]);
        c.DamageSum[h] = d;
        if (!(d > 0)) // a damage that is not a number counts as not greater than 0
            continue;
        c.ServiceLife[h] = quotient(c.SpectrumLength, d);
        const double base = quotient(mul(c.BaseCycles, d), n1);
        const double reciprocal = quotient(1, w);
        c.EquivalentLoad[h] = mul(sigmaC, power(base, reciprocal));
        c.RelEquivalentLoad[h] = quotient(c.EquivalentLoad[h], c.RatedLoad);
    }

    // 8. Gear rule.
    if (c.DamageType == '2' || c.DamageType == '3')
        c.StaticStrength = mul(sigmaC, c.RelativeStaticFactor);

    // 9. Safety factors.
    c.EnduranceSafety = quotient(sigmaC, smax);
    c.StaticSafety = quotient(c.StaticStrength, smax);
}

} // namespace

void CalculateCase(CaseData &c)
{
    // A fault must leave at zero the level values the pass did not reach. Zeroing them up front
    // costs every run a tenth of its time, for the rare one that faults; so the first pass goes
    // without, and a pass that faulted is made once more, zeroing first. Nothing a pass reads
    // was written by an earlier one (the static strength of step 8 comes out the same again),
    // so the second pass makes the same operations on the same values and raises the same
    // error at the same step, having written the same values before it.
    try {
        calculate(c, false);
    } catch (const ArithmeticError &) {
        calculate(c, true);
    }
}
