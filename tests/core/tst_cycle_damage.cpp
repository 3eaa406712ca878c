// The counted cycles beyond the plain count: calibration, the history's peak, the mean-stress
// correction before the binning, the damage of every cycle and what the binning does to it.
#include "core/CountedHistory.h"
#include "core/CycleDamage.h"
#include "core/Engine.h"
#include "core/Rainflow.h"
#include "core/Spectrum.h"

#include "Cases.h"

#include <QtTest>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <vector>

Q_DECLARE_METATYPE(MeanStressRule)

namespace {

using History = std::vector<double>;

History randomWalk(unsigned seed, int n, double start = 0)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> step(0, 10);
    History h;
    double x = start;
    for (int i = 0; i < n; ++i)
        h.push_back(x += step(rng));
    return h;
}

// a and b agree to `relative` of b, however small b is.
bool nearRelative(double a, double b, double relative)
{
    return std::fabs(a - b) <= relative * std::fabs(b);
}

const SnCurve kCurve { 100, 1e6, 5, 9, 0.8 };

// The damage of cycles (amplitude, count) by the hypotheses, term by term with std::pow.
HypothesisArray damageByHand(const std::vector<std::pair<double, double>> &cycles, const SnCurve &c)
{
    HypothesisArray d {};
    double largest = 0;
    for (const auto &[s, n] : cycles)
        largest = std::max(largest, s);
    for (const auto &[s, n] : cycles) {
        if (!(s > 0))
            continue;
        const double r = s / c.enduranceLimit;
        const double palmgren = std::pow(r, c.exponent) * n / c.baseCycles;
        d[Palmgren] += palmgren;
        d[Miner] += s >= c.enduranceLimit ? palmgren : 0;
        d[Haibach]
            += s >= c.enduranceLimit ? palmgren : std::pow(r, c.haibachExponent) * n / c.baseCycles;
        d[CortenDolan] += std::pow(c.enduranceLimit, -c.exponent)
            * std::pow(largest, (1 - c.cortenDolanFactor) * c.exponent)
            * std::pow(s, c.cortenDolanFactor * c.exponent) * n / c.baseCycles;
    }
    return d;
}

QString damageDifference(const HypothesisArray &got, const HypothesisArray &want, double relative)
{
    for (int h = 0; h < 4; ++h)
        if (std::fabs(got[h] - want[h]) > relative * std::fabs(want[h]))
            return QString("hypothesis %1: %2, not %3")
                .arg(h)
                .arg(got[h], 0, 'g', 17)
                .arg(want[h], 0, 'g', 17);
    return {};
}

// The reference of a corrected count: every cycle of CountCycles at its equivalent amplitude,
// binned into k equal classes from 0 to the largest (a value on a bound in the lower class).
struct Reference {
    std::vector<double> classCounts;
    std::vector<std::pair<double, double>> cycles; // equivalent amplitude, count
    double harmless = 0;
    double largest = 0;
};

Reference reference(const History &h, const RainflowOptions &o)
{
    Reference ref;
    for (const RainflowCycle &c : CountCycles(h, o.gate, o.residue)) {
        const double s = EquivalentAmplitude(o.meanStress, c.range / 2, c.mean);
        ref.cycles.emplace_back(s, c.count);
        if (s > 0)
            ref.largest = std::max(ref.largest, s);
        else
            ref.harmless += c.count;
    }
    ref.classCounts.assign(static_cast<std::size_t>(o.levels), 0);
    const double width = ref.largest / o.levels;
    for (const auto &[s, n] : ref.cycles) {
        if (!(s > 0))
            continue;
        int i = 0;
        while (i < o.levels - 1 && s > (i + 1) * width)
            ++i;
        ref.classCounts[static_cast<std::size_t>(i)] += n;
    }
    return ref;
}

std::vector<double> classCounts(const RainflowResult &r, int k)
{
    std::vector<double> counts(static_cast<std::size_t>(k), 0);
    for (const SpectrumLevel &level : r.levels) {
        const auto at = std::find(r.classUpper.begin(), r.classUpper.end(), level.upper);
        counts[static_cast<std::size_t>(at - r.classUpper.begin())] = level.count;
    }
    return counts;
}

QString refusal(const History &h, const RainflowOptions &o)
{
    try {
        CountHistory(h, o);
    } catch (const HistoryError &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// The first figure in which two counts differ, compared to the bit; empty when none does.
QString everyFigureDifference(const RainflowResult &got, const RainflowResult &want)
{
    const auto same = [](double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    const auto sameAll = [&](const std::vector<double> &a, const std::vector<double> &b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
    };
    if (got.samples != want.samples || got.turningPoints != want.turningPoints)
        return "samples or turning points";
    if (!same(got.cycles, want.cycles) || !same(got.maxAmplitude, want.maxAmplitude)
        || !same(got.minAmplitude, want.minAmplitude))
        return "cycles or amplitudes";
    if (!same(got.largestLoad, want.largestLoad) || !same(got.smallestLoad, want.smallestLoad))
        return "peak";
    if (!sameAll(got.classUpper, want.classUpper) || got.levels.size() != want.levels.size())
        return "classes";
    for (std::size_t i = 0; i < got.levels.size(); ++i) {
        const SpectrumLevel &g = got.levels[i];
        const SpectrumLevel &w = want.levels[i];
        if (!same(g.load, w.load) || !same(g.count, w.count) || !same(g.lower, w.lower)
            || !same(g.upper, w.upper))
            return QString("level %1").arg(i);
    }
    const RangeMeanMatrix &gm = got.matrix;
    const RangeMeanMatrix &wm = want.matrix;
    if (!sameAll(gm.counts, wm.counts) || !sameAll(gm.rangeUpper, wm.rangeUpper)
        || !sameAll(gm.meanUpper, wm.meanUpper) || !same(gm.meanLower, wm.meanLower))
        return "matrix";
    const EquivalentCycles &ge = got.equivalent;
    const EquivalentCycles &we = want.equivalent;
    if (!same(ge.maxAmplitude, we.maxAmplitude) || !same(ge.minAmplitude, we.minAmplitude)
        || !same(ge.harmlessCycles, we.harmlessCycles))
        return "equivalent amplitudes";
    if (ge.damage.has_value() != we.damage.has_value())
        return "damage given";
    for (int hypothesis = 0; ge.damage && hypothesis < 4; ++hypothesis)
        if (!same((*ge.damage)[hypothesis], (*we.damage)[hypothesis]))
            return QString("damage by hypothesis %1: %2, not %3")
                .arg(hypothesis)
                .arg((*ge.damage)[hypothesis], 0, 'g', 17)
                .arg((*we.damage)[hypothesis], 0, 'g', 17);
    if (got.exact != want.exact || got.calibration.factor != want.calibration.factor
        || got.calibration.offset != want.calibration.offset)
        return "exactness or calibration";
    return {};
}

MeanStressCorrection correction(MeanStressRule rule, double parameter)
{
    MeanStressCorrection c;
    c.rule = rule;
    c.strength = parameter;
    c.walkerExponent = parameter;
    c.sensitivity = parameter;
    return c;
}

// A count that follows its cycles: any rule (now and then with a strength that the largest mean
// reaches), calibration, curve, gate, residue rule and number of levels.
RainflowOptions randomFollowingOptions(std::mt19937 &rng)
{
    static const std::vector<SnCurve> curves { kCurve, { 100, 1e6, 5.3, 9.6, 0.77 } };
    static const std::vector<Calibration> calibrations { {}, { 1.7, -40 }, { -0.5, 10 } };
    RainflowOptions o;
    const MeanStressRule rule = kMeanStressRules[rng() % kMeanStressRules.size()].rule;
    const double strength = rng() % 6 == 0 ? 200 : 5e3;
    o.meanStress = correction(rule,
        rule == MeanStressRule::Walker    ? 0.4
            : rule == MeanStressRule::Fkm ? 0.3
                                          : strength);
    o.meanStress.referenceRatio = rng() % 2 == 0 ? -1 : 0;
    o.meanStress.compressiveCredit = rng() % 2 == 0;
    o.calibration = calibrations[rng() % calibrations.size()];
    if (rng() % 3 != 0 || (!o.meanStress.corrects() && o.calibration.identity()))
        o.curve = curves[rng() % curves.size()];
    o.gate = rng() % 3 == 0 ? 7.5 : 0;
    o.residue = rng() % 2 == 0 ? ResidueRule::Repeat : ResidueRule::HalfCycles;
    o.levels = 1 + int(rng() % 20);
    return o;
}

// The count, or the refusal's text.
template <class Count> std::pair<RainflowResult, QString> countOrRefusal(const Count &count)
{
    try {
        return { count(), {} };
    } catch (const HistoryError &e) {
        return { {}, QString::fromUtf8(e.what()) };
    }
}

} // namespace

class TestCycleDamage : public QObject {
    Q_OBJECT

private slots:
    void calibration_data();
    void calibration();
    void refusedCalibration_data();
    void refusedCalibration();
    void peakIsTheHistorysExtremes();
    void damageSumByHand_data();
    void damageSumByHand();
    void damageOfAShortHistory();
    void correctedSpectrum_data();
    void correctedSpectrum();
    void meanAtTheStaticLimitIsRefused();
    void noCycleDoingDamageIsRefused();
    void fineHistogramKeepsTheCycleDamage();
    void everyCoreCountAgreesWithTheStoredCycles();
    void damageIsTheSameOnEveryRoute();
    void binningErrorOnClassBounds();
    void binningErrorTexts_data();
    void binningErrorTexts();
    void historyPeakOfTheCase();
    void ultimateStrengthOfTheCase();
};

void TestCycleDamage::calibration_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("offset");
    QTest::newRow("volts to newtons") << 2000.0 << 0.0;
    QTest::newRow("microstrain with a zero offset") << 0.21 << -35.0;
    QTest::newRow("a sensor mounted the other way") << -4.0 << 100.0;
}

// Calibrated in the count as if the history had been given in loads.
void TestCycleDamage::calibration()
{
    QFETCH(double, factor);
    QFETCH(double, offset);
    const History raw = randomWalk(3, 3000);
    History loads;
    for (double v : raw)
        loads.push_back(factor * v + offset);
    RainflowOptions o;
    o.levels = 10;
    o.gate = 3;
    const RainflowResult want = CountHistory(loads, o);
    o.calibration = { factor, offset };
    RainflowCounter counter(o);
    counter.add({ raw.data(), 1000 });
    counter.add({ raw.data() + 1000, raw.size() - 1000 });
    const RainflowResult got = counter.finish();
    QCOMPARE(got.cycles, want.cycles);
    QCOMPARE(got.maxAmplitude, want.maxAmplitude);
    QCOMPARE(got.classUpper, want.classUpper);
    for (std::size_t i = 0; i < want.levels.size(); ++i)
        QCOMPARE(got.levels[i].count, want.levels[i].count);
    QCOMPARE(got.matrix.counts, want.matrix.counts);
    QCOMPARE(got.largestLoad, *std::max_element(loads.begin(), loads.end()));
    QCOMPARE(got.smallestLoad, *std::min_element(loads.begin(), loads.end()));
    QCOMPARE(got.calibration.factor, factor);
}

void TestCycleDamage::refusedCalibration_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("offset");
    QTest::addColumn<QString>("message");
    QTest::newRow("scale 0") << 0.0 << 0.0 << "The scale must be a number other than 0.";
    QTest::newRow("scale NaN") << qQNaN() << 0.0 << "The scale must be a number other than 0.";
    QTest::newRow("offset infinite") << 1.0 << qInf() << "The offset must be a number.";
    QTest::newRow("a load too large for a double")
        << 1e308 << 0.0
        << "Sample 3 calibrated to a load (scale · value + offset) is not a finite number.";
}

void TestCycleDamage::refusedCalibration()
{
    QFETCH(double, factor);
    QFETCH(double, offset);
    QFETCH(QString, message);
    RainflowOptions o;
    o.calibration = { factor, offset };
    QCOMPARE(refusal({ 0, 1, 10, 0 }, o), message);
}

// The peak is the largest and the smallest sample, whatever the gate drops and however the
// residue closes.
void TestCycleDamage::peakIsTheHistorysExtremes()
{
    for (unsigned seed = 1; seed <= 8; ++seed) {
        const History h = randomWalk(seed, 500 + 97 * seed, 5000);
        for (double gate : { 0.0, 7.0, 40.0 })
            for (ResidueRule residue : { ResidueRule::Repeat, ResidueRule::HalfCycles }) {
                RainflowOptions o;
                o.gate = gate;
                o.residue = residue;
                const RainflowResult r = CountHistory(h, o);
                QCOMPARE(r.largestLoad, *std::max_element(h.begin(), h.end()));
                QCOMPARE(r.smallestLoad, *std::min_element(h.begin(), h.end()));
                QCOMPARE(
                    PeakLoad(r), std::max(std::fabs(r.largestLoad), std::fabs(r.smallestLoad)));
            }
    }
}

void TestCycleDamage::damageSumByHand_data()
{
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("b");
    QTest::newRow("whole exponents") << 5.0 << 9.0 << 0.8;
    QTest::newRow("fractional exponents") << 5.3 << 9.6 << 0.77;
    QTest::newRow("a fractional Corten-Dolan exponent only") << 4.0 << 7.0 << 0.9;
    QTest::newRow("exponents past the whole-number path") << 65.0 << 129.0 << 0.5;
}

// Past one batch of cycles, and with half cycles and an amplitude of 0 among them.
void TestCycleDamage::damageSumByHand()
{
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(double, b);
    const SnCurve curve { 100, 2e6, w, h, b };
    std::vector<std::pair<double, double>> cycles;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> amplitude(1, 180);
    for (int i = 0; i < 1000; ++i)
        cycles.emplace_back(i == 17 ? 0.0 : amplitude(rng), i % 7 == 0 ? 0.5 : 1.0);
    cycles.emplace_back(100.0, 1.0); // at σc: Miner counts it
    CycleDamageSum sum(curve);
    double largest = 0;
    for (const auto &[s, n] : cycles) {
        sum.add(s, n == 0.5 ? 1 : 2);
        largest = std::max(largest, s);
    }
    const HypothesisArray got = sum.total(largest);
    const QString difference = damageDifference(got, damageByHand(cycles, curve), 1e-12);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// 0 200 0 50 0 100 0 under the half-cycle rule: whole cycles of amplitude 25 (0-50-0) and 50
// (0-100-0), and the residue's two halves of 100; on the curve σc 100, Nc 1e6, w 5, h 9, b 0.8.
void TestCycleDamage::damageOfAShortHistory()
{
    const History h { 0, 200, 0, 50, 0, 100, 0 };
    RainflowOptions o;
    o.residue = ResidueRule::HalfCycles;
    o.curve = kCurve;
    const RainflowResult r = CountHistory(h, o);
    QVERIFY(r.equivalent.damage);
    const HypothesisArray &d = *r.equivalent.damage;
    // Palmgren: (0.25^5 + 0.5^5 + 2 · 0.5 · 1^5) / 1e6; Miner only the halves at σc and above.
    QVERIFY(nearRelative(d[Palmgren], (std::pow(0.25, 5) + std::pow(0.5, 5) + 1) / 1e6, 1e-14));
    QVERIFY(nearRelative(d[Miner], 1 / 1e6, 1e-14));
    QVERIFY(nearRelative(d[Haibach], (std::pow(0.25, 9) + std::pow(0.5, 9) + 1) / 1e6, 1e-14));
    // Corten-Dolan through Smax = 100 = σc: (S/σc)^(b·w) = (S/σc)^4.
    QVERIFY(nearRelative(d[CortenDolan], (std::pow(0.25, 4) + std::pow(0.5, 4) + 1) / 1e6, 1e-14));
}

void TestCycleDamage::correctedSpectrum_data()
{
    QTest::addColumn<MeanStressRule>("rule");
    QTest::addColumn<double>("parameter");
    QTest::addColumn<bool>("credit");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("start");
    using R = MeanStressRule;
    for (double start : { 400.0, -150.0 }) {
        const QString at = start > 0 ? "tensile mean" : "mean about 0";
        QTest::addRow("none, %s", qPrintable(at)) << R::None << 0.0 << false << -1.0 << start;
        QTest::addRow("Goodman, %s", qPrintable(at))
            << R::Goodman << 1500.0 << false << -1.0 << start;
        QTest::addRow("Goodman credited, R = 0, %s", qPrintable(at))
            << R::Goodman << 1500.0 << true << 0.0 << start;
        QTest::addRow("Gerber, %s", qPrintable(at))
            << R::Gerber << 1500.0 << false << -1.0 << start;
        QTest::addRow("SWT, %s", qPrintable(at))
            << R::SmithWatsonTopper << 0.0 << false << -1.0 << start;
        QTest::addRow("Walker, %s", qPrintable(at)) << R::Walker << 0.35 << false << 0.0 << start;
        QTest::addRow("Morrow, %s", qPrintable(at))
            << R::Morrow << 2000.0 << false << -1.0 << start;
        QTest::addRow("FKM, %s", qPrintable(at)) << R::Fkm << 0.3 << false << -1.0 << start;
    }
}

// The spectrum holds every cycle at its equivalent amplitude (counts exactly as a reference
// binning of CountCycles' cycles), the matrix the cycles as counted, and the cycle damage is
// the damage of those equivalent amplitudes.
void TestCycleDamage::correctedSpectrum()
{
    QFETCH(MeanStressRule, rule);
    QFETCH(double, parameter);
    QFETCH(bool, credit);
    QFETCH(double, ratio);
    QFETCH(double, start);
    const History h = randomWalk(11, 4000, start);
    RainflowOptions plain;
    plain.levels = 12;
    plain.residue = ResidueRule::HalfCycles;
    RainflowOptions o = plain;
    o.meanStress = correction(rule, parameter);
    o.meanStress.compressiveCredit = credit;
    o.meanStress.referenceRatio = ratio;
    o.curve = kCurve;
    const RainflowResult r = CountHistory(h, o);
    const Reference ref = reference(h, o);
    QCOMPARE(r.equivalent.maxAmplitude, ref.largest);
    QCOMPARE(r.classUpper.back(), ref.largest);
    QCOMPARE(classCounts(r, o.levels), ref.classCounts);
    QCOMPARE(r.equivalent.harmlessCycles, ref.harmless);
    QCOMPARE(r.cycles, RainflowResult(CountHistory(h, plain)).cycles);
    const RainflowResult uncorrected = CountHistory(h, plain);
    QCOMPARE(r.matrix.rangeUpper, uncorrected.matrix.rangeUpper);
    QCOMPARE(r.matrix.counts, uncorrected.matrix.counts);
    QVERIFY(r.equivalent.damage);
    const QString difference
        = damageDifference(*r.equivalent.damage, damageByHand(ref.cycles, kCurve), 1e-12);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestCycleDamage::meanAtTheStaticLimitIsRefused()
{
    // Cycles 800-1000 (mean 900) and 700-880 (mean 790), and the residue.
    const History h { 0, 1000, 800, 1000, 700, 880, 700, 0 };
    RainflowOptions o;
    o.residue = ResidueRule::HalfCycles;
    o.meanStress = correction(MeanStressRule::Goodman, 850);
    QCOMPARE(refusal(h, o),
        QString("The largest mean of a cycle, 900, reaches R_m = 850: Goodman's rule gives such a "
                "cycle no finite equivalent amplitude. Check the strength, the calibration or the "
                "rule."));
    o.meanStress = correction(MeanStressRule::Morrow, 900);
    QVERIFY(refusal(h, o).startsWith("The largest mean of a cycle, 900, reaches σf' = 900:"));
    o.meanStress = correction(MeanStressRule::Goodman, 901);
    QCOMPARE(refusal(h, o), QString());
}

void TestCycleDamage::noCycleDoingDamageIsRefused()
{
    RainflowOptions o;
    o.meanStress = correction(MeanStressRule::SmithWatsonTopper, 0);
    QCOMPARE(refusal({ -100, -20, -80, -10, -100 }, o),
        QString("No cycle does damage under Smith-Watson-Topper's rule: the largest load of every "
                "cycle is 0 or below, so there is no spectrum."));
    // Some do: the others are left out of the spectrum and counted as harmless.
    o.residue = ResidueRule::HalfCycles;
    const RainflowResult r = CountHistory(History { -100, -20, -80, 50, -100 }, o);
    double inSpectrum = 0;
    for (const SpectrumLevel &level : r.levels)
        inSpectrum += level.count;
    QVERIFY(r.equivalent.harmlessCycles > 0);
    QCOMPARE(inSpectrum + r.equivalent.harmlessCycles, r.cycles);
}

// Past exactCycles without a temporary file the spectrum goes through the fine histogram, but
// the damage is summed as the cycles come: the same as in the exact count.
void TestCycleDamage::fineHistogramKeepsTheCycleDamage()
{
    const History h = randomWalk(21, 20000, 300);
    RainflowOptions o;
    o.meanStress = correction(MeanStressRule::Goodman, 1e4);
    o.curve = kCurve;
    const RainflowResult exact = CountHistory(h, o);
    o.exactCycles = 64;
    o.spill = false;
    const RainflowResult fine = CountHistory(h, o);
    QVERIFY(exact.exact);
    QVERIFY(!fine.exact);
    QCOMPARE(*fine.equivalent.damage, *exact.equivalent.damage);
    QCOMPARE(fine.equivalent.maxAmplitude, exact.equivalent.maxAmplitude);
    QCOMPARE(fine.classUpper, exact.classUpper);
    double total = 0;
    for (const SpectrumLevel &level : fine.levels)
        total += level.count;
    QCOMPARE(total, exact.cycles);
    QCOMPARE(fine.matrix.rangeUpper, exact.matrix.rangeUpper);
}

// A history in memory with a calibration, a correction or a curve is counted in pieces on several
// threads, each piece summing its own cycles' damage; a stream keeps every cycle until the end.
// Both give every figure to the bit, or refuse alike, for random histories under every rule, with
// and without a calibration, a gate and a curve, cut into pieces of every size.
void TestCycleDamage::everyCoreCountAgreesWithTheStoredCycles()
{
    std::mt19937 rng(29);
    for (int trial = 0; trial < 700; ++trial) {
        // Now and then long enough for many pieces on many threads.
        const int n = trial % 40 == 0 ? 40000 + int(rng() % 30000) : 2 + int(rng() % 3000);
        History h = randomWalk(500 + trial, n, trial % 3 == 0 ? -400.0 : trial % 3 == 1 ? 0 : 300);
        RainflowOptions o = randomFollowingOptions(rng);
        if (trial % 23 == 0)
            h[rng() % h.size()] = std::nan("");
        if (trial % 29 == 0) {
            h[rng() % h.size()] = 1.5e308; // past the largest number once calibrated
            o.calibration = { 1.7, -40 };
        }
        RainflowOptions cut = o;
        cut.threads = trial % 5 == 0 ? 12 : 1 + rng() % 4;
        cut.chunkSamples = 1 + rng() % std::size_t(n);
        const auto [stored, want] = countOrRefusal([&] {
            RainflowCounter counter(o);
            counter.add(h);
            return counter.finish();
        });
        const auto [pieces, got] = countOrRefusal([&] { return CountHistory(h, cut); });
        const QString where = QString("trial %1: %2 samples in pieces of %3, %4")
                                  .arg(trial)
                                  .arg(n)
                                  .arg(cut.chunkSamples)
                                  .arg(meanStressRule(o.meanStress.rule).name);
        QVERIFY2(got == want, qPrintable(where + ": " + got + " | " + want));
        const QString difference = want.isEmpty() ? everyFigureDifference(pieces, stored) : "";
        QVERIFY2(difference.isEmpty(), qPrintable(where + ": " + difference));
    }
}

// The damage sums are exact, so the cycles' order and the pieces they were counted in change no
// bit: one stream, one with its cycles in a temporary file, one through the fine histogram, and
// the history in memory on one thread or in pieces of several sizes on several.
void TestCycleDamage::damageIsTheSameOnEveryRoute()
{
    for (const MeanStressRule rule : { MeanStressRule::None, MeanStressRule::Goodman }) {
        const History h = randomWalk(37, 600000, 250);
        RainflowOptions o;
        o.meanStress = correction(rule, 1e4);
        o.calibration = { 1.3, 7 };
        o.curve = SnCurve { 100, 1e6, 5.3, 9.6, 0.77 };
        RainflowCounter stream(o);
        stream.add(h);
        const HypothesisArray want = *stream.finish().equivalent.damage;
        std::vector<RainflowOptions> routes;
        for (const bool spill : { true, false }) {
            RainflowOptions few = o;
            few.exactCycles = 64;
            few.spill = spill;
            routes.push_back(few);
        }
        for (const auto &[threads, chunk] : std::vector<std::pair<unsigned, std::size_t>> {
                 { 1, 0 }, { 3, 1000 }, { 12, 7777 }, { 0, 0 } }) {
            RainflowOptions cut = o;
            cut.threads = threads;
            cut.chunkSamples = chunk;
            routes.push_back(cut);
        }
        for (std::size_t r = 0; r < routes.size(); ++r) {
            const HypothesisArray got = *CountHistory(h, routes[r]).equivalent.damage;
            for (int hypothesis = 0; hypothesis < 4; ++hypothesis)
                QVERIFY2(std::bit_cast<std::uint64_t>(got[hypothesis])
                        == std::bit_cast<std::uint64_t>(want[hypothesis]),
                    qPrintable(QString("route %1, hypothesis %2: %3, not %4")
                                   .arg(r)
                                   .arg(hypothesis)
                                   .arg(got[hypothesis], 0, 'g', 17)
                                   .arg(want[hypothesis], 0, 'g', 17)));
        }
    }
}

// Cycles of amplitude 25, 50, 75 and 100 fall on the bounds of four classes: the spectrum's
// levels are the cycles themselves, and binning changes no damage. Moved just above the lower
// bounds, every cycle is taken at the bound above: the spectrum overstates the damage by
// Σ U^w / Σ a^w - 1 under Palmgren.
void TestCycleDamage::binningErrorOnClassBounds()
{
    CaseData c = defaultCase();
    c.EnduranceLimit = 60;
    const std::optional<SnCurve> curve = SnCurveOf(c);
    QVERIFY(curve);
    RainflowOptions o;
    o.levels = 4;
    o.residue = ResidueRule::HalfCycles;
    o.curve = curve;
    const History onBounds { 0, 50, 0, 100, 0, 150, 0, 200, 0 };
    const RainflowResult r = CountHistory(onBounds, o);
    const std::optional<HypothesisArray> spectrum = SpectrumDamage(c, r.levels);
    QVERIFY(spectrum);
    for (int h = 0; h < 4; ++h) {
        const std::optional<double> e = BinningError((*spectrum)[h], (*r.equivalent.damage)[h]);
        QVERIFY(e);
        QVERIFY2(std::fabs(*e) < 1e-12, qPrintable(QString::number(*e)));
    }
    const History aboveBounds { 0, 52, 0, 102, 0, 152, 0, 200, 0 };
    const RainflowResult above = CountHistory(aboveBounds, o);
    const std::optional<HypothesisArray> binned = SpectrumDamage(c, above.levels);
    QVERIFY(binned);
    double cyclesSum = 0;
    double boundsSum = 0;
    for (const RainflowCycle &cycle : CountCycles(aboveBounds, 0, ResidueRule::HalfCycles)) {
        const double a = cycle.range / 2;
        cyclesSum += cycle.count * std::pow(a, 5);
        boundsSum += cycle.count * std::pow(25 * std::ceil(a / 25), 5);
    }
    const std::optional<double> e
        = BinningError((*binned)[Palmgren], (*above.equivalent.damage)[Palmgren]);
    QVERIFY(e && *e > 0);
    QVERIFY(nearRelative(*e, boundsSum / cyclesSum - 1, 1e-12));
}

void TestCycleDamage::binningErrorTexts_data()
{
    QTest::addColumn<int>("levels");
    QTest::addColumn<double>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("overstates") << 8 << 0.1372
                                << "binning into 8 levels overstates the damage by 14 %";
    QTest::newRow("a few per cent")
        << 20 << 0.0123 << "binning into 20 levels overstates the damage by 1.2 %";
    QTest::newRow("understates") << 5 << -0.004
                                 << "binning into 5 levels understates the damage by 0.4 %";
    QTest::newRow("nothing to speak of")
        << 1 << 3e-9 << "binning into 1 level changes the damage by less than 0.01 %";
    QTest::newRow("more than double")
        << 2 << 1.5 << "binning into 2 levels overstates the damage by 150 %";
}

void TestCycleDamage::binningErrorTexts()
{
    QFETCH(int, levels);
    QFETCH(double, error);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(BinningErrorText(levels, error)), text);
    QVERIFY(!BinningError(1, 0));
}

// The case knows the history's peak while its calculated spectrum is the count's.
void TestCycleDamage::historyPeakOfTheCase()
{
    RainflowOptions o;
    o.calibration = { 1, 5000 };
    const RainflowResult r = CountHistory(randomWalk(4, 3000, 0), o);
    CaseData c = defaultCase();
    QVERIFY(PutCountedSpectrum(c, r.levels));
    GridToLevels(c);
    RecordCountedHistory(c, r);
    QVERIFY(!HistoryPeakOf(c)); // not calculated yet
    QVERIFY(CalculateOrClear(c));
    QCOMPARE(HistoryPeakOf(c), std::optional<double>(PeakLoad(r)));
    QCOMPARE(
        PeakStaticSafety(c, PeakLoad(r)), std::optional<double>(c.StaticStrength / PeakLoad(r)));
    QVERIFY(*PeakStaticSafety(c, PeakLoad(r)) < c.StaticSafety);

    CaseData changed = c;
    changed.InputCycles[0] += 1;
    QVERIFY(CalculateOrClear(changed));
    QVERIFY(!HistoryPeakOf(changed));
    changed = c;
    changed.LoadUnitText = "[N]";
    QVERIFY(!HistoryPeakOf(changed));
    changed = c;
    ClearResults(changed);
    QVERIFY(!HistoryPeakOf(changed));
    QVERIFY(!PeakStaticSafety(c, 0));

    // The appraisal of the count: the same case calculated with its spectrum, and the binning's
    // effect on every hypothesis (the levels' loads are upper bounds: never less damage).
    o.curve = SnCurveOf(c);
    const RainflowResult withDamage = CountHistory(randomWalk(4, 3000, 0), o);
    const CountAppraisal a = AppraiseCount(defaultCase(), withDamage);
    QCOMPARE(a.staticSafety, std::optional<double>(c.StaticSafety));
    QCOMPARE(a.peakStaticSafety, std::optional<double>(c.StaticStrength / PeakLoad(r)));
    QCOMPARE(a.spectrumDamage, std::optional<HypothesisArray>(c.DamageSum));
    for (int h = 0; h < 4; ++h) {
        QVERIFY(a.binningError[h]);
        QVERIFY(*a.binningError[h] >= -1e-12);
    }
}

void TestCycleDamage::ultimateStrengthOfTheCase()
{
    CaseData c = defaultCase();
    QVERIFY(!CaseUltimateStrength(c)); // ductile: a yield point
    c.Ductile = false;
    QCOMPARE(CaseUltimateStrength(c), std::optional<double>(1200));
    c.DamageType = DamageType::GearToothFracture;
    QVERIFY(!CaseUltimateStrength(c)); // gears: a multiple of the endurance limit
    c = defaultCase();
    c.AxisQuantity = AxisQuantity::Hours;
    QVERIFY(!SnCurveOf(c)); // a base number in hours is no number of cycles
}

QTEST_GUILESS_MAIN(TestCycleDamage)
#include "tst_cycle_damage.moc"
