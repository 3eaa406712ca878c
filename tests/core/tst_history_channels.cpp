// Several columns of one history read once and counted each on its own thread: the same as
// single runs, column by column.
#include "core/HistoryChannels.h"

#include <QtTest>

#include <initializer_list>

#include <random>
#include <sstream>
#include <string>

Q_DECLARE_METATYPE(RainflowOptions)

namespace {

// A header and `rows` lines of three random walks, separated by `mark`.
std::string threeColumns(int rows, char mark = ' ')
{
    std::mt19937 rng(9);
    std::normal_distribution<double> step(0, 1);
    double a = 0;
    double b = 100;
    double c = -50;
    std::string text = std::string("time") + mark + "force" + mark + "strain\n";
    for (int i = 0; i < rows; ++i) {
        a += step(rng);
        b += 3 * step(rng);
        c += 0.5 * step(rng);
        text += std::to_string(a) + mark + std::to_string(b) + mark + std::to_string(c) + "\n";
    }
    return text;
}

RainflowResult single(const std::string &text, int column, const RainflowOptions &o)
{
    std::istringstream in(text);
    HistoryFormat format;
    format.column = column;
    return CountHistory(in, format, o);
}

HistoryFormat byName(const char *name)
{
    HistoryFormat f;
    f.columnName = name;
    return f;
}

HistoryFormat byNumber(int n)
{
    HistoryFormat f;
    f.column = n;
    return f;
}

// The spectrum, the matrix, the peak and the damage, to the bit.
QString difference(const RainflowResult &got, const RainflowResult &want)
{
    if (got.samples != want.samples || got.turningPoints != want.turningPoints
        || got.cycles != want.cycles)
        return "samples, turning points or cycles differ";
    if (got.classUpper != want.classUpper || got.matrix.counts != want.matrix.counts
        || got.matrix.rangeUpper != want.matrix.rangeUpper)
        return "classes or matrix differ";
    for (std::size_t i = 0; i < want.levels.size(); ++i)
        if (got.levels[i].count != want.levels[i].count)
            return QString("level %1 differs").arg(i + 1);
    if (got.largestLoad != want.largestLoad || got.smallestLoad != want.smallestLoad)
        return "peak differs";
    if (got.equivalent.damage != want.equivalent.damage)
        return "damage differs";
    return {};
}

std::vector<ChannelCount> channels(
    const std::string &text, const HistoryColumns &columns, const std::vector<RainflowOptions> &o)
{
    std::istringstream in(text);
    return CountHistoryColumns(in, columns, o);
}

// A history as a file, for the readings that take a path.
class TextFile {
public:
    explicit TextFile(const std::string &text)
    {
        QVERIFY(m_file.open());
        m_file.write(text.data(), static_cast<qint64>(text.size()));
        m_file.flush();
    }
    std::string path() const { return m_file.fileName().toStdString(); }

private:
    QTemporaryFile m_file;
};

HistoryColumns chosen(std::initializer_list<int> numbers)
{
    HistoryColumns columns;
    for (int n : numbers)
        columns.columns.push_back(byNumber(n));
    columns.all = numbers.size() == 0;
    return columns;
}

// What a reading ends in: its columns' values and stats, or its refusal and the line named.
struct ColumnsOutcome {
    std::vector<std::vector<double>> values;
    HistoryColumnsRead read;
    std::string error;
    std::uint64_t line = 0;
};

ColumnsOutcome readColumnsAtOnce(const std::string &text, const HistoryColumns &columns)
{
    ColumnsOutcome out;
    std::istringstream in(text);
    try {
        out.read = ReadHistoryColumns(in, columns, [&](HistoryColumnsBatch &batch) {
            out.values.resize(batch.values.size());
            for (std::size_t i = 0; i < batch.values.size(); ++i)
                out.values[i].insert(
                    out.values[i].end(), batch.values[i].begin(), batch.values[i].end());
        });
    } catch (const HistoryError &e) {
        out = ColumnsOutcome { {}, {}, e.what(), e.line() };
    }
    return out;
}

ColumnsOutcome readColumnsInPieces(const std::string &path, const HistoryColumns &columns,
    unsigned threads, std::size_t pieceBytes)
{
    ColumnsOutcome out;
    HistoryColumnPieces pieces;
    pieces.threads = threads;
    pieces.pieceBytes = pieceBytes;
    std::vector<std::vector<std::vector<double>>> kept(HistoryPieceSlots(threads));
    pieces.start = [&](const HistoryColumnsRead &read) { out.values.resize(read.numbers.size()); };
    pieces.work = [&](std::size_t slot, std::span<std::vector<double>> v) {
        kept[slot].assign(v.begin(), v.end());
    };
    pieces.join = [&](std::size_t slot) {
        for (std::size_t i = 0; i < out.values.size(); ++i)
            out.values[i].insert(out.values[i].end(), kept[slot][i].begin(), kept[slot][i].end());
    };
    try {
        out.read = ReadHistoryColumnsFileInPieces(path, columns, pieces);
    } catch (const HistoryError &e) {
        out = ColumnsOutcome { {}, {}, e.what(), e.line() };
    }
    return out;
}

// A short decimal mostly, now and then a long number or, at `faultRate`, no number.
std::string randomField(std::mt19937 &rng, char mark, double faultRate)
{
    std::uniform_real_distribution<double> u(0, 1);
    std::uniform_int_distribution<int> digits(0, 99999);
    const double y = u(rng);
    if (y < faultRate)
        return "x1";
    if (y < 0.05)
        return "-1.2345678901234567e2";
    return std::to_string(digits(rng) - 50000) + (mark == ',' ? "." : ",")
        + std::to_string(digits(rng) % 100);
}

// Lines of numbers in `width` columns with now and then a comment, a blank line, a CR LF end,
// a long field or, at `faultRate`, a field that is no number or a short line.
std::string randomColumns(std::mt19937 &rng, int rows, int width, char mark, double faultRate)
{
    std::uniform_real_distribution<double> u(0, 1);
    const std::string sep = mark == ' ' ? (u(rng) < 0.5 ? " " : " \t ") : std::string(1, mark);
    std::string text = u(rng) < 0.5 ? "t" + sep + "a" + sep + "b\n" : "";
    for (int r = 0; r < rows; ++r) {
        const double x = u(rng);
        if (x < 0.02)
            text += "# a note\n";
        else if (x < 0.04)
            text += "  \n";
        const int fields = u(rng) < faultRate ? width - 1 : width;
        for (int c = 0; c < fields; ++c)
            text += (c > 0 ? sep : std::string()) + randomField(rng, mark, faultRate);
        text += u(rng) < 0.1 ? "\r\n" : "\n";
    }
    return text;
}

} // namespace

class TestHistoryChannels : public QObject {
    Q_OBJECT

private slots:
    void twoChannelsAsTwoSingleRuns_data();
    void twoChannelsAsTwoSingleRuns();
    void everyColumn();
    void ownOptionsPerColumn();
    void oneChannelFailsAlone();
    void unreadableInputFailsAll_data();
    void unreadableInputFailsAll();
    void piecesReadAsOneThread();
    void filesAsSingleRuns_data();
    void filesAsSingleRuns();
    void tiesAndOwnOptionsInPieces();
    void fileFaultsAsOneThread_data();
    void fileFaultsAsOneThread();
};

void TestHistoryChannels::twoChannelsAsTwoSingleRuns_data()
{
    QTest::addColumn<char>("mark");
    QTest::addColumn<int>("rows");
    QTest::newRow("blanks, past a batch") << ' ' << 40000;
    QTest::newRow("semicolons") << ';' << 3000;
    QTest::newRow("commas") << ',' << 3000;
}

void TestHistoryChannels::twoChannelsAsTwoSingleRuns()
{
    QFETCH(char, mark);
    QFETCH(int, rows);
    const std::string text = threeColumns(rows, mark);
    RainflowOptions o;
    o.levels = 10;
    o.gate = 0.5;
    o.meanStress.rule = MeanStressRule::Fkm;
    o.meanStress.sensitivity = 0.2;
    o.curve = SnCurve { 20, 1e6, 5, 9, 0.8 };
    HistoryColumns columns;
    columns.columns = { byName("strain"), byNumber(2) };
    const std::vector<ChannelCount> counts = channels(text, columns, { o });
    QCOMPARE(counts.size(), std::size_t(2));
    QCOMPARE(counts[0].column, 3);
    QCOMPARE(counts[0].name, std::string("strain"));
    QCOMPARE(counts[1].column, 2);
    QCOMPARE(counts[1].name, std::string("force"));
    for (const ChannelCount &c : counts) {
        QVERIFY2(c.result, c.error.c_str());
        const QString d = difference(*c.result, single(text, c.column, o));
        QVERIFY2(d.isEmpty(), qPrintable(QString("column %1: %2").arg(c.column).arg(d)));
    }
}

void TestHistoryChannels::everyColumn()
{
    const std::string text = threeColumns(500);
    HistoryColumns all;
    all.all = true;
    const RainflowOptions o;
    const std::vector<ChannelCount> counts = channels(text, all, { o });
    QCOMPARE(counts.size(), std::size_t(3));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(counts[i].column, i + 1);
        QVERIFY(counts[i].result);
        QVERIFY(difference(*counts[i].result, single(text, i + 1, o)).isEmpty());
    }
    QCOMPARE(counts[0].name, std::string("time"));
}

// A scale per column: each channel its own calibration.
void TestHistoryChannels::ownOptionsPerColumn()
{
    const std::string text = threeColumns(800);
    RainflowOptions volts;
    volts.calibration = { 2000, 0 };
    RainflowOptions strain;
    strain.calibration = { 0.21, -3 };
    HistoryColumns columns;
    columns.columns = { byNumber(2), byNumber(3) };
    const std::vector<ChannelCount> counts = channels(text, columns, { volts, strain });
    QVERIFY(difference(*counts[0].result, single(text, 2, volts)).isEmpty());
    QVERIFY(difference(*counts[1].result, single(text, 3, strain)).isEmpty());
    QVERIFY_THROWS_EXCEPTION(HistoryError, channels(text, columns, { volts, strain, volts }));
}

void TestHistoryChannels::oneChannelFailsAlone()
{
    // Column 2 has tensile means far above an R_m of 50, column 1 none.
    const std::string text = threeColumns(800);
    RainflowOptions o;
    o.meanStress.rule = MeanStressRule::Goodman;
    o.meanStress.strength = 50;
    HistoryColumns columns;
    columns.columns = { byNumber(1), byNumber(2) };
    const std::vector<ChannelCount> counts = channels(text, columns, { o });
    QVERIFY(counts[0].result);
    QVERIFY(!counts[1].result);
    QVERIFY2(QString::fromStdString(counts[1].error).startsWith("The largest mean of a cycle"),
        counts[1].error.c_str());
}

void TestHistoryChannels::unreadableInputFailsAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("columnName");
    QTest::addColumn<QString>("message");
    QTest::newRow("a field no number") << "a b\n1 2\n3 x\n"
                                       << QString() << "Line 3: \"x\" is not a number.";
    QTest::newRow("a short line") << "1 2\n3\n" << QString() << "Line 2 has no column 2.";
    QTest::newRow("no such name") << "a b\n1 2\n"
                                  << "c"
                                  << "No column of the header is named \"c\".";
    QTest::newRow("empty") << "" << QString() << "The file is empty.";
}

void TestHistoryChannels::unreadableInputFailsAll()
{
    QFETCH(QString, text);
    QFETCH(QString, columnName);
    QFETCH(QString, message);
    HistoryColumns columns;
    columns.columns = { byNumber(1), columnName.isEmpty() ? byNumber(2) : byName("c") };
    try {
        channels(text.toStdString(), columns, { RainflowOptions {} });
        QFAIL("no error");
    } catch (const HistoryError &e) {
        QCOMPARE(QString::fromStdString(e.what()), message);
    }
}

// Random files, with faults now and then, read in pieces on several threads: the same values,
// stats and refusals as the reading on one thread, wherever the pieces are cut.
void TestHistoryChannels::piecesReadAsOneThread()
{
    std::mt19937 rng(21);
    const char marks[] = { ' ', ';', ',' };
    for (int round = 0; round < 60; ++round) {
        const char mark = marks[round % 3];
        const double faultRate = round % 4 == 0 ? 0.0 : 0.002;
        const std::string text = randomColumns(rng, 50 + 40 * round, 3, mark, faultRate);
        const TextFile file(text);
        for (const HistoryColumns &columns : { chosen({}), chosen({ 3, 1, 3 }), chosen({ 2 }) }) {
            const ColumnsOutcome want = readColumnsAtOnce(text, columns);
            for (const std::size_t pieceBytes :
                { std::size_t(1), std::size_t(97), std::size_t(0) }) {
                const ColumnsOutcome got = readColumnsInPieces(file.path(), columns, 4, pieceBytes);
                const QString where = QString("round %1, pieces of %2").arg(round).arg(pieceBytes);
                QVERIFY2(got.error == want.error, qPrintable(where + ": " + got.error.c_str()));
                QCOMPARE(got.line, want.line);
                QVERIFY2(got.values == want.values, qPrintable(where));
                QCOMPARE(got.read.numbers, want.read.numbers);
                QCOMPARE(got.read.names, want.read.names);
                QCOMPARE(got.read.stats.samples, want.read.stats.samples);
                QCOMPARE(got.read.stats.lines, want.read.stats.lines);
                QCOMPARE(got.read.stats.column, want.read.stats.column);
                QCOMPARE(got.read.stats.separator, want.read.stats.separator);
            }
        }
    }
}

void TestHistoryChannels::filesAsSingleRuns_data()
{
    QTest::addColumn<char>("mark");
    QTest::addColumn<unsigned>("threads");
    QTest::addColumn<int>("chunkBytes");
    QTest::addColumn<RainflowOptions>("options");
    RainflowOptions plain;
    RainflowOptions gated;
    gated.levels = 13;
    gated.gate = 1.5;
    gated.residue = ResidueRule::HalfCycles;
    RainflowOptions calibrated;
    calibrated.levels = 5;
    calibrated.calibration = { 0.21, -3 };
    RainflowOptions corrected;
    corrected.gate = 0.5;
    corrected.meanStress.rule = MeanStressRule::Fkm;
    corrected.meanStress.sensitivity = 0.2;
    corrected.curve = SnCurve { 20, 1e6, 5, 9, 0.8 };
    QTest::newRow("blanks, small pieces") << ' ' << 4U << 3000 << plain;
    QTest::newRow("blanks, one thread") << ' ' << 1U << 3000 << plain;
    QTest::newRow("semicolons, gate, half cycles") << ';' << 3U << 700 << gated;
    QTest::newRow("commas, calibration") << ',' << 4U << 5000 << calibrated;
    QTest::newRow("blanks, correction and curve") << ' ' << 4U << 2000 << corrected;
    QTest::newRow("blanks, pieces of the default size") << ' ' << 4U << 0 << gated;
}

// Every column of a file at once, and columns chosen twice and out of order: each as the
// single run of its column and as the reading on one thread counts it.
void TestHistoryChannels::filesAsSingleRuns()
{
    QFETCH(char, mark);
    QFETCH(unsigned, threads);
    QFETCH(int, chunkBytes);
    QFETCH(RainflowOptions, options);
    options.threads = threads;
    options.chunkBytes = static_cast<std::size_t>(chunkBytes);
    const std::string text = threeColumns(30000, mark);
    const TextFile file(text);
    for (const HistoryColumns &columns : { chosen({}), chosen({ 3, 1, 3 }) }) {
        const std::vector<ChannelCount> counts
            = CountHistoryColumnsFile(file.path(), columns, { options });
        const std::vector<ChannelCount> atOnce = channels(text, columns, { options });
        QCOMPARE(counts.size(), atOnce.size());
        for (std::size_t i = 0; i < counts.size(); ++i) {
            QCOMPARE(counts[i].column, atOnce[i].column);
            QCOMPARE(counts[i].name, atOnce[i].name);
            QVERIFY2(counts[i].result, counts[i].error.c_str());
            HistoryFormat format;
            format.column = counts[i].column;
            const RainflowResult alone = CountHistoryFile(file.path(), format, options);
            QString d = difference(*counts[i].result, alone);
            QVERIFY2(
                d.isEmpty(), qPrintable(QString("column %1: %2").arg(counts[i].column).arg(d)));
            d = difference(*counts[i].result, *atOnce[i].result);
            QVERIFY2(
                d.isEmpty(), qPrintable(QString("column %1: %2").arg(counts[i].column).arg(d)));
        }
    }
}

// A column whose pieces cannot vouch for their join (ranges that a rounding makes equal) is
// counted again on its own; columns with their own options, one of them followed cycle by cycle,
// one with a gate its history never passes, beside it. Each as its single run counts it.
void TestHistoryChannels::tiesAndOwnOptionsInPieces()
{
    const double ties[] = { 0, 5, -1e17, 3, -1e17, 5, -1e17, 3, 4, -2e17, 7, 1e17, -3e17 };
    std::string text = "ties walk steps quiet\n";
    std::mt19937 rng(5);
    std::normal_distribution<double> step(0, 1);
    double walk = 0;
    for (int i = 0; i < 2000; ++i) {
        walk += step(rng);
        text += std::to_string(ties[i % 13] + (i / 13) * 1e3) + ' ' + std::to_string(walk) + ' '
            + std::to_string(i % 5) + ' ' + std::to_string((i % 3) * 0.01) + '\n';
    }
    const TextFile file(text);
    RainflowOptions plain;
    plain.levels = 7;
    RainflowOptions corrected = plain;
    corrected.meanStress.rule = MeanStressRule::Goodman;
    corrected.meanStress.strength = 1e5;
    RainflowOptions gated = plain;
    gated.gate = 1.5;
    gated.residue = ResidueRule::HalfCycles;
    for (const std::size_t pieceBytes : { std::size_t(1), std::size_t(17), std::size_t(900) }) {
        std::vector<RainflowOptions> own { plain, corrected, gated, gated };
        for (RainflowOptions &o : own) {
            o.threads = 3;
            o.chunkBytes = pieceBytes;
        }
        const std::vector<ChannelCount> counts
            = CountHistoryColumnsFile(file.path(), chosen({}), own);
        const std::vector<ChannelCount> atOnce = channels(text, chosen({}), own);
        QCOMPARE(counts.size(), std::size_t(4));
        for (std::size_t i = 0; i < counts.size(); ++i) {
            QCOMPARE(counts[i].error, atOnce[i].error);
            QCOMPARE(counts[i].result.has_value(), atOnce[i].result.has_value());
            if (!counts[i].result)
                continue;
            HistoryFormat format;
            format.column = counts[i].column;
            const RainflowResult alone = CountHistoryFile(file.path(), format, own[i]);
            QString d = difference(*counts[i].result, alone);
            QVERIFY2(d.isEmpty(), qPrintable(QString("column %1: %2").arg(i + 1).arg(d)));
            d = difference(*counts[i].result, *atOnce[i].result);
            QVERIFY2(d.isEmpty(), qPrintable(QString("column %1: %2").arg(i + 1).arg(d)));
        }
        QVERIFY(!counts[3].result); // the quiet column never passes its gate
    }
}

void TestHistoryChannels::fileFaultsAsOneThread_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("atRow");
    QTest::addColumn<int>("sets");
    // The faults deep in the file, in column 3 only, where no single run of columns 1 or 2 would
    // see them; and the options that do not fit, refused before or after a fault.
    QTest::newRow("no number, far in") << "1 2 x" << 25000 << 1;
    QTest::newRow("short line, near a cut") << "1 2" << 9000 << 1;
    QTest::newRow("line too long") << "1 2 " + QString(1 << 20, '7') << 14000 << 1;
    QTest::newRow("sets that do not fit, fault first") << "1 2 x" << 100 << 2;
    QTest::newRow("sets that do not fit, fault after") << "1 2 x" << 25000 << 2;
    QTest::newRow("sets that do not fit, no fault") << "" << 0 << 2;
    QTest::newRow("no sets") << "" << 0 << 0;
}

// A fault in one column ends the count of all of them, with the refusal and line of the reading
// on one thread; so do options that do not fit the columns.
void TestHistoryChannels::fileFaultsAsOneThread()
{
    QFETCH(QString, fault);
    QFETCH(int, atRow);
    QFETCH(int, sets);
    std::string text = threeColumns(30000);
    if (!fault.isEmpty()) {
        std::size_t at = 0;
        for (int row = 0; row <= atRow; ++row)
            at = text.find('\n', at) + 1;
        text.insert(at, fault.toStdString() + "\n");
    }
    const TextFile file(text);
    RainflowOptions o;
    o.threads = 4;
    o.chunkBytes = 4096;
    const std::vector<RainflowOptions> options(static_cast<std::size_t>(sets), o);
    const HistoryColumns columns = chosen({});
    std::string want;
    std::uint64_t wantLine = 0;
    try {
        channels(text, columns, options);
    } catch (const HistoryError &e) {
        want = e.what();
        wantLine = e.line();
    }
    QVERIFY(!want.empty());
    try {
        CountHistoryColumnsFile(file.path(), columns, options);
        QFAIL("no error");
    } catch (const HistoryError &e) {
        QCOMPARE(std::string(e.what()), want);
        QCOMPARE(e.line(), wantLine);
    }
}

QTEST_GUILESS_MAIN(TestHistoryChannels)
#include "tst_history_channels.moc"
