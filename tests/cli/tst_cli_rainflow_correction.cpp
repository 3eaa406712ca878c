// vizo-cli rainflow beyond the plain count: calibration, the mean-stress rules and their inputs,
// several columns at once, and the cycles' damage and static safety against the history's peak
// that --report adds.
#include "CliRun.h"
#include "Files.h"
#include "core/CaseData.h"
#include "core/Engine.h"
#include "report/ReportFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

QJsonObject objectOf(const QByteArray &out) { return QJsonDocument::fromJson(out).object(); }
QJsonArray arrayOf(const QByteArray &out) { return QJsonDocument::fromJson(out).array(); }

// One cycle of amplitude 100 about a mean of 100 (the repeated block 0 200 0), and one of
// amplitude 50 about 150 (200 100 200).
const QByteArray kTwoCycles = "0\n200\n100\n200\n0\n";

// Two channels: time-like ramps in volts and a force about 5000.
QByteArray twoChannels()
{
    QByteArray text = "volts;force\n";
    for (int i = 0; i < 400; ++i) {
        const double v = std::sin(i * 0.37) + 0.3 * std::sin(i * 1.9);
        const double f = 5000 + 900 * std::sin(i * 0.21) + 150 * std::cos(i * 2.3);
        text += QByteArray::number(v, 'f', 4) + ";" + QByteArray::number(f, 'f', 2) + "\n";
    }
    return text;
}

bool close(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::fabs(b); }

} // namespace

class TestCliRainflowCorrection : public QObject, private ScratchFolder {
    Q_OBJECT

private slots:
    void initTestCase();
    void calibrationAndPeak();
    void meanStressRules_data();
    void meanStressRules();
    void meanAtTheLimitIsRefused();
    void usageErrors_data();
    void usageErrors();
    void severalColumnsAsSingleRuns_data();
    void severalColumnsAsSingleRuns();
    void oneColumnFailing();
    void damageAndPeakSafetyWithReport();
    void help();
};

void TestCliRainflowCorrection::initTestCase()
{
    QVERIFY(m_dir.isValid());
    write("two.txt", kTwoCycles);
    write("channels.csv", twoChannels());
}

// --scale and --offset count the history as if it had been given in loads.
void TestCliRainflowCorrection::calibrationAndPeak()
{
    QByteArray volts;
    QByteArray loads;
    for (double v : { 0.1, 2.0, -1.5, 0.7, -0.2, 1.9, -1.1, 0.4 }) {
        volts += QByteArray::number(v) + "\n";
        loads += QByteArray::number(2000 * v + 500) + "\n";
    }
    write("volts.txt", volts);
    write("loads.txt", loads);
    const Run scaled = cli({ "rainflow", "--json", "--scale", "2000", "--offset", "500", "--gate",
        "100", path("volts.txt") });
    const Run plain = cli({ "rainflow", "--json", "--gate", "100", path("loads.txt") });
    QCOMPARE(scaled.status, 0);
    const QJsonObject s = objectOf(scaled.out);
    const QJsonObject p = objectOf(plain.out);
    QCOMPARE(s["levels"], p["levels"]);
    QCOMPARE(s["matrix"], p["matrix"]);
    QCOMPARE(s["largest_load"].toDouble(), 4500.0);
    QCOMPARE(s["smallest_load"].toDouble(), -2500.0);
    QCOMPARE(p["largest_load"].toDouble(), 4500.0);
    QCOMPARE(s["calibration"].toObject()["scale"].toDouble(), 2000.0);
    QVERIFY(!p.contains("calibration"));
    const Run text = cli({ "rainflow", "--scale", "2000", "--offset", "500", path("volts.txt") });
    QVERIFY(linesOf(text.out).contains("Largest load:         4500"));
    QVERIFY(linesOf(text.out).contains("Calibration:          load = 2000 · value + 500"));
}

void TestCliRainflowCorrection::meanStressRules_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<double>("largest"); // the equivalent of the cycle a 100, m 100
    QTest::addColumn<double>("smallest"); // ... of a 50, m 150
    QTest::newRow("goodman") << QStringList { "--mean-stress", "goodman", "--strength", "400" }
                             << "goodman" << 100 / 0.75 << 50 / (1 - 150.0 / 400);
    QTest::newRow("gerber") << QStringList { "--mean-stress", "gerber", "--strength", "400" }
                            << "gerber" << 100 / (1 - 0.0625) << 50 / (1 - 0.140625);
    QTest::newRow("swt") << QStringList { "--mean-stress", "swt" } << "swt"
                         << std::sqrt(200.0 * 100) << std::sqrt(200.0 * 50);
    QTest::newRow("walker") << QStringList { "--mean-stress", "walker", "--walker-exponent", "0.6" }
                            << "walker" << std::pow(200.0, 0.4) * std::pow(100.0, 0.6)
                            << std::pow(200.0, 0.4) * std::pow(50.0, 0.6);
    QTest::newRow("morrow") << QStringList { "--mean-stress", "morrow", "--strength", "1000" }
                            << "morrow" << 100 / 0.9 << 50 / 0.85;
    // FKM M = 0.35 · 0.6 - 0.1 = 0.11 for steel of R_m 600 MPa: a 100 at R = 0 (regime II's
    // end), a 50 at R = 0.5 (regime IV's start).
    QTest::newRow("fkm by material") << QStringList { "--mean-stress", "fkm", "--material", "steel",
        "--material-strength", "600" }
                                     << "fkm" << 100 * 1.11 << 50 * 3 * 1.11 * 1.11 / 3.11;
    QTest::newRow("fkm at R = 0") << QStringList { "--mean-stress", "fkm", "--sensitivity", "0.2",
        "--reference-ratio", "0" } << "fkm"
                                  << 100.0 << 50 * 3 * 1.2 * 1.2 / 3.2 / 1.2;
}

// The spectrum's top level is the largest equivalent amplitude, its lowest class holds the
// other cycle; the matrix keeps the cycles as counted.
void TestCliRainflowCorrection::meanStressRules()
{
    QFETCH(QStringList, options);
    QFETCH(QString, rule);
    QFETCH(double, largest);
    QFETCH(double, smallest);
    const Run plain = cli({ "rainflow", "--json", path("two.txt") });
    const Run r
        = cli(QStringList { "rainflow", "--json" } + options + QStringList { path("two.txt") });
    QCOMPARE(r.status, 0);
    const QJsonObject o = objectOf(r.out);
    const QJsonObject m = o["mean_stress"].toObject();
    QCOMPARE(m["rule"].toString(), rule);
    QVERIFY2(close(m["max_equivalent_amplitude"].toDouble(), largest),
        qPrintable(QString::number(m["max_equivalent_amplitude"].toDouble(), 'g', 17)));
    QVERIFY(close(m["min_equivalent_amplitude"].toDouble(), smallest));
    const QJsonArray levels = o["levels"].toArray();
    QCOMPARE(levels.last().toObject()["load"].toDouble(), m["max_equivalent_amplitude"].toDouble());
    QCOMPARE(o["matrix"], objectOf(plain.out)["matrix"]);
    QCOMPARE(o["max_amplitude"], objectOf(plain.out)["max_amplitude"]);
}

void TestCliRainflowCorrection::meanAtTheLimitIsRefused()
{
    const Run text
        = cli({ "rainflow", "--mean-stress", "goodman", "--strength", "150", path("two.txt") });
    QCOMPARE(text.status, 1);
    QVERIFY2(text.err.contains("The largest mean of a cycle, 150, reaches R_m = 150"), text.err);
    const Run json = cli(
        { "rainflow", "--json", "--mean-stress", "morrow", "--strength", "120", path("two.txt") });
    QCOMPARE(json.status, 1);
    QVERIFY(objectOf(json.out)["error"].toString().contains("reaches σf' = 120"));
}

void TestCliRainflowCorrection::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("goodman without R_m") << QStringList { "--mean-stress",
        "goodman" } << "--mean-stress goodman needs R_m in the load unit: give --strength S";
    QTest::newRow("walker without γ") << QStringList { "--mean-stress", "walker" }
                                      << "--mean-stress walker needs Walker's exponent";
    QTest::newRow("walker γ past 1") << QStringList { "--mean-stress", "walker",
        "--walker-exponent", "1.5" } << "Walker's exponent γ must be a number from 0 to 1.";
    QTest::newRow("fkm without M") << QStringList { "--mean-stress", "fkm" }
                                   << "--mean-stress fkm needs the mean stress sensitivity";
    QTest::newRow("fkm, both M and a material")
        << QStringList { "--mean-stress", "fkm", "--sensitivity", "0.2", "--material", "gjl" }
        << "give either --sensitivity or --material, not both";
    QTest::newRow("reference ratio 0.5") << QStringList { "--mean-stress", "swt",
        "--reference-ratio", "0.5" } << "--reference-ratio takes -1 or 0";
    QTest::newRow("credit for swt")
        << QStringList { "--mean-stress", "swt", "--with-compressive-credit" }
        << "--with-compressive-credit is for --mean-stress goodman or gerber";
    QTest::newRow("a strength without a rule that takes it")
        << QStringList { "--strength", "500" } << "--strength is for --mean-stress goodman";
    QTest::newRow("scale 0") << QStringList { "--scale", "0" }
                             << "--scale and --offset: The scale must be a number other than 0.";
    QTest::newRow("scale no number")
        << QStringList { "--scale", "2x" } << "--scale and --offset take a number";
    QTest::newRow("two scales for one column") << QStringList { "--scale",
        "1,2" } << "--scale and --offset take one value for every column";
    QTest::newRow("a report of several columns") << QStringList { "--column", "1,2", "--report",
        "out.txt" } << "--report and --case-line take the count of one column";
    QTest::newRow("a bad column in the list")
        << QStringList { "--column", "1,0" } << "--column takes a column number from 1";
    QTest::newRow("no such rule") << QStringList { "--mean-stress", "soderberg" } << "soderberg";
}

void TestCliRainflowCorrection::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run r = cli(QStringList { "rainflow" } + arguments + QStringList { path("two.txt") });
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(message.toUtf8()), r.err);
    QCOMPARE(r.out, QByteArray());
}

void TestCliRainflowCorrection::severalColumnsAsSingleRuns_data()
{
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QList<int>>("numbers");
    QTest::newRow("by name, in the order given") << "force,volts" << QList<int> { 2, 1 };
    QTest::newRow("every column") << "all" << QList<int> { 1, 2 };
}

// Each column of an array is the object of a run on that column alone, with its number and
// name; the text gives one block a column.
void TestCliRainflowCorrection::severalColumnsAsSingleRuns()
{
    QFETCH(QString, columns);
    QFETCH(QList<int>, numbers);
    const QStringList options = { "--levels", "6", "--mean-stress", "fkm", "--sensitivity", "0.3" };
    const Run all = cli(QStringList { "rainflow", "--json", "--column", columns } + options
        + QStringList { path("channels.csv") });
    QCOMPARE(all.status, 0);
    const QJsonArray array = arrayOf(all.out);
    QCOMPARE(array.size(), numbers.size());
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        QJsonObject o = array[i].toObject();
        QCOMPARE(o["column"].toInt(), numbers[i]);
        QCOMPARE(o["column_name"].toString(), numbers[i] == 1 ? "volts" : "force");
        o.remove("column");
        o.remove("column_name");
        const Run one
            = cli(QStringList { "rainflow", "--json", "--column", QString::number(numbers[i]) }
                + options + QStringList { path("channels.csv") });
        QCOMPARE(o, objectOf(one.out));
    }
    const Run text = cli(QStringList { "rainflow", "--column", columns } + options
        + QStringList { path("channels.csv") });
    QCOMPARE(text.status, 0);
    QVERIFY(text.out.contains(path("channels.csv").toUtf8() + "  column 2 (force)\n"));
    QVERIFY(text.out.contains(path("channels.csv").toUtf8() + "  column 1 (volts)\n"));
}

// A column that cannot be counted is named with its reason; the others are counted.
void TestCliRainflowCorrection::oneColumnFailing()
{
    const QStringList options = { "--column", "volts,force", "--mean-stress", "goodman",
        "--strength", "3000", path("channels.csv") };
    const Run json = cli(QStringList { "rainflow", "--json" } + options);
    QCOMPARE(json.status, 1);
    const QJsonArray array = arrayOf(json.out);
    QCOMPARE(array.size(), 2);
    QVERIFY(array[0].toObject().contains("levels"));
    QCOMPARE(array[1].toObject()["column"].toInt(), 2);
    QVERIFY(array[1].toObject()["error"].toString().startsWith("The largest mean of a cycle"));
    const Run text = cli(QStringList { "rainflow" } + options);
    QCOMPARE(text.status, 1);
    QVERIFY(text.out.contains("column 1 (volts)"));
    QVERIFY2(text.err.contains("column 2: The largest mean of a cycle"), text.err);
}

// With --report, the case's curve gives the cycles' damage (by hand here) beside the spectrum's,
// and its static strength the safety against the history's peak |load|; a brittle case's
// ultimate strength is Goodman's R_m.
void TestCliRainflowCorrection::damageAndPeakSafetyWithReport()
{
    CaseData brittle = defaultCase();
    brittle.Ductile = false;
    brittle.StaticStrength = 400;
    brittle.EnduranceLimit = 90;
    saveReport(path("brittle.txt"), brittle);
    const QString out = path("counted.txt");
    const Run r = cli({ "rainflow", "--json", "--mean-stress", "goodman", "--report", out, "--case",
        path("brittle.txt"), path("two.txt") });
    QCOMPARE(r.status, 0);
    const QJsonObject o = objectOf(r.out);
    QCOMPARE(o["mean_stress"].toObject()["strength"].toDouble(), 400.0);
    const QJsonObject damage = o["damage"].toObject();
    // Equivalent amplitudes 133.33 and 80, one cycle each: (S/σc)^5 / Nc under Palmgren.
    const double palmgren
        = (std::pow(100 / 0.75 / 90, 5) + std::pow(50 / (1 - 150.0 / 400) / 90, 5)) / 3e6;
    QVERIFY(close(damage["cycles"].toObject()["palmgren"].toDouble(), palmgren));
    // The report holds the levels' loads to one decimal: its calculation agrees to that.
    const Run calc = cli({ "calc", "--json", out });
    const QJsonObject results = objectOf(calc.out);
    const double spectrum = damage["spectrum"].toObject()["palmgren"].toDouble();
    QVERIFY(std::fabs(spectrum - results["damage"].toObject()["palmgren"].toDouble())
        < 5e-3 * spectrum);
    QVERIFY(damage["binning_error"].toObject()["palmgren"].toDouble() >= 0);
    QCOMPARE(o["static_safety_peak"].toDouble(), 400.0 / 200);
    QVERIFY(close(o["static_safety"].toDouble(), 400 / (100 / 0.75)));

    const Run text = cli({ "rainflow", "--mean-stress", "goodman", "--report", out, "--case",
        path("brittle.txt"), path("two.txt") });
    QVERIFY(text.out.contains("Palmgren: binning into 8 levels "));
    QVERIFY(text.out.contains("Static safety Kst:    3 against the spectrum's highest level, 2 "
                              "against the history's peak |load| 200"));
}

void TestCliRainflowCorrection::help()
{
    const Run r = cli({ "rainflow", "--help" });
    QCOMPARE(r.status, 0);
    for (const char *part : { "--mean-stress RULE", "--with-compressive-credit", "--scale F",
             "--column C,C...", "static_safety_peak", "is taken as the curve at that ratio" })
        QVERIFY2(r.out.contains(part), part);
}

QTEST_GUILESS_MAIN(TestCliRainflowCorrection)
#include "tst_cli_rainflow_correction.moc"
