// The damage engine: its exp and log against the standard ones, the worked default case, its
// variants, the arithmetic errors and a check against the closed formulas.
#include "core/Engine.h"

#include <QtTest>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace {

// The braces zero the whole struct before the defaults are set, so result fields start from 0. The
// tests of cleared or untouched slots count on that.
CaseData makeDefaultCase()
{
    CaseData c {};
    ResetCaseData(c);
    return c;
}

// The tolerance scales with `expected`, so an expected 0 asks for an exact 0. A NaN on either side
// makes the comparison false and so fails the check.
bool close(double actual, double expected, double relative)
{
    return std::fabs(actual - expected) <= relative * std::fabs(expected);
}

// Six significant digits of a worked value.
#define QCOMPARE6(actual, expected)                                                                \
    QVERIFY2(close((actual), (expected), 5e-6),                                                    \
        qPrintable(QStringLiteral("%1 is not %2").arg((actual), 0, 'g', 10).arg((expected))))

// Looks only at the slots of the first LevelCount levels, since the ones above are not written by
// the engine.
bool allFinite(const CaseData &c)
{
    const int p = c.LevelCount;
    for (int h = 0; h < 4; ++h) {
        for (double v :
            { c.DamageSum[h], c.ServiceLife[h], c.EquivalentLoad[h], c.RelEquivalentLoad[h] })
            if (!std::isfinite(v))
                return false;
        for (int k = 0; k < p; ++k)
            if (!std::isfinite(c.LevelDamage[h][k]))
                return false;
    }
    for (int k = 0; k < p; ++k)
        for (double v :
            { c.RelativeLoads[k], c.ClassCycles[k], c.CumulativeCycles[k], c.LevelLoads[k] })
            if (!std::isfinite(v))
                return false;
    return std::isfinite(c.EnduranceSafety) && std::isfinite(c.StaticSafety)
        && std::isfinite(c.StaticStrength);
}

// A fault of one input, the message it must give.
struct ErrorRow {
    const char *name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they work on
    // the case passed in.
    void (*spoil)(CaseData &);
    const char *message;
};

// Each row changes the default case, whose loads run from 300 to 700 against a rated load of 500,
// an endurance limit of 450 and 3e6 base cycles. The message tells which kind of operation failed
// first, so similar faults can have different messages.
const ErrorRow kErrorRows[] = {
    { "zero load", [](CaseData &c) { c.InputLoads[1] = 0; }, "Invalid floating point operation" },
    { "negative load", [](CaseData &c) { c.InputLoads[4] = -700; },
        "Invalid floating point operation" },
    { "negative relative load",
        [](CaseData &c) {
            // Loads are now ratios to the rated load: 0.6 to 1.4 times 500 give the default 300 to
            // 700, and -0.8 gives -400.
            c.AbsoluteInput = false;
            c.InputLoads = { 0.6, -0.8, 1.0, 1.2, 1.4 };
        },
        "Invalid floating point operation" },
    { "zero rated load, absolute input", [](CaseData &c) { c.RatedLoad = 0; },
        "Floating point division by zero" },
    { "zero rated load, relative input",
        [](CaseData &c) {
            // Relative loads are multiplied by the rated load, so a rated load of 0 makes all
            // level loads 0, and that is reported as an invalid operation. Absolute loads are
            // divided by it, hence the other message in the row above.
            c.AbsoluteInput = false;
            c.InputLoads = { 0.6, 0.8, 1.0, 1.2, 1.4 };
            c.RatedLoad = 0;
        },
        "Invalid floating point operation" },
    { "zero endurance limit", [](CaseData &c) { c.EnduranceLimit = 0; },
        "Floating point division by zero" },
    { "negative endurance limit", [](CaseData &c) { c.EnduranceLimit = -450; },
        "Invalid floating point operation" },
    { "zero base cycles", [](CaseData &c) { c.BaseCycles = 0; },
        "Floating point division by zero" },
    { "zero base cycles over an empty class",
        [](CaseData &c) {
            // A count above 0 divided by 0 is a division by zero, as in the row before. Only the
            // empty class turns it into an invalid operation.
            c.BaseCycles = 0;
            c.InputCycles[0] = c.InputCycles[1]; // class count 0 on level 1: 0/0
        },
        "Invalid floating point operation" },
    { "zero exponent", [](CaseData &c) { c.Exponent = 0; }, "Floating point division by zero" },
    { "zero total count",
        [](CaseData &c) {
            // The counts are taken as class counts here, and -100000 + 50000 + 30000 + 17000 +
            // 3000 is 0.
            c.CumulativeInput = false;
            c.InputCycles = { -100000, 50000, 30000, 17000, 3000 }; // N_1 = 0
        },
        "Floating point division by zero" },
    { "spectrum length not a number",
        [](CaseData &c) { c.SpectrumLength = std::numeric_limits<double>::quiet_NaN(); },
        "Invalid floating point operation" },
    { "overflowing power", [](CaseData &c) { c.Exponent = 2000; }, "Floating point overflow" },
    { "overflowing Haibach power",
        [](CaseData &c) {
            // The load lies below the endurance limit, so the Haibach exponent applies:
            // (1e-300/450)^-9 is about 1e2724. Palmgren's positive exponent only underflows on the
            // same level and lets the run get that far.
            c.InputLoads[0] = 1e-300;
            c.HaibachExponent = -9;
        },
        "Floating point overflow" },
    // Faults that leave no NaN or infinity behind when the run goes on past them, which the
    // engine must still find: exp(−5 · ln ∞) and exp(1e308 · ln 0.001) are both 0.
    { "overflowing load ratio, negative exponent",
        [](CaseData &c) {
            c.EnduranceLimit = 1e-306; // 300/1e-306 is beyond the doubles
            c.Exponent = -5;
        },
        "Floating point overflow" },
    { "overflowing exponent times logarithm",
        [](CaseData &c) {
            // ln 0.001 is about -6.9, and 1e308 times that is beyond the doubles. Only one level
            // is kept, because a load above the limit would overflow in the power itself and hide
            // the case.
            c.LevelCount = 1;
            c.InputLoads[0] = 0.45; // S/σc = 0.001
            c.Exponent = 1e308;
        },
        "Floating point overflow" },
    { "overflowing count sum",
        [](CaseData &c) {
            // Each count fits a double, but the two together make 2e308, above the largest double
            // of about 1.8e308.
            c.CumulativeInput = false;
            c.InputCycles = { 1e308, 1e308, 30000, 17000, 3000 };
        },
        "Floating point overflow" },
    { "overflowing count sum, no damage above 0",
        [](CaseData &c) {
            c.CumulativeInput = false;
            c.InputCycles = { 1e308, 1e308, 30000, 17000, 3000 };
            c.BaseCycles = -3e6; // every damage below 0: no totals
        },
        "Floating point overflow" },
};

// Whether the engine's exp or log of x has the standard one's bits and sets errno as it does.
bool sameAsTheStandardOne(bool log, double x)
{
    // The library sets errno on an error but does not clear it on success, so it is cleared before
    // both calls. Otherwise an old error would pass for a new one.
    errno = 0;
    const double want = log ? std::log(x) : std::exp(x);
    // Saved at once, since errno is cleared again for the engine's function.
    const int wantErrno = errno;
    errno = 0;
    const double got = log ? EngineLog(x) : EngineExp(x);
    // Bits are compared because a NaN never equals itself, which would fail log(-1) even when both
    // agree, and because 0.0 and -0.0 would count as equal.
    return std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want)
        && errno == wantErrno;
}

// A small generator of its own, so the "random" cases are the same with every library.
class Lcg {
public:
    explicit Lcg(std::uint64_t seed)
        : m_state(seed)
    {
    }
    // Draws from `low` up to `high`. The fraction is below 1, but rounding in the sum can still
    // give `high` itself.
    double uniform(double low, double high)
    {
        // The unsigned product wraps modulo 2^64, which is the modulus of the generator.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift keeps the upper 53 bits, as many as a double holds exactly, and dividing by
        // 2^53 brings them into 0 to 1.
        return low + (high - low) * double(m_state >> 11) / double(1ULL << 53);
    }

private:
    std::uint64_t m_state;
};

} // namespace

class TestEngine : public QObject {
    Q_OBJECT

private slots:
    // The engine's exp and log against the standard ones: the same bits and the same errno, on
    // random arguments of every binary exponent in a range (both signs where asked), through
    // exp's overflow and underflow and log's subnormals.
    void libmAsTheStandardOne_data()
    {
        QTest::addColumn<bool>("log");
        QTest::addColumn<int>("lowest"); // the binary exponents of the arguments
        QTest::addColumn<int>("highest");
        QTest::addColumn<bool>("bothSigns");
        QTest::newRow("exp, |x| below 1") << false << -60 << -1 << true;
        // An exponent e stands for sizes from 2^e to 2^(e + 1), so 10 reaches up to 2048. That is
        // well past 709.78, where exp overflows, and past -745.13, where its result becomes 0.
        QTest::newRow("exp, |x| 1 to 1024, through over- and underflow")
            << false << 0 << 10 << true;
        QTest::newRow("exp, x past every limit") << false << 10 << 1023 << true;
        // 2^-1074 is the smallest subnormal and 1023 the exponent of the largest double, so the
        // whole positive range is drawn from.
        QTest::newRow("log, every positive x") << true << -1074 << 1023 << false;
        QTest::newRow("log, x near 1") << true << -1 << 0 << false;
        QTest::newRow("log, x not above 0") << true << -1074 << 1023 << true;
    }

    void libmAsTheStandardOne()
    {
        QFETCH(bool, log);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        QFETCH(bool, bothSigns);
        // The seed comes from the row's own range, so a failure comes back on the next run and
        // does not depend on which rows ran before.
        Lcg random(std::uint64_t(lowest * 31 + highest));
        for (int n = 0; n < 300000; ++n) {
            // Drawing the exponent first gives small and large sizes the same share. A plain
            // uniform x would almost never be tiny.
            const int e = lowest + int(random.uniform(0, highest - lowest + 1));
            // Below 2^-1022 ldexp rounds the result to a subnormal, which is how the subnormal
            // arguments of log come about.
            double x = std::ldexp(random.uniform(1, 2), e);
            if (bothSigns && random.uniform(0, 1) < 0.5)
                x = -x;
            // Stops at the first difference. The 17 digits printed are enough to get exactly the
            // same double back.
            if (!sameAsTheStandardOne(log, x))
                QFAIL(qPrintable(
                    QStringLiteral("%1(%2)").arg(log ? "log" : "exp").arg(x, 0, 'g', 17)));
        }
    }

    void libmAtTheEdges()
    {
        constexpr double inf = std::numeric_limits<double>::infinity();
        constexpr double largest = std::numeric_limits<double>::max();
        // The pairs of decimals stand on either side of a limit: exp is finite at 709.782712893384
        // and infinite at the next value, and it is the smallest subnormal at -745.1332191019411
        // and 0 at the next. Below about -708.3964 its results turn subnormal. For 2^-54 the exact
        // result is so close to 1 that it rounds to 1.
        for (const double x : { 0.0, -0.0, 1.0, -1.0, inf, -inf, std::nan(""), largest, -largest,
                 std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                 709.782712893384, 709.7827128933841, -708.3964185322641, -745.1332191019411,
                 -745.1332191019412, 0x1p-54, -0x1p-54, 512.0, -512.0 }) {
            // All the values go through log too, so it also meets both zeros, negative numbers,
            // infinities and NaN.
            for (const bool log : { false, true }) {
                if (!sameAsTheStandardOne(log, x))
                    QFAIL(qPrintable(
                        QStringLiteral("%1(%2)").arg(log ? "log" : "exp").arg(x, 0, 'g', 17)));
            }
        }
    }

    void defaultCase_data()
    {
        QTest::addColumn<int>("hypothesis");
        QTest::addColumn<double>("damage");
        QTest::addColumn<double>("life");
        QTest::addColumn<double>("equivalent");
        QTest::addColumn<double>("relative");
        // Palmgren sums (S/450)^5 · n over all five levels, about 190683, and divides by 3e6 to
        // get 0.0635609. The life is 200000 / 0.0635609, and the relative load is 445.727 / 500.
        QTest::newRow("Palmgren") << int(Palmgren) << 0.0635609 << 3.14659e6 << 445.727 << 0.891454;
        // Miner drops the levels at 300 and 400, which lie below 450. The sum falls to about
        // 149767, and over 3e6 that is 0.0499225.
        QTest::newRow("Miner") << int(Miner) << 0.0499225 << 4.00621e6 << 424.708 << 0.849415;
        QTest::newRow("Haibach") << int(Haibach) << 0.0565635 << 3.53585e6 << 435.450 << 0.870900;
        QTest::newRow("Corten-Dolan")
            << int(CortenDolan) << 0.0871042 << 2.29610e6 << 474.721 << 0.949442;
    }

    void defaultCase()
    {
        QFETCH(int, hypothesis);
        QFETCH(double, damage);
        QFETCH(double, life);
        QFETCH(double, equivalent);
        QFETCH(double, relative);

        CaseData c = makeDefaultCase();
        CalculateCase(c);
        QCOMPARE6(c.DamageSum[hypothesis], damage);
        QCOMPARE6(c.ServiceLife[hypothesis], life);
        QCOMPARE6(c.EquivalentLoad[hypothesis], equivalent);
        QCOMPARE6(c.RelEquivalentLoad[hypothesis], relative);
    }

    void defaultCaseLevels()
    {
        CaseData c = makeDefaultCase();
        CalculateCase(c);
        // Differences of neighbouring cumulative counts, 200000 - 100000 for the first level; the
        // last level keeps its own 3000.
        const double classes[5] = { 100000, 50000, 30000, 17000, 3000 };
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(c.ClassCycles[k], classes[k]);
            QCOMPARE(c.CumulativeCycles[k], c.InputCycles[k]);
            QVERIFY(close(c.LevelLoads[k], c.InputLoads[k], 1e-15));
        }
        // QCOMPARE on doubles allows a small relative difference, but against 0.0 it needs an
        // exact 0. The loads 300 and 400 are below the limit of 450 and must add nothing at all.
        QCOMPARE(c.LevelDamage[Miner][0], 0.0);
        QCOMPARE(c.LevelDamage[Miner][1], 0.0);
        // Below the limit Haibach uses the exponent 9 instead of 5: (300/450)^9 · 100000 / 3e6.
        QCOMPARE6(c.LevelDamage[Haibach][0], 0.000867076);
        QCOMPARE6(c.LevelDamage[Haibach][1], 0.00577399);
        // On the highest level S/Smax is 1, so the Corten-Dolan factor drops out and Palmgren's
        // damage remains.
        QVERIFY(close(c.LevelDamage[CortenDolan][4], c.LevelDamage[Palmgren][4], 1e-12));
        // The limit over the highest load, 450/700; the static factor below is 1200/700.
        QCOMPARE6(c.EnduranceSafety, 0.642857);
        QCOMPARE6(c.StaticSafety, 1.71429);
        QCOMPARE(c.StaticStrength, 1200.0);
        QVERIFY(allFinite(c));
    }

    // The default spectrum in all four entry modes gives the same results.
    void entryModes_data()
    {
        // Three rows are enough, as the fourth mode, cumulative counts with absolute loads, is the
        // reference itself.
        QTest::addColumn<bool>("cumulative");
        QTest::addColumn<bool>("absolute");
        QTest::newRow("class counts, relative loads") << false << false;
        QTest::newRow("class counts, absolute loads") << false << true;
        QTest::newRow("cumulative counts, relative loads") << true << false;
    }

    void entryModes()
    {
        QFETCH(bool, cumulative);
        QFETCH(bool, absolute);
        CaseData reference = makeDefaultCase();
        CalculateCase(reference);

        CaseData c = makeDefaultCase();
        c.CumulativeInput = cumulative;
        c.AbsoluteInput = absolute;
        if (!cumulative)
            c.InputCycles = { 100000, 50000, 30000, 17000, 3000 };
        if (!absolute)
            c.InputLoads = { 0.6, 0.8, 1.0, 1.2, 1.4 };
        CalculateCase(c);

        for (int k = 0; k < 5; ++k) {
            QCOMPARE(c.ClassCycles[k], reference.ClassCycles[k]);
            QCOMPARE(c.CumulativeCycles[k], reference.CumulativeCycles[k]);
        }
        for (int h = 0; h < 4; ++h) {
            // Relative loads reach the engine through a product such as 0.6 · 500, which can round
            // differently, so the results agree only to a tolerance.
            QVERIFY(close(c.DamageSum[h], reference.DamageSum[h], 1e-12));
            QVERIFY(close(c.ServiceLife[h], reference.ServiceLife[h], 1e-12));
            QVERIFY(close(c.EquivalentLoad[h], reference.EquivalentLoad[h], 1e-12));
            QVERIFY(close(c.RelEquivalentLoad[h], reference.RelEquivalentLoad[h], 1e-12));
        }
        QVERIFY(close(c.EnduranceSafety, reference.EnduranceSafety, 1e-12));
    }

    void everyLevelBelowEnduranceLimit()
    {
        CaseData c = makeDefaultCase();
        // Above the highest load of 700, so Miner finds no level that damages.
        c.EnduranceLimit = 800;
        CalculateCase(c);
        QCOMPARE(c.DamageSum[Miner], 0.0);
        // With a damage sum of 0 the life would be a division by 0. The engine reports 0 for it
        // and for the equivalent loads, and raises no error.
        QCOMPARE(c.ServiceLife[Miner], 0.0);
        QCOMPARE(c.EquivalentLoad[Miner], 0.0);
        QCOMPARE(c.RelEquivalentLoad[Miner], 0.0);
        // Raising the limit scales Palmgren's damage by (450/800)^5: 0.0635609 · 0.0563135.
        QCOMPARE6(c.DamageSum[Palmgren], 0.00357934);
        QCOMPARE6(c.EnduranceSafety, 1.14286);
        QVERIFY(allFinite(c));
    }

    void levelExactlyAtEnduranceLimit()
    {
        CaseData c = makeDefaultCase();
        c.EnduranceLimit = 500;
        CalculateCase(c);
        // The premise of the test: level 3 has to stand at the limit for the checks below to mean
        // anything.
        QCOMPARE(c.LevelLoads[2], 500.0);
        // A load equal to the limit counts in full, (500/500)^5 = 1. Only Miner shows this, since
        // for Haibach 1 raised to either exponent is 1.
        QCOMPARE(c.LevelDamage[Miner][2], 30000 / 3e6);
        QCOMPARE(c.LevelDamage[Haibach][2], 30000 / 3e6);
        QCOMPARE(c.LevelDamage[Miner][1], 0.0);
        QVERIFY(c.LevelDamage[Haibach][1] > 0);
    }

    void oneLevel_data()
    {
        QTest::addColumn<bool>("cumulative");
        QTest::newRow("cumulative") << true;
        QTest::newRow("class") << false;
    }

    void oneLevel()
    {
        QFETCH(bool, cumulative);
        CaseData c = makeDefaultCase();
        // With one level the class count and the cumulative count are the same number, so both
        // modes must give the same results.
        c.CumulativeInput = cumulative;
        c.LevelCount = 1;
        c.InputLoads[0] = 600;
        c.InputCycles[0] = 80000;
        CalculateCase(c);
        QCOMPARE(c.ClassCycles[0], 80000.0);
        QCOMPARE(c.CumulativeCycles[0], 80000.0);
        QVERIFY(close(c.DamageSum[CortenDolan], c.DamageSum[Palmgren], 1e-12));
        // A single load is its own equivalent: the count cancels, and the fifth root of
        // (600/450)^5 times 450 is 600 again.
        QVERIFY(close(c.EquivalentLoad[Palmgren], 600, 1e-12));
        // The slots above level 1 are not the engine's.
        QCOMPARE(c.ClassCycles[1], 0.0);
        QCOMPARE(c.LevelDamage[Palmgren][1], 0.0);
    }

    void gearRule_data()
    {
        QTest::addColumn<DamageType>("type");
        QTest::addColumn<double>("strength");
        QTest::addColumn<double>("safety");
        // The derived strength is the factor times the endurance limit, 2.5 · 450 = 1125, and the
        // safety is 1125/700.
        QTest::newRow("tooth fracture derives it")
            << DamageType::GearToothFracture << 1125.0 << 1.60714;
        QTest::newRow("pitting derives it") << DamageType::GearPitting << 1125.0 << 1.60714;
        QTest::newRow("fatigue keeps it") << DamageType::FatigueFracture << 1200.0 << 1.71429;
        QTest::newRow("bearings keep it") << DamageType::Bearings << 1200.0 << 1.71429;
    }

    void gearRule()
    {
        QFETCH(DamageType, type);
        QFETCH(double, strength);
        QFETCH(double, safety);
        CaseData c = makeDefaultCase();
        c.DamageType = type;
        // Set for all four types, so the last two rows show that the factor has no effect outside
        // the gear types.
        c.RelativeStaticFactor = 2.5;
        CalculateCase(c);
        QCOMPARE(c.StaticStrength, strength);
        QCOMPARE6(c.StaticSafety, safety);
    }

    void arithmeticErrors_data()
    {
        // The index into kErrorRows is passed instead of the row, so the struct need not be made
        // known to Qt's meta-type system.
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kErrorRows)); ++i)
            QTest::newRow(kErrorRows[i].name) << i;
    }

    void arithmeticErrors()
    {
        QFETCH(int, row);
        CaseData c = makeDefaultCase();
        kErrorRows[row].spoil(c);
        c.EnduranceSafety = 77; // written only by the last step
        try {
            CalculateCase(c);
            // QFAIL returns from the test, so a run without an error does not go on to the check
            // after the catch.
            QFAIL("no error");
        } catch (const ArithmeticError &e) {
            QCOMPARE(std::string_view(e.what()), std::string_view(kErrorRows[row].message));
        }
        QCOMPARE(c.EnduranceSafety, 77.0);
    }

    // A fault ends the run where it happens: what came before keeps its new value, what comes
    // after its old one.
    void faultKeepsWhatWasWritten()
    {
        CaseData c = makeDefaultCase();
        // A good run first fills the results, so a 0 found after the faulty run shows that the
        // field was cleared and not just never written.
        CalculateCase(c);
        c.Exponent = 2000; // Palmgren overflows on level 5, (700/450)^2000
        QVERIFY_THROWS_EXCEPTION(ArithmeticError, CalculateCase(c));
        QCOMPARE(c.DamageSum[Palmgren], 0.0); // cleared by step 1
        QCOMPARE(c.LevelDamage[Palmgren][0], 0.0); // (300/450)^2000 underflows: no fault
        QVERIFY(c.LevelDamage[Palmgren][3] > 1e100); // (600/450)^2000, written
        QCOMPARE(c.LevelDamage[Palmgren][4], 0.0); // the faulty level, cleared
        // Level 3 lies above the limit, so Miner would have left a huge number here. The 0 shows
        // that Palmgren goes through its levels before Miner starts.
        QCOMPARE(c.LevelDamage[Miner][2], 0.0);

        c = makeDefaultCase();
        c.LevelLoads[0] = 55; // step 1 does not clear the level loads
        c.ClassCycles[0] = 55;
        // The loads are absolute, so the fault comes when they are divided by the rated load,
        // before any level load is written.
        c.RatedLoad = 0;
        QVERIFY_THROWS_EXCEPTION(ArithmeticError, CalculateCase(c));
        QCOMPARE(c.LevelLoads[0], 55.0);
        QCOMPARE(c.ClassCycles[0], 0.0);

        c = makeDefaultCase();
        c.Exponent = 0; // step 7.3 divides by w
        QVERIFY_THROWS_EXCEPTION(ArithmeticError, CalculateCase(c));
        // With exponent 0 all powers are 1, so the damage is the total count over the base cycles.
        // The life is then 200000 divided by that, or 3e6.
        QCOMPARE6(c.DamageSum[Palmgren], 200000 / 3e6);
        QCOMPARE6(c.ServiceLife[Palmgren], 3e6);
        QCOMPARE(c.EquivalentLoad[Palmgren], 0.0);
        // Miner's sum is still 0, so the totals of one hypothesis are finished, or fail, before
        // the next one starts.
        QCOMPARE(c.DamageSum[Miner], 0.0);
    }

    // Step 8 comes after every level, so a fault before it keeps the static strength that came
    // in, also for a gear type that would derive it, and the safety factors of step 9.
    void faultBeforeGearRule()
    {
        CaseData c = makeDefaultCase();
        c.DamageType = DamageType::GearToothFracture;
        c.RelativeStaticFactor = 2.5; // would make it 1125
        c.Exponent = 2000; // Palmgren overflows on level 5
        // 77 is not a value the run could give here (450/700 and 1200/700 would be the results),
        // so finding it again proves the fields were not written.
        c.EnduranceSafety = 77;
        c.StaticSafety = 77;
        QVERIFY_THROWS_EXCEPTION(ArithmeticError, CalculateCase(c));
        QCOMPARE(c.StaticStrength, 1200.0);
        QCOMPARE(c.EnduranceSafety, 77.0);
        QCOMPARE(c.StaticSafety, 77.0);
    }

    void underflowIsNoError()
    {
        CaseData c = makeDefaultCase();
        // A result too small for a double becomes 0 and the run goes on, since a level that adds
        // nothing is a valid result. The other four levels still give a damage sum above 0.
        c.InputLoads[0] = 1e-100; // (1e-100/450)^5 and ^9 and ^4 are far below the doubles
        CalculateCase(c);
        QCOMPARE(c.LevelDamage[Palmgren][0], 0.0);
        QCOMPARE(c.LevelDamage[Haibach][0], 0.0);
        QCOMPARE(c.LevelDamage[CortenDolan][0], 0.0);
        QVERIFY(c.DamageSum[Palmgren] > 0);
        QVERIFY(allFinite(c));
    }

    // The results against the closed formulas, computed with pow and without the engine's order.
    void closedFormulas_data()
    {
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<bool>("cumulative");
        QTest::addColumn<bool>("absolute");
        for (quint64 seed : { 1, 7, 42, 1234 }) {
            // The two lowest bits of the mode choose the count entry and the load entry. The flags
            // do not change the number of draws, so a seed describes the same spectrum in all four
            // modes.
            for (int mode = 0; mode < 4; ++mode) {
                const bool cumulative = mode & 1;
                const bool absolute = mode & 2;
                QTest::addRow("seed %llu, %s, %s", seed, cumulative ? "cumulative" : "class",
                    absolute ? "absolute" : "relative")
                    << seed << cumulative << absolute;
            }
        }
    }

    void closedFormulas()
    {
        QFETCH(quint64, seed);
        QFETCH(bool, cumulative);
        QFETCH(bool, absolute);

        Lcg random(seed);
        // One to 20 levels, which is what the two arrays below can hold.
        const int p = 1 + int(random.uniform(0, 20));
        double loads[20];
        double classes[20];
        // The load grows by at least 5 a level, so the loads ascend and the last one is the
        // highest, as smax below relies on.
        double load = random.uniform(50, 200);
        for (int k = 0; k < p; ++k) {
            loads[k] = load;
            load += random.uniform(5, 80);
            // Whole counts of at most 1e6 add up exactly in a double, so turning class counts into
            // cumulative ones and back loses nothing.
            classes[k] = std::round(random.uniform(1, 1e6));
        }
        CaseData c = makeDefaultCase();
        c.LevelCount = std::uint16_t(p);
        c.CumulativeInput = cumulative;
        c.AbsoluteInput = absolute;
        c.RatedLoad = random.uniform(100, 900);
        // Usually some levels fall on either side of the limit. It can also lie just above the
        // highest load, and then Miner's damage is 0.
        c.EnduranceLimit = random.uniform(loads[0], loads[p - 1] + 1);
        c.BaseCycles = random.uniform(1e5, 1e8);
        c.Exponent = random.uniform(2, 12);
        c.HaibachExponent = 2 * c.Exponent - 1;
        c.CortenDolanFactor = random.uniform(0.5, 1);
        double total = 0;
        // Runs from the top level down, so `total` is at each step the count of this level and
        // those above it, which is the cumulative count.
        for (int k = p - 1; k >= 0; --k) {
            total += classes[k];
            c.InputCycles[k] = cumulative ? total : classes[k];
            // The inverse of what the engine does with relative loads: it multiplies by the rated
            // load and comes back to loads[k] but for rounding.
            c.InputLoads[k] = absolute ? loads[k] : loads[k] / c.RatedLoad;
        }
        c.SpectrumLength = total;
        CalculateCase(c);

        const double sc = c.EnduranceLimit, nc = c.BaseCycles, w = c.Exponent;
        const double smax = loads[p - 1];
        double d[4] = {};
        double sumPower = 0;
        for (int k = 0; k < p; ++k) {
            const double s = loads[k], n = classes[k];
            d[Palmgren] += std::pow(s / sc, w) * n / nc;
            d[Miner] += s >= sc ? std::pow(s / sc, w) * n / nc : 0;
            d[Haibach] += std::pow(s / sc, s >= sc ? w : c.HaibachExponent) * n / nc;
            // The highest load sets the size of the damage, and the levels scale it by S/Smax with
            // the exponent reduced by the Corten-Dolan factor.
            d[CortenDolan]
                += std::pow(smax / sc, w) * std::pow(s / smax, c.CortenDolanFactor * w) * n / nc;
            sumPower += std::pow(s, w) * n;
        }
        for (int h = 0; h < 4; ++h) {
            // The tolerance is wider than elsewhere, because pow and another order of the products
            // round differently from the engine.
            QVERIFY(close(c.DamageSum[h], d[h], 1e-9));
            if (d[h] > 0) {
                QVERIFY(close(c.ServiceLife[h], total / d[h], 1e-9));
                // The damage formula solved for the load: the constant load that does the same
                // damage in `total` cycles.
                QVERIFY(close(c.EquivalentLoad[h], sc * std::pow(nc * d[h] / total, 1 / w), 1e-9));
                QVERIFY(close(c.RelEquivalentLoad[h], c.EquivalentLoad[h] / c.RatedLoad, 1e-15));
            } else {
                QCOMPARE(c.ServiceLife[h], 0.0);
                QCOMPARE(c.EquivalentLoad[h], 0.0);
            }
        }
        // A second way to Palmgren's load: the limit and the base cycles cancel, which leaves the
        // w-th root of the count-weighted mean of S^w.
        QVERIFY(close(c.EquivalentLoad[Palmgren], std::pow(sumPower / total, 1 / w), 1e-9));
        QVERIFY(close(c.EnduranceSafety, sc / smax, 1e-12));
        QVERIFY(close(c.StaticSafety, c.StaticStrength / smax, 1e-12));
        QCOMPARE(c.CumulativeCycles[0], total);
    }
};

// Runs the tests with a QCoreApplication and no GUI. The moc output is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
