// The vector reading of short-decimal lines: which lines it takes, that it gives strtod's
// doubles, and that a history file reads the same with it and without it (values, line counts,
// refusals and their line numbers).
#include "core/DecimalLines.h"
#include "core/LoadHistory.h"

#include <QtTest>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Comparing bits is stricter than comparing doubles: 0.0 == -0.0 holds, but their bits differ, so
// a lost sign on "-0.000" is caught.
std::uint64_t bitsOf(double v) { return std::bit_cast<std::uint64_t>(v); }

// What strtod makes of a line's number (a decimal comma read as a point).
double strtodOf(std::string line)
{
    std::replace(line.begin(), line.end(), ',', '.');
    // The line end can stay on the string, since strtod stops at the first character that is not
    // part of the number.
    return std::strtod(line.c_str(), nullptr);
}

// Lines the vector reading never takes, so that it stops after the line before them.
std::string stopLines() { return std::string(40, 'x') + "\n" + std::string(60, 'x') + "\n"; }

// [sign] `whole` digits [point `fraction` digits], random digits.
std::string randomDecimal(std::mt19937 &rng, int whole, int fraction, bool point)
{
    std::string t;
    // 0 gives no sign, 1 a minus and 2 a plus, so about a third of the numbers go unsigned.
    const unsigned sign = rng() % 3;
    if (sign != 0)
        t.push_back(sign == 1 ? '-' : '+');
    for (int i = 0; i < whole + fraction; ++i) {
        // With `whole` 0 the point comes before the first digit, as in ".25". Without `point` all
        // digits run together into one whole number.
        if (i == whole && point)
            t.push_back('.');
        t.push_back(char('0' + rng() % 10));
    }
    // With no fraction digits the loop ends before it reaches the point, so the point is added
    // here, as in "5.". Zero digits with a point would give a lone ".", which the callers avoid.
    if (point && fraction == 0)
        t.push_back('.');
    return t;
}

// What one reading of a file left behind. After a refusal `lines` stays 0, while `values` keeps
// whatever was handed over before it.
struct FileRead {
    std::vector<double> values;
    std::uint64_t lines = 0;
    std::string refusal;
    std::uint64_t refusedLine = 0;
};

FileRead readFile(const QString &path, const HistoryFormat &format, bool vectorised)
{
    // The switch lies outside this function and holds until it is set again, so it is put back to
    // true after the read.
    SetDecimalLinesVectorised(vectorised);
    FileRead r;
    HistoryPieces pieces;
    // The spans are appended in the order the calls come, and the piece's number is not used.
    // There is then nothing left for join to do.
    pieces.work = [&](std::size_t, std::span<const double> v) {
        r.values.insert(r.values.end(), v.begin(), v.end());
    };
    pieces.join = [](std::size_t) {};
    try {
        r.lines = ReadHistoryFileInPieces(path.toStdString(), format, pieces).lines;
    } catch (const HistoryError &e) {
        r.refusal = e.what();
        r.refusedLine = e.line();
    }
    SetDecimalLinesVectorised(true);
    return r;
}

} // namespace

// QtTest's data columns need their types known to Qt's meta-type system, and these two are not by
// themselves.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(HistorySeparator)

class TestDecimalLines : public QObject {
    Q_OBJECT

private slots:
    void init();
    void lineShapes_data();
    void lineShapes();
    void randomLinesAsStrtod();
    void fileReadTheSameEitherWay_data();
    void fileReadTheSameEitherWay();
};

// QtTest calls this before each test function and data row, so no test inherits a switch left off
// by another.
void TestDecimalLines::init()
{
    // Where the processor has no vector path the switch stays off even after this call. The tests
    // would then compare the general reading with itself, so they are skipped.
    SetDecimalLinesVectorised(true);
    if (!DecimalLinesVectorised())
        QSKIP("no vector path on this processor");
}

// The limit of 16 bytes includes the line end. "-1234567.890123" is 15 bytes and fits with its LF;
// "12345678901.234" is also 15 bytes but needs 17 with CR LF, so it is not taken.
void TestDecimalLines::lineShapes_data()
{
    QTest::addColumn<std::string>("line");
    QTest::addColumn<bool>("decimalComma");
    QTest::addColumn<bool>("taken");
    QTest::newRow("common") << std::string("-1234.567\n") << false << true;
    QTest::newRow("one digit") << std::string("7\n") << false << true;
    QTest::newRow("plus") << std::string("+12.5\n") << false << true;
    QTest::newRow("negative zero") << std::string("-0.000\n") << false << true;
    QTest::newRow("point, no fraction") << std::string("5.\n") << false << true;
    QTest::newRow("point, no whole digits") << std::string("-.25\n") << false << true;
    QTest::newRow("CR LF") << std::string("1.5\r\n") << false << true;
    QTest::newRow("15 digits") << std::string("999999999999999\n") << false << true;
    QTest::newRow("15 bytes") << std::string("-1234567.890123\n") << false << true;
    QTest::newRow("14 digits, CR LF") << std::string("12345678901.234\r\n") << false << false;
    QTest::newRow("13 digits, CR LF") << std::string("1234567890.123\r\n") << false << true;
    QTest::newRow("16 bytes") << std::string("12345678901234.5\n") << false << false;
    QTest::newRow("16 digits") << std::string("1234567890123456\n") << false << false;
    QTest::newRow("decimal comma") << std::string("-3,25\n") << true << true;
    // The decimal comma is accepted in addition to the point, not instead of it.
    QTest::newRow("point beside the comma") << std::string("-3.25\n") << true << true;
    QTest::newRow("comma, not the decimal comma") << std::string("3,25\n") << false << false;
    QTest::newRow("point alone") << std::string(".\n") << false << false;
    QTest::newRow("sign alone") << std::string("-\n") << false << false;
    QTest::newRow("two signs") << std::string("--1\n") << false << false;
    QTest::newRow("empty") << std::string("\n") << false << false;
    QTest::newRow("CR alone") << std::string("\r\n") << false << false;
    QTest::newRow("two CRs") << std::string("1\r\r\n") << false << false;
    QTest::newRow("CR inside") << std::string("1\r2\n") << false << false;
    QTest::newRow("two points") << std::string("1.2.3\n") << false << false;
    QTest::newRow("exponent") << std::string("1e5\n") << false << false;
    QTest::newRow("blank before") << std::string(" 1.5\n") << false << false;
    QTest::newRow("tab before") << std::string("\t1.5\n") << false << false;
    QTest::newRow("blank after") << std::string("1.5 \n") << false << false;
    QTest::newRow("second column") << std::string("1 2.5\n") << false << false;
    QTest::newRow("second column by semicolon") << std::string("1;2\n") << false << false;
    QTest::newRow("comment") << std::string("# 1\n") << false << false;
    QTest::newRow("sign after digits") << std::string("1-\n") << false << false;
    // Every split of up to 15 digits into whole and fraction digits, with and without a sign.
    std::mt19937 rng(3);
    // The fixed seed gives the same texts on each run, and the row's name carries the text, so a
    // failing number can be read off the report.
    for (int whole = 0; whole <= 15; ++whole) {
        for (int fraction = 0; whole + fraction <= 15; ++fraction) {
            for (bool point : { false, true }) {
                // Leaves out the lone point, and the splits without a point: there 3 + 4 digits
                // would only repeat the row of 7 whole digits.
                if (whole + fraction == 0 || (!point && fraction > 0))
                    continue;
                const std::string t = randomDecimal(rng, whole, fraction, point);
                // One byte is kept for the LF, so at most 15 characters are taken: 15 bare digits
                // are, but 15 digits with a sign or a point are not.
                QTest::addRow("%d.%d%s %s", whole, fraction, point ? " point" : "", t.c_str()) << t
                        + "\n" << false << (t.size() < 16);
            }
        }
    }
}

// A line of the common shape that fits in 16 bytes is read as strtod reads it; any other is left
// to the general reading, untouched.
void TestDecimalLines::lineShapes()
{
    QFETCH(std::string, line);
    QFETCH(bool, decimalComma);
    QFETCH(bool, taken);
    const std::string text = line + stopLines();
    std::vector<double> values;
    const char *after
        = ReadDecimalLines(text.data(), text.data() + text.size(), decimalComma, values);
    // A taken line moves the pointer just past its line end, to the start of the next line. An
    // untaken one must leave it at the start and add no value.
    QCOMPARE(after - text.data(), taken ? std::ptrdiff_t(line.size()) : 0);
    QCOMPARE(values.size(), std::size_t(taken ? 1 : 0));
    if (taken)
        QCOMPARE(bitsOf(values[0]), bitsOf(strtodOf(line)));
}

// Many random lines of the common shape: every value strtod's, every line read up to the last
// few before the end, which are left to the general reading.
void TestDecimalLines::randomLinesAsStrtod()
{
    std::mt19937 rng(11);
    for (bool decimalComma : { false, true }) {
        std::vector<std::string> lines;
        std::string text;
        while (text.size() < 200000) {
            const int digits = 1 + int(rng() % 15);
            const int fraction = int(rng() % unsigned(digits + 1));
            std::string t = randomDecimal(rng, digits - fraction, fraction, rng() % 4 != 0);
            // At most 13 characters plus CR LF make 15 bytes, so no line stops the reading by its
            // length.
            if (t.size() > 13)
                t = t.substr(0, 13);
            // About half of the lines keep their point, so both marks occur in one text.
            if (decimalComma && rng() % 2)
                std::replace(t.begin(), t.end(), '.', ',');
            if (t.find_first_of("0123456789") == std::string::npos)
                t += "0";
            lines.push_back(t);
            text += t + (rng() % 5 == 0 ? "\r\n" : "\n");
        }
        std::vector<double> values;
        const char *end = text.data() + text.size();
        const char *after = ReadDecimalLines(text.data(), end, decimalComma, values);
        QVERIFY(end - after < 80);
        // The shortest line is 2 bytes, a digit and LF, so the 79 bytes allowed above hold at most
        // 39 lines. Too many values would wrap the unsigned difference round to a huge number and
        // fail too.
        QVERIFY(lines.size() - values.size() < 40);
        // The reading must stop at the start of a line, or the general reading would go on in the
        // middle of a number.
        QCOMPARE(after[-1], '\n');
        // Value i belongs to line i because the reading stops at a line it does not take and never
        // skips one.
        for (std::size_t i = 0; i < values.size(); ++i)
            QVERIFY2(bitsOf(values[i]) == bitsOf(strtodOf(lines[i])), lines[i].c_str());
    }
}

void TestDecimalLines::fileReadTheSameEitherWay_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<HistorySeparator>("separator");
    std::mt19937 rng(21);
    // A random walk of three decimals with, now and then, a line of another shape.
    const char *others[]
        = { "  12.5\n", "1e3\n", "7 \n", "\n", "# remark\n", "12345678901234567\n", "0.5\r\n" };
    QByteArray mixed = "force [kN]\n";
    QByteArray commas = "force\n";
    for (int i = 0; i < 20000; ++i) {
        // Whole thousandths from -1000.000 to 1000.000, so the lines have the short common shape.
        const QByteArray v = QByteArray::number((int(rng() % 2000001) - 1000000) / 1000.0, 'f', 3);
        // About one line in 97 is of another shape, some 206 of the 20000, so the vector reading
        // is left and entered again many times.
        mixed += rng() % 97 == 0 ? QByteArray(others[rng() % std::size(others)]) : v + "\n";
        commas += QByteArray(v).replace('.', ',') + (i % 3 ? "\n" : "\r\n");
    }
    QTest::newRow("mixed shapes") << mixed << HistorySeparator::Auto;
    QTest::newRow("mixed shapes, commas between fields") << mixed << HistorySeparator::Comma;
    QTest::newRow("no last line end") << mixed.chopped(1) << HistorySeparator::Auto;
    QTest::newRow("decimal commas") << commas << HistorySeparator::Auto;
    // The same text as above, but now "12,345" is two fields and the comma must not be read as a
    // decimal mark.
    QTest::newRow("commas between fields") << commas << HistorySeparator::Comma;
    QByteArray refused = mixed;
    // The search starts at the middle and the insertion comes after the line end found, so the
    // line stands whole between two others and its number is far from 1.
    refused.insert(refused.indexOf('\n', refused.size() / 2) + 1, "12.5x\n");
    QTest::newRow("a refused line") << refused << HistorySeparator::Auto;
    QByteArray twoPoints = mixed;
    twoPoints.insert(twoPoints.indexOf('\n', twoPoints.size() / 3) + 1, "-1.5.5\n");
    QTest::newRow("two points refused") << twoPoints << HistorySeparator::Auto;
}

// The same file, read with and without the vector path, in one piece and in many: the same
// doubles, lines and refusal with its line number; and the stream's values.
void TestDecimalLines::fileReadTheSameEitherWay()
{
    QFETCH(QByteArray, text);
    QFETCH(HistorySeparator, separator);
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(text);
    // The file is opened again by its name, so the bytes must have left this object's buffer
    // first.
    file.flush();
    HistoryFormat format;
    format.column = 1;
    format.separator = separator;
    const FileRead scalar = readFile(file.fileName(), format, false);
    const FileRead vector = readFile(file.fileName(), format, true);
    QCOMPARE(vector.refusal, scalar.refusal);
    QCOMPARE(vector.refusedLine, scalar.refusedLine);
    QCOMPARE(vector.lines, scalar.lines);
    QCOMPARE(vector.values.size(), scalar.values.size());
    for (std::size_t i = 0; i < vector.values.size(); ++i)
        QCOMPARE(bitsOf(vector.values[i]), bitsOf(scalar.values[i]));
    // Two readings that both lost the values would agree, so the count is checked as well. Of
    // 20000 lines only about 206 are of another shape, which leaves well over 19000 values.
    if (scalar.refusal.empty())
        QVERIFY(scalar.values.size() > 19000);
}

// The tests need no application object. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestDecimalLines)
#include "tst_decimal_lines.moc"
