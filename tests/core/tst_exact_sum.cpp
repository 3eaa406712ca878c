// The exact sum: sums rounded once from exact rational arithmetic (exact-sum-cases.txt, written
// by exact-sum-cases.py), the same bits in any order and any split into merged parts, the carries
// of long runs of huge terms, infinities and NaN.
#include "core/ExactSum.h"

#include <QtTest>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

namespace {

struct Case {
    double sum;
    std::vector<double> terms;
};

double number(const QByteArray &text) { return std::strtod(text.constData(), nullptr); }

QString bitsOf(double x) { return QString::number(x, 'g', 17); }

double sumOf(const std::vector<double> &terms)
{
    ExactSum s;
    for (double t : terms)
        s.add(t);
    return s.value();
}

// The terms cut into `parts` runs at random, each summed on its own and merged in random order.
double mergedSum(const std::vector<double> &terms, std::size_t parts, std::mt19937 &rng)
{
    std::vector<std::size_t> cuts { 0, terms.size() };
    std::uniform_int_distribution<std::size_t> at(0, terms.size());
    for (std::size_t i = 1; i < parts; ++i)
        cuts.push_back(at(rng));
    std::sort(cuts.begin(), cuts.end());
    std::vector<ExactSum> sums(cuts.size() - 1);
    for (std::size_t p = 0; p + 1 < cuts.size(); ++p)
        for (std::size_t i = cuts[p]; i < cuts[p + 1]; ++i)
            sums[p].add(terms[i]);
    std::shuffle(sums.begin(), sums.end(), rng);
    ExactSum total;
    for (const ExactSum &s : sums)
        total.merge(s);
    return total.value();
}

bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b)
        || (std::isnan(a) && std::isnan(b));
}

} // namespace

class TestExactSum : public QObject {
    Q_OBJECT

private slots:
    void roundedOnceFromTheExactSum_data();
    void roundedOnceFromTheExactSum();
    void longRunsOfHugeTerms_data();
    void longRunsOfHugeTerms();
    void notFiniteTerms_data();
    void notFiniteTerms();
    void manySmallTermsOnOneSum();
};

void TestExactSum::roundedOnceFromTheExactSum_data()
{
    QTest::addColumn<double>("sum");
    QTest::addColumn<QList<double>>("terms");
    QFile file(QFINDTESTDATA("exact-sum-cases.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().trimmed().split('\t');
        QVERIFY(fields.size() >= 3);
        QList<double> terms;
        for (qsizetype i = 2; i < fields.size(); ++i)
            terms.append(number(fields[i]));
        QTest::newRow(fields[0].constData()) << number(fields[1]) << terms;
    }
}

// In the order given, reversed, shuffled, and cut into parts merged in any order: every time the
// bits of the exact sum rounded once.
void TestExactSum::roundedOnceFromTheExactSum()
{
    QFETCH(double, sum);
    QFETCH(QList<double>, terms);
    std::vector<double> t(terms.begin(), terms.end());
    QVERIFY2(sameBits(sumOf(t), sum), qPrintable(bitsOf(sumOf(t)) + " not " + bitsOf(sum)));
    std::reverse(t.begin(), t.end());
    QVERIFY(sameBits(sumOf(t), sum));
    std::mt19937 rng(11);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(t.begin(), t.end(), rng);
        QVERIFY(sameBits(sumOf(t), sum));
        const std::size_t parts = 1 + static_cast<std::size_t>(round) % 9;
        const double merged = mergedSum(t, parts, rng);
        QVERIFY2(sameBits(merged, sum), qPrintable(bitsOf(merged) + " not " + bitsOf(sum)));
    }
}

void TestExactSum::longRunsOfHugeTerms_data()
{
    QTest::addColumn<double>("term");
    constexpr double kMax = std::numeric_limits<double>::max();
    QTest::newRow("the largest double") << kMax;
    QTest::newRow("the largest double, negative") << -kMax;
    QTest::newRow("the smallest normal number") << std::numeric_limits<double>::min();
    QTest::newRow("the smallest subnormal") << std::numeric_limits<double>::denorm_min();
    QTest::newRow("a term with every mantissa bit") << std::nextafter(2.0, 0.0);
}

// Far more additions of one term than the chunks take between carries, then as many less one of
// its negative: the term itself is left, so no carry was lost; the first sum past the largest
// double is an infinity.
void TestExactSum::longRunsOfHugeTerms()
{
    QFETCH(double, term);
    constexpr int kRun = 100000;
    ExactSum s;
    for (int i = 0; i < kRun; ++i)
        s.add(term);
    const double many = s.value();
    QVERIFY(std::fabs(term) > 1e300 ? std::isinf(many) : many == term * kRun);
    for (int i = 1; i < kRun; ++i)
        s.add(-term);
    QVERIFY(sameBits(s.value(), term));
    ExactSum other;
    other.add(-term);
    s.merge(other);
    QVERIFY(sameBits(s.value(), 0.0));
}

void TestExactSum::notFiniteTerms_data()
{
    QTest::addColumn<QList<double>>("terms");
    QTest::addColumn<double>("sum");
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("an infinity") << QList<double> { 1.0, kInf, -1e308 } << kInf;
    QTest::newRow("a negative infinity") << QList<double> { 1e308, -kInf, 1e308 } << -kInf;
    QTest::newRow("infinities of both signs") << QList<double> { kInf, 2.0, -kInf } << nan;
    QTest::newRow("a NaN") << QList<double> { 1.0, nan, 2.0 } << nan;
}

void TestExactSum::notFiniteTerms()
{
    QFETCH(QList<double>, terms);
    QFETCH(double, sum);
    const std::vector<double> t(terms.begin(), terms.end());
    QVERIFY(sameBits(sumOf(t), sum));
    std::mt19937 rng(3);
    QVERIFY(sameBits(mergedSum(t, 2, rng), sum));
}

// A million tenths: a double sum drifts far from the exact value, 100000 + 5.55e-12, which
// lies below half a unit of 100000's last place (7.3e-12) and so rounds to 100000 exactly, in
// one sum or several merged.
void TestExactSum::manySmallTermsOnOneSum()
{
    const std::vector<double> terms(1000000, 0.1);
    double plain = 0;
    for (double t : terms)
        plain += t;
    QVERIFY(plain != 100000.0);
    QCOMPARE(sumOf(terms), 100000.0);
    std::mt19937 rng(8);
    QVERIFY(sameBits(mergedSum(terms, 7, rng), 100000.0));
}

QTEST_GUILESS_MAIN(TestExactSum)
#include "tst_exact_sum.moc"
