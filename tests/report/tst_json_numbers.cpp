// The shortest text of a double is, byte for byte, the text of std::to_chars (its plain form, or
// its scientific one), over every kind of double: any bits, whole numbers of every length, short
// decimals such as a report holds, the powers of two, and the edges of the fixed layout.
#include "report/JsonNumbers.h"
#include "report/JsonText.h"

#include <QTest>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

std::string standardText(double value, bool scientific)
{
    char text[64];
    const std::to_chars_result r = scientific
        ? std::to_chars(text, text + sizeof text, value, std::chars_format::scientific)
        : std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

std::string shortestText(double value, bool scientific)
{
    char text[32];
    return std::string(text, WriteShortestNumber(text, value, scientific));
}

using Values = std::function<std::vector<double>(std::mt19937_64 &)>;

std::vector<double> anyBits(std::mt19937_64 &random)
{
    std::vector<double> values;
    for (int n = 0; n < 300000; ++n)
        values.push_back(std::bit_cast<double>(random()));
    return values;
}

// 1 to 17 digits at every scale that the fixed layout and its edges reach, and beyond.
std::vector<double> shortDecimals(std::mt19937_64 &random)
{
    std::vector<double> values;
    for (int digits = 1; digits <= 17; ++digits) {
        const auto top = static_cast<std::uint64_t>(std::pow(10.0, digits));
        std::uniform_int_distribution<std::uint64_t> significand(1, top - 1);
        for (int exponent = -30; exponent <= 30; ++exponent) {
            for (int n = 0; n < 60; ++n)
                values.push_back(
                    static_cast<double>(significand(random)) * std::pow(10.0, exponent));
        }
    }
    return values;
}

// Whole numbers up to 2^64, and those beside 2^50 .. 2^60, where the text of a whole number
// stops being its digits and zeros.
std::vector<double> wholeNumbers(std::mt19937_64 &random)
{
    std::vector<double> values;
    for (int bits = 1; bits <= 64; ++bits) {
        for (int n = 0; n < 500; ++n)
            values.push_back(static_cast<double>(random() >> (64 - bits)));
    }
    for (int power = 50; power <= 60; ++power) {
        const double p = std::ldexp(1.0, power);
        for (double step = -64; step <= 64; ++step)
            values.push_back(p + step * std::ldexp(1.0, power - 52));
        for (int tens = 0; tens <= 5; ++tens)
            values.push_back(std::round(p / std::pow(10.0, tens)) * std::pow(10.0, tens));
    }
    return values;
}

// The powers of two (a shorter interval below them) and their neighbours, and the powers of
// ten with theirs.
std::vector<double> powers(std::mt19937_64 &)
{
    std::vector<double> values;
    for (int power = -1074; power <= 1023; ++power) {
        const double p = std::ldexp(1.0, power);
        values.insert(values.end(),
            { p, std::nextafter(p, 0.0), std::nextafter(p, std::numeric_limits<double>::max()) });
    }
    for (int power = -323; power <= 308; ++power) {
        const double p = std::pow(10.0, power);
        values.insert(values.end(),
            { p, std::nextafter(p, 0.0), std::nextafter(p, std::numeric_limits<double>::max()) });
    }
    return values;
}

std::vector<double> specials(std::mt19937_64 &)
{
    using limits = std::numeric_limits<double>;
    return { 0.0, -0.0, limits::infinity(), -limits::infinity(), limits::quiet_NaN(),
        -limits::quiet_NaN(), limits::denorm_min(), limits::min(), limits::max(), limits::epsilon(),
        1e18, std::nextafter(1e18, 0.0), 1e-5, 1e-4, 1e5, 1e6, 123456.0, 0.001234, 1234567.0 };
}

} // namespace

Q_DECLARE_METATYPE(Values)

class TestJsonNumbers : public QObject {
    Q_OBJECT

private slots:
    void sameAsStandardLibrary_data()
    {
        QTest::addColumn<Values>("values");
        QTest::newRow("any bits") << Values(anyBits);
        QTest::newRow("short decimals at every scale") << Values(shortDecimals);
        QTest::newRow("whole numbers") << Values(wholeNumbers);
        QTest::newRow("powers of two and ten") << Values(powers);
        QTest::newRow("zeros, infinities, NaN, limits") << Values(specials);
    }

    void sameAsStandardLibrary()
    {
        QFETCH(Values, values);
        std::mt19937_64 random(2025);
        for (const double value : values(random)) {
            for (const bool scientific : { false, true }) {
                const std::string expected = standardText(value, scientific);
                const std::string actual = shortestText(value, scientific);
                if (actual != expected)
                    QFAIL(qPrintable(QString::asprintf("%a%s: %s, not %s", value,
                        scientific ? " (scientific)" : "", actual.c_str(), expected.c_str())));
                // Negated, as every value comes with its sign.
                if (shortestText(-value, scientific) != standardText(-value, scientific))
                    QFAIL(qPrintable(QString::asprintf("-%a: %s, not %s", value,
                        shortestText(-value, scientific).c_str(),
                        standardText(-value, scientific).c_str())));
            }
        }
    }

    // The JSON's rule on top: from 1e18 on always with an exponent, so that no reader takes the
    // number for a 64-bit integer that it is not.
    void jsonNumberFromTheLargestInteger_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("just below 1e18") << std::nextafter(1e18, 0.0) << "999999999999999872";
        QTest::newRow("1e18") << 1e18 << "1e+18";
        QTest::newRow("-1e18") << -1e18 << "-1e+18";
        QTest::newRow("2^63") << std::ldexp(1.0, 63) << "9.223372036854776e+18";
        QTest::newRow("3e6") << 3e6 << "3e+06";
        QTest::newRow("0.1") << 0.1 << "0.1";
        QTest::newRow("-0") << -0.0 << "-0";
    }

    void jsonNumberFromTheLargestInteger()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        std::string out = "x";
        AppendNumber(out, value);
        QCOMPARE(QString::fromStdString(out), "x" + text);
    }
};

QTEST_GUILESS_MAIN(TestJsonNumbers)
#include "tst_json_numbers.moc"
