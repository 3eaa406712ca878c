#include "core/Engine.h"

#include "core/Quantities.h"
#include "core/Spectrum.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>

// exp and log as glibc's libm computes them, without the call through the wrapper that only
// sets errno, which the function it calls sets already: on x86-64 the wrapper costs a third of
// an exp, and a case makes some fifty of them. __exp_finite and __log_finite are that function
// under its own name, which glibc keeps for the programs once built against it (GLIBC_2.15);
// their results and errno are the same to the bit (tst_engine compares them). Elsewhere the
// standard functions.
#if defined(__GLIBC__) && defined(__x86_64__)
extern "C" double vizoGlibcExp(double);
extern "C" double vizoGlibcLog(double);
__asm__(".symver vizoGlibcExp,__exp_finite@GLIBC_2.15");
__asm__(".symver vizoGlibcLog,__log_finite@GLIBC_2.15");
#endif

namespace {

// Called by the passes directly: EngineExp and EngineLog, being public, are called through the
// PLT in a shared library (the Python module).
double glibcExp(double x)
{
#if defined(__GLIBC__) && defined(__x86_64__)
    return vizoGlibcExp(x);
#else
    return std::exp(x);
#endif
}

double glibcLog(double x)
{
#if defined(__GLIBC__) && defined(__x86_64__)
    return vizoGlibcLog(x);
#else
    return std::log(x);
#endif
}

// Faults are found by looking at operands and results, so the run needs no floating-point traps.
[[noreturn]] void invalidOperation() { throw ArithmeticError("Invalid floating point operation"); }
[[noreturn]] void divisionByZero() { throw ArithmeticError("Floating point division by zero"); }
[[noreturn]] void overflow() { throw ArithmeticError("Floating point overflow"); }

constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The checks of a pass that stops at the first fault with its error. Checked inputs are finite,
// so an infinite result is an overflow and a NaN an invalid operation (0/0, or an input that
// came in not finite). Such a pass thus stores no NaN or infinity: every value it stores passes
// through one of these checks on its way.
struct Checked {
    static constexpr bool stopsAtFault = true;

    [[noreturn]] static void notFinite(double result)
    {
        if (std::isinf(result))
            overflow();
        invalidOperation();
    }

    // One quiet comparison sees both (a NaN is unordered) and raises no flag of its own.
    static double result(double r)
    {
        if (!std::islessequal(std::fabs(r), kLargest)) [[unlikely]]
            notFinite(r);
        return r;
    }

    static double quotient(double a, double b)
    {
        if (b == 0) [[unlikely]] {
            if (a == 0)
                invalidOperation(); // 0/0 has no value at all
            divisionByZero();
        }
        return result(a / b);
    }

    static double ln(double a)
    {
        if (!(a > 0)) [[unlikely]]
            invalidOperation();
        return glibcLog(a);
    }
};

// The same operations without looking at them. A fault then leaves a NaN or an infinity that
// flows on into some stored value, where CalculateCase looks for it afterwards; ln makes a NaN of
// what the checked pass would refuse, and of an infinity, whose logarithm could vanish in
// exp(−∞) = 0. Only the cases that suitsUncheckedPass() admits go this way.
struct Unchecked {
    static constexpr bool stopsAtFault = false;
    static double result(double r) { return r; }
    static double quotient(double a, double b) { return a / b; }
    static double ln(double a) { return a > 0 && a <= kLargest ? glibcLog(a) : kNaN; }
};

// One pass over the case, step by step in the order the steps depend on each other. The level
// values of the clearing step need zeroing only for a pass that stops at a fault: one that runs
// through writes every one of them later.
template <class Check> class Pass {
public:
    static void run(CaseData &c);

private:
    static double mul(double a, double b) { return Check::result(a * b); }
    static double add(double a, double b) { return Check::result(a + b); }
    static double sub(double a, double b) { return Check::result(a - b); }
    static double quotient(double a, double b) { return Check::quotient(a, b); }
    static double ln(double a) { return Check::ln(a); }

    // a^e as exp(e * ln a), from ln a. A too small result underflows to 0, which is no fault.
    static double powerFromLog(double lnA, double e)
    {
        return Check::result(glibcExp(mul(e, lnA)));
    }

    static double power(double a, double e) { return powerFromLog(ln(a), e); }

    static void clear(CaseData &c, int p);
    static void relativeLoads(CaseData &c, int p);
    static void classCounts(CaseData &c, int p);
    static void cumulativeCounts(CaseData &c, int p);
    static void levelLoads(CaseData &c, int p);
    static void palmgrenDamage(CaseData &c, int p, LevelArray &logRatio, LevelArray &countRatio);
    static void minerDamage(CaseData &c, int p);
    static void haibachDamage(
        CaseData &c, int p, const LevelArray &logRatio, const LevelArray &countRatio);
    static void cortenDolanDamage(CaseData &c, int p, const LevelArray &countRatio);
    static void totals(CaseData &c, int p);
    static void gearRule(CaseData &c);
    static void safetyFactors(CaseData &c, int p);
};

template <class Check> void Pass<Check>::run(CaseData &c)
{
    // The callers keep 1..20; holding to it here keeps a bad count from reaching past the arrays.
    const int p = LevelsOf(c);
    clear(c, p);
    relativeLoads(c, p);
    classCounts(c, p);
    cumulativeCounts(c, p);
    levelLoads(c, p);

    // Damage per level, all levels of one hypothesis before the next, so that a fault comes at
    // the same level and hypothesis as ever. Haibach reuses Palmgren's ln(S/σc) and n/Nc.
    // Operands are named one by one so that they are evaluated, and fail, left to right.
    LevelArray logRatio; // ln(S_k/σc)
    LevelArray countRatio; // n_k/Nc
    palmgrenDamage(c, p, logRatio, countRatio);
    minerDamage(c, p);
    haibachDamage(c, p, logRatio, countRatio);
    cortenDolanDamage(c, p, countRatio);

    totals(c, p);
    gearRule(c);
    safetyFactors(c, p);
}

template <class Check> void Pass<Check>::clear(CaseData &c, int p)
{
    for (int h = 0; h < 4; ++h) {
        c.DamageSum[h] = 0;
        c.ServiceLife[h] = 0;
        c.EquivalentLoad[h] = 0;
        c.RelEquivalentLoad[h] = 0;
    }
    if (Check::stopsAtFault) {
        for (int k = 0; k < p; ++k) {
            for (auto &row : c.LevelDamage)
                row[k] = 0;
            c.ClassCycles[k] = 0;
            c.CumulativeCycles[k] = 0;
            c.RelativeLoads[k] = 0;
        }
    }
}

template <class Check> void Pass<Check>::relativeLoads(CaseData &c, int p)
{
    for (int k = 0; k < p; ++k)
        c.RelativeLoads[k]
            = c.AbsoluteInput ? quotient(c.InputLoads[k], c.RatedLoad) : c.InputLoads[k];
}

template <class Check> void Pass<Check>::classCounts(CaseData &c, int p)
{
    const int top = p - 1; // slot of level p
    c.ClassCycles[top] = c.InputCycles[top];
    for (int k = 0; k < top; ++k)
        c.ClassCycles[k]
            = c.CumulativeInput ? sub(c.InputCycles[k], c.InputCycles[k + 1]) : c.InputCycles[k];
}

template <class Check> void Pass<Check>::cumulativeCounts(CaseData &c, int p)
{
    const int top = p - 1;
    if (c.CumulativeInput) {
        for (int k = 0; k < p; ++k)
            c.CumulativeCycles[k] = c.InputCycles[k];
    } else {
        c.CumulativeCycles[top] = c.InputCycles[top];
        for (int k = top - 1; k >= 0; --k)
            c.CumulativeCycles[k] = add(c.CumulativeCycles[k + 1], c.InputCycles[k]);
    }
}

template <class Check> void Pass<Check>::levelLoads(CaseData &c, int p)
{
    for (int k = 0; k < p; ++k)
        c.LevelLoads[k] = mul(c.RatedLoad, c.RelativeLoads[k]);
}

// Palmgren's rule, the elementary form of the linear rule: every level damages along the Wöhler
// line N = Nc·(S/σc)^(−w), also below the endurance limit, D_k = n_k/N_k = (S_k/σc)^w × n_k/Nc.
// A. Palmgren, "Die Lebensdauer von Kugellagern", Zeitschrift des VDI 68 (1924); the same sum as
// M. A. Miner, "Cumulative damage in fatigue", J. Appl. Mech. 12 (1945), A159–A164. It is also
// Miner's and Haibach's damage at or above the endurance limit, the same operations on the same
// values, so those reuse it.
template <class Check>
void Pass<Check>::palmgrenDamage(CaseData &c, int p, LevelArray &logRatio, LevelArray &countRatio)
{
    const double sigmaC = c.EnduranceLimit;
    const double w = c.Exponent;
    auto &palmgren = c.LevelDamage[Palmgren];
    for (int k = 0; k < p; ++k) {
        logRatio[k] = ln(quotient(c.LevelLoads[k], sigmaC));
        const double load = powerFromLog(logRatio[k], w);
        countRatio[k] = quotient(c.ClassCycles[k], c.BaseCycles);
        palmgren[k] = mul(load, countRatio[k]);
    }
}

// Miner's original rule: a level below the endurance limit does no damage (Miner 1945, as above).
template <class Check> void Pass<Check>::minerDamage(CaseData &c, int p)
{
    const double sigmaC = c.EnduranceLimit;
    for (int k = 0; k < p; ++k)
        c.LevelDamage[Miner][k] = c.LevelLoads[k] < sigmaC ? 0.0 : c.LevelDamage[Palmgren][k];
}

// Haibach's modified rule: below the endurance limit the line goes on with the flatter exponent
// h, D_k = (S_k/σc)^h × n_k/Nc (Haibach takes h = 2w − 1, which the exponent field proposes).
// E. Haibach, "Modifizierte lineare Schadensakkumulations-Hypothese zur Berücksichtigung des
// Dauerfestigkeitsabfalls mit fortschreitender Schädigung", LBF Darmstadt, TM 50/70 (1970);
// E. Haibach, Betriebsfestigkeit, 3rd ed., Springer 2006, the section on Miner's rule as
// modified by Haibach.
template <class Check>
void Pass<Check>::haibachDamage(
    CaseData &c, int p, const LevelArray &logRatio, const LevelArray &countRatio)
{
    const double sigmaC = c.EnduranceLimit;
    for (int k = 0; k < p; ++k) {
        const double s = c.LevelLoads[k];
        if (s >= sigmaC) {
            c.LevelDamage[Haibach][k] = c.LevelDamage[Palmgren][k];
        } else {
            const double load = powerFromLog(logRatio[k], c.HaibachExponent);
            c.LevelDamage[Haibach][k] = mul(load, countRatio[k]);
        }
    }
}

// Corten and Dolan's rule: every level damages along a line through the highest load Smax with
// the flatter exponent b·w, D_k = (Smax/σc)^w × (S_k/Smax)^(b·w) × n_k/Nc, formed here as
// σc^(−w) × Smax^((1−b)·w) × S_k^(b·w) × n_k/Nc. H. T. Corten, T. J. Dolan, "Cumulative fatigue
// damage", Proc. Int. Conf. on Fatigue of Metals, IMechE/ASME 1956, pp. 235–246.
// σc^(−w) × Smax^((1−b)·w) is the same for every level; evaluated once, in the order the product
// is formed, so a fault in it comes at level 1 as it would level by level. Smax is the load of
// level p, whose S^(b·w) takes the same ln Smax: that ln passed its check here already, so level
// p reuses it.
template <class Check>
void Pass<Check>::cortenDolanDamage(CaseData &c, int p, const LevelArray &countRatio)
{
    const int top = p - 1;
    const double sigmaC = c.EnduranceLimit;
    const double w = c.Exponent;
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
}

// The damage sum D of one pass, the life Ls/D, and the equivalent load: the constant load Se
// that does the same damage in the N_1 cycles of one pass on the line of exponent w through
// (Nc, σc), N_1/Nc × (Se/σc)^w = D, so Se = σc × (Nc·D/N_1)^(1/w). That is Miner's sum (Miner
// 1945) for one level on the line's power law (O. H. Basquin, "The exponential law of endurance
// tests", Proc. ASTM 10, 1910); for Palmgren it is the mean (Σ S_k^w·n_k / N_1)^(1/w).
template <class Check> void Pass<Check>::totals(CaseData &c, int p)
{
    const double sigmaC = c.EnduranceLimit;
    const double w = c.Exponent;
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
}

// Gears have their static strength as a multiple of the endurance limit.
template <class Check> void Pass<Check>::gearRule(CaseData &c)
{
    const double sigmaC = c.EnduranceLimit;
    if (damageTypeOf(c).relativeStatic)
        c.StaticStrength = mul(sigmaC, c.RelativeStaticFactor);
}

template <class Check> void Pass<Check>::safetyFactors(CaseData &c, int p)
{
    const double sigmaC = c.EnduranceLimit;
    const double smax = c.LevelLoads[p - 1];
    c.EnduranceSafety = quotient(sigmaC, smax);
    c.StaticSafety = quotient(c.StaticStrength, smax);
}

// |x| ≤ limit, compared as bit patterns (without the sign, larger magnitudes have larger
// patterns, and a NaN lies above them all), so that not even a signalling NaN raises a flag.
bool magnitudeAtMost(double x, double limit)
{
    return std::bit_cast<std::uint64_t>(x) << 1 <= std::bit_cast<std::uint64_t>(limit) << 1;
}

// Whether the unchecked pass would see every fault. The value a fault leaves (an infinity, a NaN,
// or the NaN ln makes) is stored, or flows on into a stored value: through sums, products,
// dividends and logarithms a NaN stays a NaN and an infinity an infinity or a NaN, and no value
// that is not stored divides. The one way out is exp(−∞) = 0 after an e·ln a that overflows. ln a
// is finite there, |ln a| < 745 for every positive double; so the exponents w, h, −w, b·w,
// (1−b)·w and 1/w must stay far from overflow, as they do for w, h and b up to 1e100 and w not
// below 1e-100 (no Wöhler curve comes near).
bool suitsUncheckedPass(const CaseData &c)
{
    constexpr double limit = 1e100;
    return magnitudeAtMost(c.Exponent, limit) && !magnitudeAtMost(c.Exponent, 1 / limit)
        && magnitudeAtMost(c.HaibachExponent, limit) && magnitudeAtMost(c.CortenDolanFactor, limit);
}

// The exponent field of a NaN or an infinity, and only of them, is all ones: adding one at its
// lowest bit carries into the sign bit. As integer operations these raise no flag and need no
// branch.
std::uint64_t notFiniteBit(double x)
{
    constexpr std::uint64_t exponentField = 0x7ff0000000000000;
    constexpr std::uint64_t exponentOne = 0x0010000000000000;
    return ((std::bit_cast<std::uint64_t>(x) & exponentField) + exponentOne) >> 63;
}

// Whether the values a pass stored all came out finite. Of the level values only the cumulative
// counts need looking at: a relative load, level load or class count that is not finite makes
// its level's Palmgren damage so (through S/σc and n/Nc), and every damage of every level goes
// into a damage sum; but the cumulative counts reach only the totals, for a sum above 0.
bool storedAllFinite(const CaseData &c)
{
    const int p = LevelsOf(c);
    std::uint64_t notFinite = notFiniteBit(c.StaticStrength) | notFiniteBit(c.EnduranceSafety)
        | notFiniteBit(c.StaticSafety);
    for (int h = 0; h < 4; ++h)
        notFinite |= notFiniteBit(c.DamageSum[h]) | notFiniteBit(c.ServiceLife[h])
            | notFiniteBit(c.EquivalentLoad[h]) | notFiniteBit(c.RelEquivalentLoad[h]);
    for (int k = 0; k < p; ++k)
        notFinite |= notFiniteBit(c.CumulativeCycles[k]);
    return notFinite == 0;
}

} // namespace

double EngineExp(double x) { return glibcExp(x); }
double EngineLog(double x) { return glibcLog(x); }

void CalculateCase(CaseData &c)
{
    // Nearly every case has no fault, and checking each operation would cost it about a sixth of
    // its time. So it goes first without the checks, the same operations on the same values. When
    // a stored value comes out not finite, the case and errno are put back as they came in and
    // the case is made again with the checks, which stop at the fault and raise its error as
    // ever. Of what the unchecked pass writes, the checked one zeroes or writes before reading
    // all but the level loads, the static strength and the safety factors: those are kept here.
    // Only the status flags of the floating-point unit may keep traces of the first pass.
    if (suitsUncheckedPass(c)) {
        const int savedErrno = errno;
        const LevelArray levelLoads = c.LevelLoads;
        const double staticStrength = c.StaticStrength;
        const double enduranceSafety = c.EnduranceSafety;
        const double staticSafety = c.StaticSafety;
        Pass<Unchecked>::run(c);
        if (storedAllFinite(c))
            return;
        errno = savedErrno;
        c.LevelLoads = levelLoads;
        c.StaticStrength = staticStrength;
        c.EnduranceSafety = enduranceSafety;
        c.StaticSafety = staticSafety;
    }
    Pass<Checked>::run(c);
}

std::optional<std::string> Calculate(CaseData &c)
{
    if (std::optional<std::string> incomplete = IncompleteLevels(c))
        return incomplete;
    try {
        CalculateCase(c);
    } catch (const ArithmeticError &e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

bool CalculateOrClear(CaseData &c)
{
    ClearResults(c);
    if (Calculate(c)) {
        // What the engine wrote before a fault belongs to no finished calculation.
        ClearResults(c);
        return false;
    }
    return true;
}
