#include "ReportFixtures.h"
#include "report/ReportFormat.h"

#include <QTest>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <sstream>

using fixtures::exampleCase;

namespace {

std::vector<std::string> fileLines(CaseData c)
{
    std::ostringstream out;
    WriteReport(out, c, "/data/case.txt", "1.1.2025", "08:00:00");
    std::vector<std::string> lines;
    const std::string bytes = out.str();
    for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    return lines;
}

std::string joined(const std::vector<std::string> &lines, const char *end = "\r\n")
{
    std::string bytes;
    for (const std::string &line : lines)
        bytes += line + end;
    return bytes;
}

double roundTo(double v, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

double fourDigits(double v)
{
    if (v == 0)
        return 0;
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    return roundTo(v / std::pow(10.0, exponent), 3) * std::pow(10.0, exponent);
}

// A case of every field the report holds, none of them on a round value.
CaseData sourceCase(DamageType type, const std::string &loadUnit, const std::string &axisUnit,
    bool absolute, bool cumulative, bool formula, int levels)
{
    CaseData c = exampleCase();
    c.DamageType = type;
    c.LoadUnitText = loadUnit;
    c.LoadQuantity = loadUnit == "[MPa]" ? LoadQuantity::Stress
        : loadUnit == "[N]"              ? LoadQuantity::Force
                                         : LoadQuantity::Moment;
    c.AxisUnitText = axisUnit;
    c.Ductile = type != DamageType::FatigueFracture;
    c.AbsoluteInput = absolute;
    c.CumulativeInput = cumulative;
    c.SpectrumByFormula = formula;
    c.EnduranceLimit = 451.26;
    c.RatedLoad = 512.34;
    c.StaticStrength = type == DamageType::Bearings ? -1234.56 : 1234.56;
    c.RelativeStaticFactor = 1.23456;
    c.BaseCycles = type == DamageType::GearPitting ? 54321.4 : 3123456;
    c.Exponent = 5.123456;
    c.HaibachExponent = 9.87654;
    c.CortenDolanFactor = 0.812345;
    c.SpectrumLength = axisUnit == "[cyc]" ? 212345 : 1500.6;
    c.MaxLoad = 701.26;
    c.MinLoad = -35.26;
    c.Aggressiveness = 1.23456;
    c.CyclesAtMin = 212345;
    c.CyclesAtMax = 3456.7;
    c.LevelCount = static_cast<std::uint16_t>(levels);
    for (int k = 0; k < levels; ++k) {
        c.InputLoads[k] = absolute ? 300.04 + 37.3 * k : 0.61234 + 0.1 * k;
        c.InputCycles[k] = 212345.0 / (k + 1);
        c.LevelLoads[k] = 300 + 37 * k;
    }
    return c;
}

// The state a load meets: defaults plus marks in every field a report does not hold.
CaseData targetCase()
{
    CaseData c {};
    ResetCaseData(c);
    c.AxisQuantity = AxisQuantity::Kilometres;
    c.AxisMultiple = 7;
    c.ShowHypothesis = { false, true, false, true };
    c.RelativeStaticFactor = 9.5;
    c.HaibachExponent = 11;
    c.CortenDolanFactor = 0.6;
    c.MaxLoad = 1;
    c.MinLoad = 2;
    c.Aggressiveness = 3;
    c.CyclesAtMin = 4;
    c.CyclesAtMax = 5;
    c.InputLoads.fill(-1);
    c.InputCycles.fill(-2);
    c.DamageSum = { 1, 2, 3, 4 };
    c.LevelDamage[Miner][0] = 0.5;
    c.AxisUnitWord = "mark";
    c.CumulativeUnitWord = "mark";
    return c;
}

bool sameCase(const CaseData &a, const CaseData &b)
{
    std::ostringstream x, y;
    CaseData ca = a, cb = b;
    WriteReport(x, ca, "", "", "");
    WriteReport(y, cb, "", "", "");
    return x.str() == y.str() && a.RelativeStaticFactor == b.RelativeStaticFactor
        && a.InputLoads == b.InputLoads && a.GridLoads == b.GridLoads;
}

constexpr double kTol = 1e-9;

} // namespace

class TestReportReader : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void refusedFiles_data();
    void refusedFiles();
    void fileCutInsideTheSpectrumLoadsZeros();
    void codesLine_data();
    void codesLine();
    void bufferLimits();
    void spectrumNumbersSpanLineEnds();
    void lineEndsOfEveryKind_data();
    void lineEndsOfEveryKind();
    void lineEndsAnywhere();
};

void TestReportReader::roundTrip_data()
{
    QTest::addColumn<DamageType>("type");
    QTest::addColumn<QString>("loadUnit");
    QTest::addColumn<QString>("axisUnit");
    QTest::addColumn<bool>("absolute");
    QTest::addColumn<bool>("cumulative");
    QTest::addColumn<bool>("formula");
    QTest::addColumn<int>("levels");
    QTest::newRow("fatigue, stress, cycles, direct") << DamageType::FatigueFracture << "[MPa]"
                                                     << "[cyc]" << true << true << false << 5;
    QTest::newRow("gear fracture, moment, hours, relative classes, formula")
        << DamageType::GearToothFracture << "[N\u00B7m]"
        << "[hrs]" << false << false << true << 7;
    QTest::newRow("gear pitting, force, kilometres, formula")
        << DamageType::GearPitting << "[N]"
        << "[km]" << true << false << true << 20;
    QTest::newRow("bearings, 12 levels, formula") << DamageType::Bearings << "[MPa]"
                                                  << "[cyc]" << true << true << true << 12;
    QTest::newRow("bearings, one level, direct") << DamageType::Bearings << "[N]"
                                                 << "[hrs]" << false << true << false << 1;
}

void TestReportReader::roundTrip()
{
    QFETCH(DamageType, type);
    QFETCH(QString, loadUnit);
    QFETCH(QString, axisUnit);
    QFETCH(bool, absolute);
    QFETCH(bool, cumulative);
    QFETCH(bool, formula);
    QFETCH(int, levels);
    const CaseData s = sourceCase(type, loadUnit.toStdString(), axisUnit.toStdString(), absolute,
        cumulative, formula, levels);
    const CaseData before = targetCase();
    CaseData c = before;
    ParseReport(joined(fileLines(s)), c);

    // Kept exactly.
    QCOMPARE(c.DamageType, s.DamageType);
    QCOMPARE(c.LoadUnitText, s.LoadUnitText);
    QCOMPARE(c.LoadQuantity, s.LoadQuantity);
    QCOMPARE(c.Ductile, s.Ductile);
    QCOMPARE(c.AbsoluteInput, s.AbsoluteInput);
    QCOMPARE(c.CumulativeInput, s.CumulativeInput);
    QCOMPARE(c.AxisUnitText, s.AxisUnitText);
    QCOMPARE(c.SpectrumByFormula, s.SpectrumByFormula);
    QCOMPARE(c.LevelCount, s.LevelCount);

    const bool gears = type == DamageType::GearToothFracture || type == DamageType::GearPitting;
    QVERIFY(std::fabs(c.EnduranceLimit - roundTo(s.EnduranceLimit, 1)) < kTol);
    QVERIFY(std::fabs(c.RatedLoad - roundTo(s.RatedLoad, 1)) < kTol);
    if (gears) {
        QVERIFY(std::fabs(c.RelativeStaticFactor - roundTo(s.RelativeStaticFactor, 3)) < kTol);
        QCOMPARE(c.StaticStrength, c.RelativeStaticFactor);
    } else {
        // The sign of a negative value survives.
        QVERIFY(std::fabs(c.StaticStrength - roundTo(s.StaticStrength, 1)) < kTol);
        QCOMPARE(c.RelativeStaticFactor, before.RelativeStaticFactor);
    }
    QVERIFY(std::fabs(c.Exponent - roundTo(s.Exponent, 4)) < kTol);
    if (type == DamageType::Bearings) {
        QCOMPARE(c.HaibachExponent, before.HaibachExponent);
        QCOMPARE(c.CortenDolanFactor, before.CortenDolanFactor);
    } else {
        QVERIFY(std::fabs(c.HaibachExponent - roundTo(s.HaibachExponent, 4)) < kTol);
        QVERIFY(std::fabs(c.CortenDolanFactor - roundTo(s.CortenDolanFactor, 4)) < kTol);
    }
    const double base = s.BaseCycles > 99999 ? fourDigits(s.BaseCycles) : std::round(s.BaseCycles);
    QVERIFY(std::fabs(c.BaseCycles - base) < kTol * base);
    const double length
        = s.AxisUnitText == "[cyc]" ? fourDigits(s.SpectrumLength) : std::round(s.SpectrumLength);
    QVERIFY(std::fabs(c.SpectrumLength - length) < kTol * length);

    for (int k = 0; k < levels; ++k) {
        const double load = roundTo(s.InputLoads[k], absolute ? 1 : 3);
        QVERIFY2(std::fabs(c.InputLoads[k] - load) < kTol, qPrintable(QString::number(k)));
        QVERIFY(std::fabs(c.InputCycles[k] - fourDigits(s.InputCycles[k])) < kTol * 1e6);
        // The grid shows the highest level on top.
        QCOMPARE(c.GridLoads[levels - 1 - k], c.InputLoads[k]);
        QCOMPARE(c.GridCycles[levels - 1 - k], c.InputCycles[k]);
    }
    for (int k = levels; k < 20; ++k) {
        QCOMPARE(c.InputLoads[k], before.InputLoads[k]);
        QCOMPARE(c.InputCycles[k], before.InputCycles[k]);
    }

    if (formula) {
        QVERIFY(std::fabs(c.MaxLoad - 701.3) < kTol);
        QVERIFY(std::fabs(c.MinLoad - -35.3) < kTol);
        QVERIFY(std::fabs(c.Aggressiveness - 1.235) < kTol);
        QVERIFY(std::fabs(c.CyclesAtMin - 212300) < kTol);
        QVERIFY(std::fabs(c.CyclesAtMax - 3457) < kTol);
    } else {
        QCOMPARE(c.MaxLoad, before.MaxLoad);
        QCOMPARE(c.MinLoad, before.MinLoad);
        QCOMPARE(c.Aggressiveness, before.Aggressiveness);
        QCOMPARE(c.CyclesAtMin, before.CyclesAtMin);
        QCOMPARE(c.CyclesAtMax, before.CyclesAtMax);
    }

    // Not read.
    QCOMPARE(c.AxisQuantity, before.AxisQuantity);
    QCOMPARE(c.AxisMultiple, before.AxisMultiple);
    QCOMPARE(c.ShowHypothesis, before.ShowHypothesis);
    QCOMPARE(c.DamageSum, before.DamageSum);
    QCOMPARE(c.LevelDamage, before.LevelDamage);
    QCOMPARE(c.AxisUnitWord, before.AxisUnitWord);
    QCOMPARE(c.CumulativeUnitWord, before.CumulativeUnitWord);
}

using Damage = std::function<void(std::vector<std::string> &)>;
Q_DECLARE_METATYPE(Damage)

void TestReportReader::refusedFiles_data()
{
    QTest::addColumn<bool>("formula");
    QTest::addColumn<Damage>("damage");
    const auto setLine = [](std::size_t n, std::string text) {
        return Damage([n, text](std::vector<std::string> &l) { l[n - 1] = text; });
    };
    const auto cutAfter
        = [](std::size_t n) { return Damage([n](std::vector<std::string> &l) { l.resize(n); }); };
    QTest::newRow("text in the first spectrum row")
        << false << setLine(29, "     5          abc         3E+3");
    QTest::newRow("text as a cycle count")
        << false << setLine(31, "     3          500.0         lots");
    QTest::newRow("text as a level number")
        << false << setLine(30, "     four          600.0   2E+4");
    QTest::newRow("no levels") << false << setLine(20, "  Number of levels  p = 0");
    QTest::newRow("21 levels") << false << setLine(20, "  Number of levels  p = 21");
    QTest::newRow("a negative level count") << false << setLine(20, "  Number of levels  p = -3");
    QTest::newRow("a fractional level count")
        << false << setLine(20, "  Number of levels  p = 5.0");
    QTest::newRow("ends before the rated load") << false << cutAfter(20);
    QTest::newRow("the codes line alone") << false << cutAfter(1);
    QTest::newRow("an empty file") << false << cutAfter(0);
    QTest::newRow("a value line without a digit")
        << false << setLine(12, "  Endurance limit  Sigmac = ");
    QTest::newRow("a decimal comma") << false << setLine(14, "  Exponent              w = 5,0000");
    QTest::newRow("a trailing letter") << false << setLine(21, "  Rated load  Sigmajm = 500.0x");
    QTest::newRow("an unknown damage type") << false << setLine(1, "7111110");
    QTest::newRow("formula file ending inside the spectrum") << true << cutAfter(31);
    QTest::newRow("formula value missing") << true << setLine(5 + 36, "  Cumulative cycles Nl = ");
}

void TestReportReader::refusedFiles()
{
    QFETCH(bool, formula);
    QFETCH(Damage, damage);
    CaseData s = exampleCase();
    s.SpectrumByFormula = formula;
    std::vector<std::string> lines = fileLines(s);
    damage(lines);
    const CaseData before = targetCase();
    CaseData c = before;
    QVERIFY_THROWS_EXCEPTION(ReportError, ParseReport(joined(lines), c));
    // Nothing of the refused file reaches the case.
    QVERIFY(sameCase(c, before));
}

void TestReportReader::fileCutInsideTheSpectrumLoadsZeros()
{
    CaseData s = exampleCase();
    std::vector<std::string> lines = fileLines(s);
    lines.resize(30); // the rows of levels 5 and 4 only
    lines.back() = "     4          600.0"; // and a row cut before its cycle count
    CaseData c = targetCase();
    ParseReport(joined(lines), c);
    QCOMPARE(c.LevelCount, std::uint16_t(5));
    const LevelArray loads = { 0, 0, 0, 600, 700 };
    const LevelArray cycles = { 0, 0, 0, 0, 3000 };
    for (int k = 0; k < 5; ++k) {
        QCOMPARE(c.InputLoads[k], loads[k]);
        QCOMPARE(c.InputCycles[k], cycles[k]);
        QCOMPARE(c.GridLoads[4 - k], loads[k]);
    }
}

void TestReportReader::codesLine_data()
{
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QString>("loadUnit");
    QTest::addColumn<LoadQuantity>("loadQuantity");
    QTest::addColumn<QString>("axisUnit");
    QTest::addColumn<int>("flags"); // ductile, absolute, cumulative, formula as bits 3..0
    QTest::newRow("all ones") << "1111111"
                              << "[MPa]" << LoadQuantity::Stress << "[cyc]" << 0b1111;
    QTest::newRow("moment, hours") << "1201020"
                                   << "[N\u00B7m]" << LoadQuantity::Moment << "[hrs]" << 0b0100;
    QTest::newRow("force, kilometres") << "1310130"
                                       << "[N]" << LoadQuantity::Force << "[km]" << 0b1010;
    QTest::newRow("other characters clear flags and keep units")
        << "1x2yzwq"
        << "[N]" << LoadQuantity::Force << "[km]" << 0b0000;
    QTest::newRow("a short line") << "1"
                                  << "[N]" << LoadQuantity::Force << "[km]" << 0b0000;
}

void TestReportReader::codesLine()
{
    QFETCH(QString, codes);
    QFETCH(QString, loadUnit);
    QFETCH(LoadQuantity, loadQuantity);
    QFETCH(QString, axisUnit);
    QFETCH(int, flags);
    CaseData s = exampleCase();
    s.SpectrumByFormula = true;
    std::vector<std::string> lines = fileLines(s);
    lines[0] = codes.toStdString();
    CaseData c = targetCase();
    c.LoadUnitText = "[N]";
    c.LoadQuantity = LoadQuantity::Force;
    c.AxisUnitText = "[km]";
    ParseReport(joined(lines), c);
    QCOMPARE(c.LoadUnitText, loadUnit.toStdString());
    QCOMPARE(c.LoadQuantity, loadQuantity);
    QCOMPARE(c.AxisUnitText, axisUnit.toStdString());
    QCOMPARE(c.Ductile, bool(flags & 8));
    QCOMPARE(c.AbsoluteInput, bool(flags & 4));
    QCOMPARE(c.CumulativeInput, bool(flags & 2));
    QCOMPARE(c.SpectrumByFormula, bool(flags & 1));
}

void TestReportReader::bufferLimits()
{
    CaseData s = exampleCase();
    std::vector<std::string> lines = fileLines(s);
    // A value line is read up to its 78th character only.
    lines[8] = "  Material" + std::string(62, ' ') + "1200.0" + "and more";
    QCOMPARE(lines[8].find("1200.0"), std::size_t(72));
    // Lines past the 141st are never kept.
    lines.resize(400, "junk 123");
    CaseData c = targetCase();
    ParseReport(joined(lines, "\n"), c);
    QCOMPARE(c.StaticStrength, 1200.0);
    QCOMPARE(c.InputCycles[4], 3000.0);

    // Past the 78th character the value would be no number.
    lines[8] = "  Material" + std::string(66, ' ') + "12" + "00.0x";
    c = targetCase();
    ParseReport(joined(lines), c);
    QCOMPARE(c.StaticStrength, 12.0);
}

void TestReportReader::spectrumNumbersSpanLineEnds()
{
    CaseData s = exampleCase();
    std::vector<std::string> lines = fileLines(s);
    // Numbers are separated by any blanks, tabs or line ends; each row then skips to the next line.
    // The row of level 5 over two lines; the other rows follow one line later.
    lines[28] = "\t5\t";
    lines.insert(lines.begin() + 29, "  701.5  3E+3 ignored rest");
    CaseData c = targetCase();
    ParseReport(joined(lines), c);
    QCOMPARE(c.InputLoads[4], 701.5);
    QCOMPARE(c.InputCycles[4], 3000.0);
    QCOMPARE(c.InputLoads[3], 600.0);
    QCOMPARE(c.InputCycles[3], 20000.0);
    QCOMPARE(c.InputLoads[0], 300.0);
    QCOMPARE(c.InputCycles[0], 200000.0);
}

void TestReportReader::lineEndsOfEveryKind_data()
{
    QTest::addColumn<QStringList>("ends"); // taken in turn, line by line
    QTest::newRow("CR LF") << QStringList { "\r\n" };
    QTest::newRow("LF") << QStringList { "\n" };
    QTest::newRow("a lone CR") << QStringList { "\r" };
    // A CR before an empty line's LF would be one CR LF: no LF follows a CR here.
    QTest::newRow("mixed") << QStringList { "\r\n", "\n", "\r", "\r\n", "\r", "\r" };
}

void TestReportReader::lineEndsOfEveryKind()
{
    // Each kind of line end ends one line, also mixed in one file, and the last line needs none.
    QFETCH(QStringList, ends);
    const CaseData s = exampleCase();
    const std::vector<std::string> lines = fileLines(s);
    CaseData expected = targetCase();
    ParseReport(joined(lines), expected);
    for (const bool endAtTheEnd : { true, false }) {
        std::string bytes;
        for (std::size_t n = 0; n < lines.size(); ++n) {
            bytes += lines[n];
            if (endAtTheEnd || n + 1 < lines.size())
                bytes += ends[static_cast<int>(n) % ends.size()].toStdString();
        }
        CaseData c = targetCase();
        ParseReport(bytes, c);
        QCOMPARE(c.LevelCount, expected.LevelCount);
        QCOMPARE(c.StaticStrength, expected.StaticStrength);
        QCOMPARE(c.SpectrumLength, expected.SpectrumLength);
        QVERIFY(c.InputLoads == expected.InputLoads);
        QVERIFY(c.InputCycles == expected.InputCycles);
    }
}

namespace {

// The lines of a file as the reader takes them, one byte at a time: CR LF, LF or a lone CR ends
// a line, a line end at the very end starts no further line, and an empty file is one line.
std::vector<std::string> linesByteByByte(const std::string &bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') {
            line += bytes[i];
            continue;
        }
        lines.push_back(line);
        line.clear();
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
    }
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    return lines;
}

// What reading the bytes gives: the report the case makes, or the refusal.
std::string outcomeOf(const std::string &bytes)
{
    CaseData c = targetCase();
    try {
        ParseReport(bytes, c);
    } catch (const ReportError &e) {
        return std::string("refused: ") + e.what();
    }
    std::ostringstream out;
    WriteReport(out, c, "", "", "");
    return out.str();
}

} // namespace

void TestReportReader::lineEndsAnywhere()
{
    // CR, LF and CR LF put anywhere in a report, taken out, or doubled: the file reads as its
    // lines do when each is split off byte by byte and ended with an LF.
    const std::vector<std::string> lines = fileLines(exampleCase());
    const std::string report = joined(lines);
    std::mt19937 random(11);
    for (int n = 0; n < 3000; ++n) {
        std::string bytes = report;
        std::uniform_int_distribution<int> changes(1, 12);
        for (int k = changes(random); k > 0; --k) {
            std::uniform_int_distribution<std::size_t> at(0, bytes.size());
            const std::size_t i = at(random);
            static const std::array<std::string, 5> inserted = { "\r", "\n", "\r\n", "\n\r", "" };
            const std::string &piece = inserted[random() % inserted.size()];
            if (piece.empty() && i < bytes.size())
                bytes.erase(i, 1);
            else
                bytes.insert(i, piece);
        }
        if (n % 7 == 0)
            bytes.resize(random() % (bytes.size() + 1));
        std::string plain;
        for (const std::string &line : linesByteByByte(bytes))
            plain += line + "\n";
        QCOMPARE(
            QString::fromStdString(outcomeOf(bytes)), QString::fromStdString(outcomeOf(plain)));
    }
}

QTEST_GUILESS_MAIN(TestReportReader)
#include "tst_report_reader.moc"
