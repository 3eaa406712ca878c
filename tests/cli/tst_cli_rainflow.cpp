// vizo-cli rainflow as a user runs it: the count of a history as JSON and as text, the refusals
// and their exit statuses, and the report it writes for vizo-cli calc.
#include "CliRun.h"
#include "Files.h"
#include "app/cli/RainflowCommand.h"
#include "core/CaseData.h"
#include "core/Engine.h"
#include "core/Quantities.h"
#include "report/ReportFile.h"
#include "report/ReportFormat.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <fstream>

namespace {

// Text that does not parse gives an empty object, so a bad answer shows up as a failed comparison
// of its keys or values and not as a crash.
QJsonObject objectOf(const QByteArray &out) { return QJsonDocument::fromJson(out).object(); }

// The example history of ASTM E1049-85's rainflow counting.
const QByteArray kAstm = "-2\n1\n-3\n5\n-1\n3\n-4\n4\n-2\n";

// Rows of a k x k matrix with the given cells, the others 0.
QJsonArray matrix(int k, std::initializer_list<std::array<double, 3>> cells)
{
    // Each cell is row, column and count, with indexes from 0: { 2, 3, 0.5 } puts 0.5 in the third
    // row, fourth column. Were two cells to name the same place, the later one would win.
    QJsonArray rows;
    for (int r = 0; r < k; ++r) {
        QJsonArray row;
        for (int c = 0; c < k; ++c) {
            double count = 0;
            for (const auto &cell : cells) {
                if (cell[0] == r && cell[1] == c)
                    count = cell[2];
            }
            // The zeros are written out too, because the comparison with the command's matrix is
            // one of whole arrays and needs k full rows of k numbers.
            row.append(count);
        }
        rows.append(row);
    }
    return rows;
}

QJsonArray levels(std::initializer_list<std::array<double, 4>> rows)
{
    // Rows must be given in the order the command lists its levels in JSON, lowest load first, as
    // the arrays are compared element by element.
    QJsonArray array;
    for (const auto &[load, count, lower, upper] : rows)
        array.append(QJsonObject {
            { "load", load }, { "count", count }, { "lower", lower }, { "upper", upper } });
    return array;
}

} // namespace

// Lets a whole case be the type of a data column for addColumn and QFETCH. The macro has to stand
// at global scope and ahead of the first such use.
Q_DECLARE_METATYPE(CaseData)

class TestCliRainflow : public QObject, private ScratchFolder {
    Q_OBJECT

private slots:
    // Qt Test runs the slots in the order declared, initTestCase ahead of all. A function ending
    // in _data is tied to its test by name alone, and the test then runs once for each row, so the
    // two must be renamed together.
    void initTestCase();
    void astmJson_data();
    void astmJson();
    void text();
    void columnByNameOrNumber_data();
    void columnByNameOrNumber();
    void unusableHistory_data();
    void unusableHistory();
    void usageErrors_data();
    void usageErrors();
    void reportForCalc_data();
    void reportForCalc();
    void caseInHoursNeedsCycles();
    void timeColumnPassedOver();
    void columnThatOnlyRises_data();
    void columnThatOnlyRises();
    void caseLineForCalc_data();
    void caseLineForCalc();
    void fileNameNotUtf8StaysJson();
    void help();
};

// If a check fails here, Qt Test runs none of the test functions, which all need the folder or the
// history in it.
void TestCliRainflow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Many later tests read this one file, some as the reference for another count, so no test may
    // change it.
    write("astm.txt", kAstm);
}

// The two rows differ in how the ranges left open at the end are counted, as half cycles or by
// repeating the history. Both add up to 4 cycles, so the levels and the matrix are what tell the
// methods apart.
void TestCliRainflow::astmJson_data()
{
    QTest::addColumn<QString>("residue");
    QTest::addColumn<double>("cycles");
    QTest::addColumn<QJsonArray>("levels");
    QTest::addColumn<QJsonArray>("counts");

    // Nine classes of 0.5 up to the largest amplitude 4.5; ranges 1, 2 .. 9 by row, means
    // -3 .. 5 by column (from the lowest point, -4).
    // ASTM's own table: ranges 3 (0.5), 4 (1.5), 6 (0.5), 8 (1), 9 (0.5).
    QTest::newRow("half cycles of the residue")
        << "half" << 4.0
        << levels({ { 1.5, 0.5, 1, 1.5 }, { 2, 1.5, 1.5, 2 }, { 3, 0.5, 2.5, 3 }, { 4, 1, 3.5, 4 },
               { 4.5, 0.5, 4, 4.5 } })
        << matrix(9,
               { { 2, 3, 0.5 }, { 3, 2, 0.5 }, { 3, 4, 1 }, { 5, 4, 0.5 }, { 7, 3, 0.5 },
                   { 7, 4, 0.5 }, { 8, 4, 0.5 } });
    // Re-arranged to start at 5: 5 -1 3 -4 4 -2 1 -3 5 closes ranges 4 (-1 3), 3 (-2 1),
    // 7 (4 -3) and 9 (5 -4).
    QTest::newRow("repeated block")
        << "repeat" << 4.0
        << levels({ { 1.5, 1, 1, 1.5 }, { 2, 1, 1.5, 2 }, { 3.5, 1, 3, 3.5 }, { 4.5, 1, 4, 4.5 } })
        << matrix(9, { { 2, 3, 1 }, { 3, 4, 1 }, { 6, 4, 1 }, { 8, 4, 1 } });
}

// Class bounds can be followed from the largest range: 5 to -4 is 9, its amplitude 4.5, and nine
// classes give a width of 0.5. A level's load is the upper bound of its class, and a value on a
// bound belongs to the class below it: amplitude 1.5 lies in the class from 1 to 1.5.
void TestCliRainflow::astmJson()
{
    QFETCH(QString, residue);
    QFETCH(double, cycles);
    // From here to the end of the function the name means the fetched array and hides the helper
    // function levels.
    QFETCH(QJsonArray, levels);
    QFETCH(QJsonArray, counts);

    const QString file = path("astm.txt");
    const Run r = cli({ "rainflow", "--json", "--levels", "9", "--residue", residue, file });
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    // One object on one line with a line end, so that the output can be read as JSON lines.
    QVERIFY(r.out.endsWith("}\n"));
    QCOMPARE(r.out.count('\n'), 1);
    const QJsonObject o = objectOf(r.out);
    QCOMPARE(o["file"].toString(), file);
    QCOMPARE(o["samples"].toDouble(), 9.0);
    QCOMPARE(o["turning_points"].toDouble(), 9.0);
    QCOMPARE(o["cycles"].toDouble(), cycles);
    // Half of the largest and of the smallest counted range, 9 / 2 and 3 / 2.
    QCOMPARE(o["max_amplitude"].toDouble(), 4.5);
    QCOMPARE(o["min_amplitude"].toDouble(), 1.5);
    // Five levels for nine classes: a class without cycles, such as the one from 2 to 2.5, is left
    // out of the list.
    QCOMPARE(o["levels"].toArray(), levels);
    // The matrix, unlike the levels, keeps its empty classes. The half cycle from 1 to -3 has
    // range 4 and mean -1, so it belongs to row 3 and, as means are grouped from -4 in steps of 1
    // with the upper bound included, to column 2.
    const QJsonObject m = o["matrix"].toObject();
    QCOMPARE(m["range_upper"].toArray(), numbers({ 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    QCOMPARE(m["mean_lower"].toDouble(), -4.0);
    QCOMPARE(m["mean_upper"].toArray(), numbers({ -3, -2, -1, 0, 1, 2, 3, 4, 5 }));
    QCOMPARE(m["counts"].toArray(), counts);
    // The key stands for a report that was written, and this call asks for none.
    QVERIFY(!o.contains("report"));
}

void TestCliRainflow::text()
{
    const Run r = cli({ "rainflow", "--levels", "9", "--residue", "half", path("astm.txt") });
    QCOMPARE(r.status, 0);
    // The lines are compared whole, blanks included, so a change to a label or to a column width
    // of the text output has to be made here as well.
    const QList<QByteArray> lines = r.out.split('\n');
    QVERIFY(lines.contains("Samples read:         9"));
    QVERIFY(lines.contains("Cycles counted:       4"));
    QVERIFY(lines.contains("Largest amplitude:    4.5"));
    QVERIFY(lines.contains("Smallest amplitude:   1.5"));
    QVERIFY(r.out.contains("amplitude, half the range"));
    // The highest level on top, as the grid lists it.
    const qsizetype header
        = lines.indexOf(" Level        Load       Count       Lower       Upper");
    // indexOf gives -1 for a header that is not found, which must stop the test before the lines
    // after it are looked up.
    QVERIFY(header > 0);
    QCOMPARE(lines.value(header + 1),
        QByteArray("     5         4.5         0.5           4         4.5"));
    // Five levels are filled, so the lowest stands five lines below the header. A shorter output
    // makes value() return an empty array, which fails the comparison without reading past the
    // end.
    QCOMPARE(lines.value(header + 5),
        QByteArray("     1         1.5         0.5           1         1.5"));
    // The range-mean row of ranges up to 4: half a cycle of mean -1, a whole one of mean 1.
    QVERIFY(
        lines.contains("           4           0           0         0.5           0           1"
                       "           0           0           0           0"));
}

// The three rows cover a header name with blanks around it, one in quotes, and a column number
// counted from 1.
void TestCliRainflow::columnByNameOrNumber_data()
{
    QTest::addColumn<QString>("column");
    QTest::newRow("by a name among blanks") << "force";
    QTest::newRow("by a quoted name") << "strain";
    QTest::newRow("by number") << "2";
}

void TestCliRainflow::columnByNameOrNumber()
{
    QFETCH(QString, column);
    // The history sits in the chosen column; the other one is constant, the first one rises.
    QByteArray table = "# a measurement\ntime; force ;\"strain\"\n";
    // Trimming takes off the last line end, which would otherwise split into a tenth, empty value.
    const QList<QByteArray> values = kAstm.trimmed().split('\n');
    // Just the row for strain puts the history in the third column; force and 2 both mean the
    // second. The first data line is thus 0;-2;0 for force and 0;0;-2 for strain.
    const bool third = column == "strain";
    for (int i = 0; i < values.size(); ++i)
        table += QByteArray::number(i) + ";" + (third ? QByteArray("0") : values[i]) + ";"
            + (third ? values[i] : QByteArray("0")) + "\n";
    const QString file = write("table.csv", table);

    const Run r = cli(
        { "rainflow", "--json", "--levels", "9", "--residue", "half", "--column", column, file });
    QCOMPARE(r.status, 0);
    const QJsonObject o = objectOf(r.out);
    // The same count from the plain one-column file is the reference. Had the wrong column been
    // taken, it would hold a constant or a steady rise, and the levels would differ.
    const Run single
        = cli({ "rainflow", "--json", "--levels", "9", "--residue", "half", path("astm.txt") });
    QCOMPARE(o["levels"], objectOf(single.out)["levels"]);
    QCOMPARE(o["matrix"], objectOf(single.out)["matrix"]);
}

void TestCliRainflow::unusableHistory_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");

    QTest::newRow("a word among the numbers")
        << QByteArray("value\n1\n2\n\n-3\nfive\n4\n") << QStringList()
        << "Line 6: \"five\" is not a number.";
    QTest::newRow("a column no header names")
        << QByteArray("time force\n0 1\n1 2\n") << QStringList { "--column", "stress" }
        << "No column of the header is named \"stress\".";
    QTest::newRow("a line without the column")
        << QByteArray("1 2\n3 4\n5\n") << QStringList { "--column", "2" } << "Line 3 ";
    // With a sign in front, +2 is looked up as a name and not read as column 2, although the file
    // has two columns.
    QTest::newRow("a signed column is a header name")
        << QByteArray("time force\n0 1\n1 2\n") << QStringList { "--column", "+2" }
        << "No column of the header is named \"+2\".";
    // Equal values in a row make no turning point, so there is no range to count.
    QTest::newRow("a constant history")
        << QByteArray("3\n3\n3\n") << QStringList() << "fewer than two turning points";
}

// An input that cannot be used gives status 1, as against 2 for a wrong command line. The expected
// message is searched for within the error, so a row may give just a part of it.
void TestCliRainflow::unusableHistory()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    const QString file = write("unusable.txt", content);

    const Run text = cli(QStringList { "rainflow" } + options + QStringList { file });
    QCOMPARE(text.status, 1);
    // A refusal as text leaves standard output empty, so that a program reading it gets no partial
    // result.
    QCOMPARE(text.out, QByteArray());
    QVERIFY2(text.err.startsWith("vizo-cli: " + file.toUtf8() + ": "), text.err);
    QVERIFY2(text.err.contains(message.toUtf8()), text.err);

    const Run json = cli(QStringList { "rainflow", "--json" } + options + QStringList { file });
    QCOMPARE(json.status, 1);
    const QJsonObject o = objectOf(json.out);
    // With --json the refusal is an object on standard output too. QJsonObject gives its keys in
    // sorted order, which is why error comes before file here.
    QCOMPARE(o.keys(), QStringList({ "error", "file" }));
    QCOMPARE(o["file"].toString(), file);
    QVERIFY2(o["error"].toString().contains(message), qPrintable(o["error"].toString()));
}

void TestCliRainflow::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message"); // the whole of standard error; empty: any text
    // A placeholder for the history's path; usageErrors puts the real one in when the row runs.
    const QString h = QStringLiteral("HISTORY");
    const QByteArray gate = "vizo-cli: --gate takes a number of 0 or more\n";
    const QByteArray column = "vizo-cli: --column takes a column number from 1 to "
                              "999999, or a header name\n";
    QTest::newRow("no file") << QStringList { "rainflow" } << QByteArray();
    QTest::newRow("no levels") << QStringList { "rainflow", "--levels", "0", h } << QByteArray();
    QTest::newRow("too many levels")
        << QStringList { "rainflow", "--levels", "21", h } << QByteArray();
    QTest::newRow("levels no number")
        << QStringList { "rainflow", "--levels", "many", h } << QByteArray();
    QTest::newRow("negative gate") << QStringList { "rainflow", "--gate", "-1", h } << gate;
    QTest::newRow("gate not finite") << QStringList { "rainflow", "--gate", "inf", h } << gate;
    QTest::newRow("unknown residue")
        << QStringList { "rainflow", "--residue", "drop", h } << QByteArray();
    QTest::newRow("column 0") << QStringList { "rainflow", "--column", "0", h } << column;
    // The value would be 1, yet it is refused: the limit of 999999 allows six digits, and leading
    // zeros count among them.
    QTest::newRow("a column of seven digits")
        << QStringList { "rainflow", "--column", "0000001", h } << column;
    // Both values are wrong in this row; the expected message shows which of the two is reported,
    // and that there is just one message.
    QTest::newRow("the gate is checked before the column")
        << QStringList { "rainflow", "--column", "0", "--gate", "-1", h } << gate;
    QTest::newRow("case without report") << QStringList { "rainflow", "--case", h,
        h } << QByteArray("vizo-cli: --case needs --report or --case-line\n");
    QTest::newRow("cycles without report") << QStringList { "rainflow", "--cycles",
        h } << QByteArray("vizo-cli: --cycles needs --report or --case-line\n");
    // Both options decide what goes to standard output, so giving them together is a usage error.
    QTest::newRow("a case line is no JSON count")
        << QStringList { "rainflow", "--case-line", "--json", h } << QByteArray();
    QTest::newRow("unknown option") << QStringList { "rainflow", "--bins", "3", h } << QByteArray();
    QTest::newRow("two files") << QStringList { "rainflow", h, h } << QByteArray();
}

// Each of these must end with status 2 and nothing on standard output, though the history itself
// is a good one. Where a row gives a message, it is the whole of standard error, with no usage
// text added.
void TestCliRainflow::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    arguments.replaceInStrings(QStringLiteral("HISTORY"), path("astm.txt"));
    const Run r = cli(arguments);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QByteArray());
    QVERIFY(!r.err.isEmpty());
    if (!message.isEmpty())
        QCOMPARE(r.err, message);
}

void TestCliRainflow::reportForCalc_data()
{
    QTest::addColumn<CaseData>("given"); // the --case report's case; DamageType {}: none
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<CaseData>("expected");

    // The half-cycle ASTM count with classes of 0.5, which the report holds exactly.
    const auto withCount = [](CaseData c) {
        // The case comes in by value, so the caller's stays as it was. What is replaced is the
        // spectrum and how it is to be read; damage type, curve values and rated load stay those
        // of the case.
        c.AbsoluteInput = true;
        c.CumulativeInput = false;
        c.SpectrumByFormula = false;
        c.LevelCount = 5;
        const double loads[] = { 1.5, 2, 3, 4, 4.5 };
        const double cycles[] = { 0.5, 1.5, 0.5, 1, 0.5 };
        for (int k = 0; k < 5; ++k) {
            c.InputLoads[k] = loads[k];
            c.InputCycles[k] = cycles[k];
        }
        // The sum of the cycles above: 0.5 + 1.5 + 0.5 + 1 + 0.5.
        c.SpectrumLength = 4;
        return c;
    };

    QTest::newRow("a new case") << CaseData {} << QStringList() << withCount(defaultCase());

    // Pitting of gears in hours, relative and cumulative, with a spectrum of 3 levels and curve
    // values near the counted loads, so that every hypothesis sees damage.
    CaseData gears = defaultCase();
    // The type and its defaults go in first, then the test's own values, so that no default can
    // replace a value set below.
    gears.DamageType = DamageType::GearPitting;
    ApplyDamageTypeDefaults(gears, *damageType(DamageType::GearPitting));
    SetLoadQuantity(gears, *loadQuantity(damageType(DamageType::GearPitting)->loadQuantity));
    gears.ShowHypothesis = ShownHypotheses(*damageType(DamageType::GearPitting));
    SetAxisQuantity(gears, *axisQuantity(AxisQuantity::Hours));
    // Lies between the counted loads 2 and 3, so the spectrum has levels on both sides of the
    // limit.
    gears.EnduranceLimit = 2.5;
    gears.BaseCycles = 1000;
    gears.Exponent = 6.5;
    gears.RatedLoad = 5;
    gears.AbsoluteInput = false;
    gears.CumulativeInput = true;
    gears.LevelCount = 3;
    gears.InputLoads = { 0.5, 0.75, 1 };
    gears.InputCycles = { 700, 300, 100 };
    gears.SpectrumLength = 700;
    // The given case keeps its hours for the report on disk; the copy is what should come out,
    // with the axis switched and the old spectrum of three levels replaced by the five counted
    // ones.
    CaseData gearsExpected = gears;
    SetAxisQuantity(gearsExpected, *axisQuantity(AxisQuantity::Cycles));
    QTest::newRow("a report's case, switched to cycles")
        << gears << QStringList { "--cycles" } << withCount(gearsExpected);
}

void TestCliRainflow::reportForCalc()
{
    QFETCH(CaseData, given);
    QFETCH(QStringList, options);
    QFETCH(CaseData, expected);

    const QString out = path("counted.txt");
    // Every row writes to the same name. Without this, a report left by the row before could be
    // read back as if this run had written it.
    QFile::remove(out);
    QStringList arguments
        = { "rainflow", "--json", "--levels", "9", "--residue", "half", "--report", out };
    // A default-constructed DamageType marks the row that has no case to start from; the command
    // then builds on a new case, and --case is left off.
    if (given.DamageType != DamageType {}) {
        saveReport(path("given.txt"), given);
        arguments += { "--case", path("given.txt") };
    }
    const Run counted = cli(arguments + options + QStringList { path("astm.txt") });
    QCOMPARE(counted.status, 0);
    QCOMPARE(objectOf(counted.out)["report"].toString(), out);
    // Compares two truth values: the note about the switch has to appear with --cycles and has to
    // be absent without it.
    QCOMPARE(counted.err.contains("switched to cycles"), options.contains("--cycles"));

    // The report reads back, in the main window too, as the case with the count.
    const CaseData read = CaseFromReportFile(out.toStdString());
    QCOMPARE(read.AxisQuantity, AxisQuantity::Cycles);
    QCOMPARE(read.DamageType, expected.DamageType);
    QCOMPARE(read.AbsoluteInput, true);
    QCOMPARE(read.CumulativeInput, false);
    QCOMPARE(read.LevelCount, std::uint16_t(5));
    QCOMPARE(read.SpectrumLength, 4.0);
    QCOMPARE(read.RatedLoad, expected.RatedLoad);

    const Run calc = cli({ "calc", "--json", out });
    QCOMPARE(calc.status, 0);
    // The expected case is calculated in this process, directly by the library, so the comparison
    // covers the way through the report file and both commands.
    CalculateCase(expected);
    const QString difference = resultDifference(objectOf(calc.out), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Counted cycles cannot go into a case whose axis is hours unless the user agrees to the switch
// with --cycles. The refusal names the --case report and not the history, as that is the file to
// look at, and no report is written.
void TestCliRainflow::caseInHoursNeedsCycles()
{
    CaseData hours = defaultCase();
    SetAxisQuantity(hours, *axisQuantity(AxisQuantity::Hours));
    const QString report = path("hours.txt");
    saveReport(report, hours);
    const QString out = path("not-written.txt");
    const Run r = cli({ "rainflow", "--report", out, "--case", report, path("astm.txt") });
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.startsWith("vizo-cli: " + report.toUtf8() + ": "), r.err);
    QVERIFY2(r.err.contains("hours") && r.err.contains("--cycles"), r.err);
    QVERIFY(!QFile::exists(out));
}

// A measured file starts with its time. By default the count takes the first column that rises
// and falls, and says on standard error which one and why; the count is that of the load alone.
void TestCliRainflow::timeColumnPassedOver()
{
    QByteArray table = "time;force\n";
    const QList<QByteArray> values = kAstm.trimmed().split('\n');
    // A time step of 0.25 gives 0, 0.25 up to 2, a column that rises all the way and so cannot be
    // the load.
    for (int i = 0; i < values.size(); ++i)
        table += QByteArray::number(i * 0.25) + ";" + values[i] + "\n";
    const QString file = write("timed.csv", table);
    const QByteArray note = "vizo-cli: " + file.toUtf8()
        + ": column 2 (\"force\") is taken, the first column that both rises and falls: column 1 "
          "(\"time\") only rises\n";

    const QStringList options { "--levels", "9", "--residue", "half" };
    const Run json = cli(QStringList { "rainflow", "--json" } + options + QStringList { file });
    QCOMPARE(json.status, 0);
    QCOMPARE(json.err, note);
    const Run single
        = cli(QStringList { "rainflow", "--json" } + options + QStringList { path("astm.txt") });
    // A file with a single column leaves nothing to choose, so there is no note.
    QCOMPARE(single.err, QByteArray());
    QCOMPARE(objectOf(json.out)["levels"], objectOf(single.out)["levels"]);
    QCOMPARE(objectOf(json.out)["matrix"], objectOf(single.out)["matrix"]);

    const Run text = cli(QStringList { "rainflow" } + options + QStringList { file });
    QCOMPARE(text.status, 0);
    QCOMPARE(text.err, note);
    QVERIFY(text.out.contains("\nCycles counted:       4\n"));
    // A column the user gives is taken without a note.
    const Run given = cli(
        QStringList { "rainflow", "--json", "--column", "2" } + options + QStringList { file });
    QCOMPARE(given.err, QByteArray());
    // Naming the column that the default would take changes nothing on standard output, down to
    // the last byte; the note on standard error is the whole difference.
    QCOMPARE(given.out, json.out);
}

void TestCliRainflow::columnThatOnlyRises_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("note"); // on standard error before the refusal
    QTest::addColumn<QString>("message");

    // Time runs 0, 1, 2, 3, which leaves two turning points and one range. It is enough to count,
    // as 1 cycle by default and 0.5 with half cycles, and so needs a refusal of its own besides
    // that for a constant history.
    const QByteArray timed = "time;force\n0;1\n1;5\n2;-3\n3;4\n";
    QTest::newRow("the time column by number")
        << timed << QStringList { "--column", "1" } << QByteArray()
        << "column 1 (\"time\") only rises or only falls: its count is 1 cycle, which is no load "
           "spectrum; choose the column that holds the load with --column";
    QTest::newRow("the time column by name, half cycles")
        << timed << QStringList { "--column", "time", "--residue", "half" } << QByteArray()
        << "column 1 (\"time\") only rises or only falls: its count is 0.5 cycles, which is no "
           "load spectrum; choose the column that holds the load with --column";
    // The two equal values in the middle do not count as a change of direction: 9, 7, 7, 2 still
    // only falls.
    QTest::newRow("a history that only falls")
        << QByteArray("9\n7\n7\n2\n") << QStringList() << QByteArray()
        << "column 1 only rises or only falls: its count is 1 cycle";
    // With no column that both rises and falls the first one is taken, and the note says so ahead
    // of the refusal. The repeated 0.75 again does not keep the second column from counting as
    // rising.
    QTest::newRow("no column rises and falls")
        << QByteArray("index pressure\n1 0.5\n2 0.75\n3 0.75\n4 1\n") << QStringList()
        << QByteArray("column 1 (\"index\") is taken, as no column both rises and falls: column 1 "
                      "(\"index\") only rises and column 2 (\"pressure\") only rises\n")
        << "column 1 (\"index\") only rises or only falls";
}

void TestCliRainflow::columnThatOnlyRises()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, note);
    QFETCH(QString, message);
    const QString file = write("rising.txt", content);
    // The note column holds the text without the program and file name, since the path is known
    // just here. An empty note stays empty, so that the refusal is then expected at the very
    // start.
    const QByteArray notes = note.isEmpty() ? note : "vizo-cli: " + file.toUtf8() + ": " + note;

    const Run text = cli(QStringList { "rainflow" } + options + QStringList { file });
    QCOMPARE(text.status, 1);
    QCOMPARE(text.out, QByteArray());
    const QByteArray refusal = "vizo-cli: " + file.toUtf8() + ": " + message.toUtf8();
    QVERIFY2(text.err.startsWith(notes + refusal), text.err);

    const Run json = cli(QStringList { "rainflow", "--json" } + options + QStringList { file });
    QCOMPARE(json.status, 1);
    // The notes, then the refusal's one line (as with every refused input of --json).
    QVERIFY2(json.err.startsWith(notes + refusal), json.err);
    // One line more than the notes have: the refusal must neither be split over lines nor be
    // followed by a usage text.
    QCOMPARE(json.err.count('\n'), notes.count('\n') + 1);
    const QJsonObject o = objectOf(json.out);
    QCOMPARE(o.keys(), QStringList({ "error", "file" }));
    QVERIFY2(o["error"].toString().startsWith(message), qPrintable(o["error"].toString()));

    // Nothing goes on to a report or a case line.
    const QString out = path("rising-report.txt");
    const Run report
        = cli(QStringList { "rainflow", "--report", out } + options + QStringList { file });
    QCOMPARE(report.status, 1);
    QVERIFY(!QFile::exists(out));
    // The case line is meant for a pipe, so a refused history must leave nothing there for the
    // next command to read.
    const Run line
        = cli(QStringList { "rainflow", "--case-line" } + options + QStringList { file });
    QCOMPARE(line.status, 1);
    QCOMPARE(line.out, QByteArray());
}

void TestCliRainflow::caseLineForCalc_data()
{
    QTest::addColumn<CaseData>("given"); // the --case report's case; DamageType {}: none
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("keys"); // the line's keys besides the ones every line has

    // The keys of a line depend on its case, since a value that the damage type does not use is
    // left out: the rows below expect other sets for gears and for bearings.
    const QStringList haibach { "Ductile", "HaibachExponent", "CortenDolanFactor",
        "StaticStrength" };
    QTest::newRow("a new case") << CaseData {} << QStringList() << haibach;

    // Starts in hours, relative and cumulative, the opposite of a count on each point. The curve
    // values differ from one another, so that two of them swapped on the way would change the
    // results.
    CaseData gears = defaultCase();
    gears.DamageType = DamageType::GearToothFracture;
    ApplyDamageTypeDefaults(gears, *damageType(DamageType::GearToothFracture));
    SetLoadQuantity(gears, *loadQuantity(damageType(DamageType::GearToothFracture)->loadQuantity));
    gears.ShowHypothesis = ShownHypotheses(*damageType(DamageType::GearToothFracture));
    SetAxisQuantity(gears, *axisQuantity(AxisQuantity::Hours));
    gears.EnduranceLimit = 31.25;
    gears.BaseCycles = 2.5e6;
    gears.Exponent = 6.25;
    gears.HaibachExponent = 11.5;
    gears.CortenDolanFactor = 0.75;
    gears.RelativeStaticFactor = 1.875;
    gears.RatedLoad = 37.5;
    gears.AbsoluteInput = false;
    gears.CumulativeInput = true;
    gears.LevelCount = 2;
    gears.InputLoads = { 0.5, 1 };
    gears.InputCycles = { 900, 100 };
    gears.SpectrumLength = 900;
    QTest::newRow("a report's gears case in hours, switched to cycles")
        << gears << QStringList { "--cycles" }
        << QStringList { "HaibachExponent", "CortenDolanFactor", "RelativeStaticFactor" };

    // No --cycles in this row: the case is in cycles already, as the check of the axis in
    // caseLineForCalc requires.
    CaseData bearings = defaultCase();
    bearings.DamageType = DamageType::Bearings;
    ApplyDamageTypeDefaults(bearings, *damageType(DamageType::Bearings));
    SetLoadQuantity(bearings, *loadQuantity(LoadQuantity::Force));
    bearings.ShowHypothesis = ShownHypotheses(*damageType(DamageType::Bearings));
    bearings.EnduranceLimit = 45;
    bearings.StaticStrength = 60;
    bearings.RatedLoad = 40;
    QTest::newRow("a report's bearings case")
        << bearings << QStringList() << QStringList { "StaticStrength" };
}

// The pipe from a history to results: the case line goes into vizo-cli calc - unchanged and gives
// the numbers of the case that took the count, to the last bit; the loads keep every digit, which
// a report would round.
void TestCliRainflow::caseLineForCalc()
{
    QFETCH(CaseData, given);
    QFETCH(QStringList, options);
    QFETCH(QStringList, keys);

    // Forces in [kN] with a time column; three classes of a width that no decimal holds exactly.
    const QString history = write(
        "rig.csv", "Rig 7\ntime;force\n0;0\n0.5;10.3\n1;-10.1\n1.5;40.7\n2;-40.2\n2.5;5.5\n3;-3\n");
    QStringList arguments { "rainflow", "--case-line", "--levels", "3" };
    CaseData expected = defaultCase();
    if (given.DamageType != DamageType {}) {
        saveReport(path("given.txt"), given);
        arguments += { "--case", path("given.txt") };
        // Read back from the report and not taken from the row, so that the expected case has
        // passed through the same rounding of the file as the one the command reads.
        expected = CaseFromReportFile(path("given.txt").toStdString());
    }
    arguments += options + QStringList { history };
    const Run line = cli(arguments);
    QCOMPARE(line.status, 0);
    QCOMPARE(line.out.count('\n'), 1);
    const QJsonObject o = objectOf(line.out);
    QStringList expectedKeys = keys
        + QStringList { "file", "DamageType", "LoadQuantity", "AxisQuantity", "AbsoluteInput",
              "CumulativeInput", "EnduranceLimit", "BaseCycles", "Exponent", "RatedLoad",
              "SpectrumLength", "InputLoads", "InputCycles" };
    // QJsonObject lists its keys sorted, capitals before small letters, so the expected names need
    // the same order.
    expectedKeys.sort();
    QCOMPARE(o.keys(), expectedKeys);
    QCOMPARE(o["file"].toString(), history);
    QCOMPARE(o["AbsoluteInput"], QJsonValue(true));
    QCOMPARE(o["CumulativeInput"], QJsonValue(false));
    QCOMPARE(o["AxisQuantity"].toString(), QStringLiteral("C"));
    // Repeated from its peak, the history closes amplitudes 4.25 (5.5 to -3), 10.2 (10.3 to -10.1)
    // and 40.45 (40.7 to -40.2). Classes are 40.45 / 3 = 13.48 wide, so the first two share the
    // lowest, the middle one is empty and dropped, and the last holds one.
    QCOMPARE(o["InputCycles"].toArray(), numbers({ 2, 1 }));

    // The case the count goes into, as the spectrum window's Ok takes it.
    HistoryFormat force;
    // The command finds the force column by itself; here it is named, so both count the same
    // values.
    force.column = 2;
    RainflowOptions three;
    three.levels = 3;
    const RainflowResult counted = CountHistoryFile(history.toStdString(), force, three);
    // The switch has to come before the count is taken, in the same order as the refusal of a case
    // in hours demands.
    if (options.contains("--cycles"))
        SetAxisQuantity(expected, *axisQuantity(AxisQuantity::Cycles));
    // An empty optional means that the count was accepted; otherwise it would hold the reason.
    QCOMPARE(TakeCountedSpectrum(expected, counted), std::nullopt);
    QVERIFY(sameNumber(o["InputLoads"].toArray()[0], expected.InputLoads[0]));
    QCOMPARE(expected.InputLoads[0], 40.45 / 3);
    QCOMPARE(Calculate(expected), std::nullopt);

    // The line goes to calc byte for byte as rainflow wrote it. The file key in it is part of what
    // calc has to accept.
    const Run calc = cli({ "calc", "--json", "-" }, line.out);
    QVERIFY2(calc.status == 0, calc.out + calc.err);
    QCOMPARE(calc.err, QByteArray());
    const QString difference = resultDifference(objectOf(calc.out), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // Through a shell's pipe as the help shows it, the same results.
    const QStringList shell = QStringList { QStringLiteral("-c"),
        QStringLiteral("\"$0\" \"$@\" | \"$0\" calc --json -"), QStringLiteral(VIZO_CLI) }
        + arguments;
    // After sh -c and its command, the next argument becomes $0, here the program, and the rest
    // become $@. The status is that of calc, the last in the pipe, so the comparison of the output
    // is what shows that rainflow did its part.
    const Run piped = run(QStringLiteral("sh"), shell);
    QCOMPARE(piped.status, 0);
    QCOMPARE(piped.out, calc.out);
}

// A file name may hold any bytes; the JSON names it with U+FFFD for the byte that is not UTF-8,
// and stays a JSON object that reads back, on success as on a refusal.
void TestCliRainflow::fileNameNotUtf8StaysJson()
{
    const QString dir = m_dir.path();
    // A copy is renamed, not the history itself, which other tests still read.
    QVERIFY(QFile::copy(path("astm.txt"), dir + "/named"));
    // The shell makes and removes the name, which no QString can hold.
    const QString command = QStringLiteral(
        "cd \"$1\" && f=\"$(printf 'h\\377.txt')\" && mv named \"$f\" && \"$2\" rainflow --json "
        "\"$f\"; \"$2\" rainflow --json \"$(printf 'gone\\377.txt')\"; s=$?; rm -f \"$f\"; exit "
        "$s");
    // The octal \377 is the byte FF, which occurs in no UTF-8 text. The first call counts the
    // renamed file, the second names a file that does not exist; its status is kept in s, because
    // rm would replace it before the exit.
    const Run r = run(QStringLiteral("sh"),
        { QStringLiteral("-c"), command, QStringLiteral("sh"), dir, QStringLiteral(VIZO_CLI) });
    // The status of the second call, the refusal. That the first one succeeded shows in its line,
    // which holds a count.
    QCOMPARE(r.status, 1);
    const QList<QByteArray> lines = linesOf(r.out);
    QCOMPARE(lines.size(), 2);
    QJsonParseError error;
    const QJsonObject counted = QJsonDocument::fromJson(lines[0], &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // The one bad byte becomes one U+FFFD and the rest of the name is kept, so a user can still
    // recognise the file.
    QCOMPARE(counted["file"].toString(), QStringLiteral("h\uFFFD.txt"));
    QCOMPARE(counted["cycles"].toDouble(), 4.0);
    const QJsonObject refused = QJsonDocument::fromJson(lines[1], &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(refused["file"].toString(), QStringLiteral("gone\uFFFD.txt"));
    QVERIFY(refused.contains("error"));
}

void TestCliRainflow::help()
{
    const Run r = cli({ "rainflow", "--help" });
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.startsWith("NAME\n    vizo-cli rainflow - "));
    // Looks for the section headings and for a few words that the user has to find there, not for
    // the full text, so the wording around them may change freely.
    for (const char *section : { "\nSYNOPSIS\n", "\nDESCRIPTION\n", "\nOPTIONS\n", "\nOUTPUT\n",
             "\nREPORTS\n", "\nEXIT STATUS\n", "--residue", "--cycles", "half its range",
             "--case-line", "| vizo-cli calc -", "only rises" })
        QVERIFY2(r.out.contains(section), section);
    // The program's general help has to list the command too.
    QVERIFY(cli({ "--help" }).out.contains("rainflow"));
}

// Makes a main with QCoreApplication, so the test needs no display. The moc file is included after
// it because the class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCliRainflow)
#include "tst_cli_rainflow.moc"
