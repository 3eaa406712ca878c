// Reading load histories from text: columns, headers, separators, errors, preview and streaming.
#include "core/LoadHistory.h"
#include "core/NumberText.h"

#include <QtTest>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <vector>

namespace {

struct Read {
    std::vector<double> values;
    HistoryReadStats stats;
};

Read readText(const std::string &text, const HistoryFormat &format)
{
    Read r;
    std::istringstream in(text);
    r.stats = ReadHistory(in, format,
        [&](std::span<const double> v) { r.values.insert(r.values.end(), v.begin(), v.end()); });
    return r;
}

HistoryFormat byNumber(int column, HistorySeparator separator = HistorySeparator::Auto)
{
    HistoryFormat f;
    f.column = column;
    f.separator = separator;
    return f;
}

// "channel1 channel2 ..." and "1 2 ...": a header line of many channels and its data.
QByteArray namesLine(int channels)
{
    QByteArray line;
    for (int i = 1; i <= channels; ++i)
        line += (i > 1 ? " channel" : "channel") + QByteArray::number(i);
    return line;
}

QByteArray dataLine(int channels)
{
    QByteArray line;
    for (int i = 1; i <= channels; ++i)
        line += (i > 1 ? " " : "") + QByteArray::number(i);
    return line + "\n";
}

QStringList channelNames(int channels)
{
    QStringList names;
    for (int i = 1; i <= channels; ++i)
        names << QString("channel%1").arg(i);
    return names;
}

HistoryFormat byName(const std::string &name)
{
    HistoryFormat f;
    f.columnName = name;
    return f;
}

} // namespace

Q_DECLARE_METATYPE(HistoryFormat)
Q_DECLARE_METATYPE(HistorySeparator)
Q_DECLARE_METATYPE(EnteredIn)

class TestLoadHistory : public QObject {
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void errors_data();
    void errors();
    void preview_data();
    void preview();
    void decimalsReadAsTheNumberRuleReadsThem();
    void numbersReadAsStrtodReadsThem();
    void piecesReadAsTheStream_data();
    void piecesReadAsTheStream();
    void streamsAcrossChunks();
    void progressAndCancel();
    void files();
    void chosenColumn_data();
    void chosenColumn();
};

void TestLoadHistory::values_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<HistoryFormat>("format");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<int>("column");
    QTest::addColumn<HistorySeparator>("separator");

    const auto blanks = HistorySeparator::Blanks;
    const auto comma = HistorySeparator::Comma;
    const auto semicolon = HistorySeparator::Semicolon;
    QTest::newRow("one value a line") << QByteArray("1\n-2.5\n3e2\n") << byNumber(1)
                                      << QList<double> { 1, -2.5, 300 } << 1 << blanks;
    QTest::newRow("signs, points and exponents")
        << QByteArray("+1\n.5\n5.\n-1.5E-1\n") << byNumber(1) << QList<double> { 1, 0.5, 5, -0.15 }
        << 1 << blanks;
    QTest::newRow("header lines skipped") << QByteArray("Measured on rig 2\ntime force\n0 1\n1 2\n")
                                          << byNumber(2) << QList<double> { 1, 2 } << 2 << blanks;
    QTest::newRow("comments and blank lines anywhere")
        << QByteArray("# rig 2\n\n1\n  # mid\n\n2\n   \n") << byNumber(1) << QList<double> { 1, 2 }
        << 1 << blanks;
    QTest::newRow("tabs and runs of blanks")
        << QByteArray("  0\t 10   7\n1\t\t20 8\n") << byNumber(3) << QList<double> { 7, 8 } << 3
        << blanks;
    QTest::newRow("blanks with decimal commas")
        << QByteArray("0,5 1,25\n1,5 -2,75\n") << byNumber(2) << QList<double> { 1.25, -2.75 } << 2
        << blanks;
    QTest::newRow("semicolons with decimal commas")
        << QByteArray("t;F\n0;1,5\n0,1;-2,25\n") << byNumber(2) << QList<double> { 1.5, -2.25 } << 2
        << semicolon;
    QTest::newRow("commas") << QByteArray("t,F\n0,1.5\n1,-2\n") << byNumber(2)
                            << QList<double> { 1.5, -2 } << 2 << comma;
    QTest::newRow("commas and blanks") << QByteArray("0, 1.5, 7\n1, -2, 8\n") << byNumber(2)
                                       << QList<double> { 1.5, -2 } << 2 << comma;
    // One comma with digits on both sides and no line with more columns: a decimal comma.
    QTest::newRow("a lone 1,5 is a decimal comma")
        << QByteArray("1,5\n-2,25\n3\n0,5e3\n") << byNumber(1)
        << QList<double> { 1.5, -2.25, 3, 500 } << 1 << blanks;
    QTest::newRow("a lone 0,1 below a header with commas is two columns")
        << QByteArray("t,F\n0,1\n1,3\n") << byNumber(2) << QList<double> { 1, 3 } << 2 << comma;
    QTest::newRow("a comma with a blank after it separates")
        << QByteArray("1, 5\n2, 6\n") << byNumber(2) << QList<double> { 5, 6 } << 2 << comma;
    QTest::newRow("a lone 1,5 read with blanks is a decimal comma")
        << QByteArray("1,5\n2,5\n") << byNumber(1, blanks) << QList<double> { 1.5, 2.5 } << 1
        << blanks;
    QTest::newRow("column by name") << QByteArray("time;force;moment\n0;1;2\n1;3;4\n")
                                    << byName("moment") << QList<double> { 2, 4 } << 3 << semicolon;
    QTest::newRow("column by quoted name")
        << QByteArray("\"time\",\"force\"\n0,1\n1,3\n") << byName("force") << QList<double> { 1, 3 }
        << 2 << comma;
    QTest::newRow("name from the names row above a units row")
        << QByteArray("Rig 2, 2024\ntime;force\ns;kN\n0;1\n1;3\n") << byName("force")
        << QList<double> { 1, 3 } << 2 << semicolon;
    QTest::newRow("name found in the units row")
        << QByteArray("time;force\ns;kN\n0;1\n1;3\n") << byName("kN") << QList<double> { 1, 3 } << 2
        << semicolon;
    QTest::newRow("CR LF line ends") << QByteArray("a b\r\n1 2\r\n3 4\r\n") << byName("b")
                                     << QList<double> { 2, 4 } << 2 << blanks;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFtime\n5\n") << byName("time")
                                     << QList<double> { 5 } << 1 << blanks;
    QTest::newRow("no final line end")
        << QByteArray("1\n2") << byNumber(1) << QList<double> { 1, 2 } << 1 << blanks;
    QTest::newRow("name past 4 KiB of its header line")
        << namesLine(600) + "\n" + dataLine(600) << byName("channel400") << QList<double> { 400 }
        << 400 << blanks;
    QTest::newRow("name below 40 lines of metadata")
        << QByteArray().append(QByteArray("rig 2, run 4, operator A\n").repeated(40)) + namesLine(3)
            + "\n" + dataLine(3)
        << byName("channel2") << QList<double> { 2 } << 2 << blanks;
    QTest::newRow("tiny numbers are zero")
        << QByteArray("1e-400\n") << byNumber(1) << QList<double> { 0 } << 1 << blanks;
}

void TestLoadHistory::values()
{
    QFETCH(QByteArray, text);
    QFETCH(HistoryFormat, format);
    QFETCH(QList<double>, values);
    QFETCH(int, column);
    QFETCH(HistorySeparator, separator);
    const Read r = readText(text.toStdString(), format);
    QCOMPARE(r.values, std::vector<double>(values.begin(), values.end()));
    QCOMPARE(r.stats.samples, std::uint64_t(values.size()));
    QCOMPARE(r.stats.column, column);
    QCOMPARE(r.stats.separator, separator);
    QCOMPARE(r.stats.bytes, std::uint64_t(text.size()));
}

const QString kUtf16 = "The file is in UTF-16, two bytes a character: save it as UTF-8 or ASCII "
                       "text to read it as a history.";

void TestLoadHistory::errors_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<HistoryFormat>("format");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("line");

    QTest::newRow("empty file") << QByteArray() << byNumber(1) << "The file is empty." << 0;
    QTest::newRow("header only") << QByteArray("time force\n# none\n") << byNumber(1)
                                 << "No line of the file holds only numbers." << 0;
    QTest::newRow("a word after the data") << QByteArray("t F\n1 2\n3 abc\n4 5\n") << byNumber(2)
                                           << "Line 3: \"abc\" is not a number." << 3;
    QTest::newRow("NaN") << QByteArray("1\n2\nnan\n") << byNumber(1)
                         << "Line 3: \"nan\" is not a number." << 3;
    QTest::newRow("infinity") << QByteArray("1\n-inf\n") << byNumber(1)
                              << "Line 2: \"-inf\" is not a number." << 2;
    QTest::newRow("too large for a double")
        << QByteArray("1\n1e999\n") << byNumber(1) << "Line 2: \"1e999\" is not a number." << 2;
    QTest::newRow("an empty field")
        << QByteArray("1;2\n3;\n") << byNumber(2) << "Line 2: \"\" is not a number." << 2;
    QTest::newRow("two decimal commas")
        << QByteArray("1\n2,5,1\n") << byNumber(1, HistorySeparator::Blanks)
        << "Line 2: \"2,5,1\" is not a number." << 2;
    QTest::newRow("a long text is cut")
        << QByteArray("1 1\n2 ") + QByteArray(60, 'x') + "\n"
        << byNumber(2) << "Line 2: \"" + QString(40, 'x') + "...\" is not a number." << 2;
    QTest::newRow("a line without the column")
        << QByteArray("1;2\n3\n") << byNumber(2) << "Line 2 has no column 2." << 2;
    QTest::newRow("a column beyond the first data line")
        << QByteArray("t F\n1 2\n") << byNumber(3) << "Line 2 has 2 columns; column 3 was chosen."
        << 2;
    QTest::newRow("an unknown name") << QByteArray("t;F\n1;2\n") << byName("moment")
                                     << "No column of the header is named \"moment\"." << 0;
    QTest::newRow("column 0") << QByteArray("1\n") << byNumber(0)
                              << "The column number must be 1 or more." << 0;
    QTest::newRow("a lone decimal comma has one column")
        << QByteArray("1,5\n2,5\n") << byNumber(2) << "Line 1 has 1 column; column 2 was chosen."
        << 1;
    QTest::newRow("more commas after a lone decimal comma")
        << QByteArray("1,5\n2,5,7\n") << byNumber(1)
        << "Line 2: \"2,5,7\" is not a number (the first line of numbers is one value with a "
           "decimal comma, so the file is read as one column)."
        << 2;
    QTest::newRow("UTF-16 with its byte-order mark") << QByteArray("\xFF\xFE"
                                                                   "1\0\n\0"
                                                                   "2\0\n\0",
        10) << byNumber(1) << kUtf16 << 0;
    QTest::newRow("UTF-16 big-endian without a mark") << QByteArray("\0"
                                                                    "1\0\n\0"
                                                                    "2\0\n",
        8) << byNumber(1) << kUtf16 << 0;
    QTest::newRow("a header past the limit")
        << QByteArray("title\n").repeated(int(kHistoryMaxHeaderBytes / 6) + 1) + "1\n"
        << byNumber(1)
        << "The header is longer than 16777216 bytes: no line of numbers was found "
           "before that."
        << 0;
    QTest::newRow("a line longer than the limit")
        << QByteArray("1\n") + QByteArray(int(kHistoryMaxLineBytes) + 10, '7') + "\n"
        << byNumber(1) << "Line 2 is longer than 1048576 bytes." << 2;
}

void TestLoadHistory::errors()
{
    QFETCH(QByteArray, text);
    QFETCH(HistoryFormat, format);
    QFETCH(QString, message);
    QFETCH(int, line);
    try {
        readText(text.toStdString(), format);
        QFAIL("read");
    } catch (const HistoryError &e) {
        QCOMPARE(QString(e.what()), message);
        QCOMPARE(e.line(), std::uint64_t(line));
    }
}

void TestLoadHistory::preview_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("firstDataLine");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<HistorySeparator>("separator");

    const QByteArray rig = "Rig 2, 2024\ntime;force;moment\ns;kN;N m\n# run 4\n0;1,5;2\n1;2;3\n";
    QTest::newRow("names row, units row, comment")
        << rig << 10 << 6 << 5 << QStringList { "time", "force", "moment" }
        << HistorySeparator::Semicolon;
    // Three lines are shown; the names come from the header all the same.
    QTest::newRow("cut before the data")
        << rig << 3 << 3 << 5 << QStringList { "time", "force", "moment" }
        << HistorySeparator::Semicolon;
    QTest::newRow("names past 4 KiB") << namesLine(600) + "\n" + dataLine(600) << 10 << 2 << 2
                                      << channelNames(600) << HistorySeparator::Blanks;
    QTest::newRow("no header") << QByteArray("1 2\n3 4\n") << 10 << 2 << 1 << QStringList { "", "" }
                               << HistorySeparator::Blanks;
    QTest::newRow("header shorter than the data")
        << QByteArray("force\n1 2\n") << 10 << 2 << 2 << QStringList { "force", "" }
        << HistorySeparator::Blanks;
}

void TestLoadHistory::preview()
{
    QFETCH(QByteArray, text);
    QFETCH(int, maxLines);
    QFETCH(int, lines);
    QFETCH(int, firstDataLine);
    QFETCH(QStringList, names);
    QFETCH(HistorySeparator, separator);
    std::istringstream in(text.toStdString());
    const HistoryPreview p = PreviewHistory(in, std::size_t(maxLines));
    QCOMPARE(int(p.lines.size()), lines);
    // A line is shown up to 4096 bytes.
    QCOMPARE(QString::fromStdString(p.lines.front()), QString(text.split('\n').front().left(4096)));
    QCOMPARE(p.firstDataLine, std::uint64_t(firstDataLine));
    QCOMPARE(p.columnCount, int(names.size()));
    QStringList got;
    for (const std::string &n : p.names)
        got << QString::fromStdString(n);
    QCOMPARE(got, names);
    QCOMPARE(p.separator, separator);
}

// Short decimals take a quicker way than the general rule; both must give the same double, with a
// point or a decimal comma, on either side of 15 digits.
void TestLoadHistory::decimalsReadAsTheNumberRuleReadsThem()
{
    std::mt19937 rng(3);
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + int(rng() % 18);
        std::string t = rng() % 2 ? "-" : "";
        for (int d = 0; d < digits; ++d)
            t.push_back(char('0' + rng() % 10));
        const std::size_t point = rng() % (t.size() + 1);
        if (point >= (t[0] == '-' ? 1u : 0u))
            t.insert(point, ".");
        texts.push_back(t);
    }
    for (HistorySeparator separator : { HistorySeparator::Blanks, HistorySeparator::Semicolon }) {
        std::string text;
        for (std::string t : texts) {
            if (separator == HistorySeparator::Semicolon)
                std::replace(t.begin(), t.end(), '.', ',');
            text += t + '\n';
        }
        const Read r = readText(text, byNumber(1, separator));
        QCOMPARE(r.values.size(), texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::optional<double> expected = ReadNumber(texts[i]);
            QVERIFY(expected);
            QVERIFY2(std::bit_cast<std::uint64_t>(r.values[i])
                    == std::bit_cast<std::uint64_t>(*expected),
                texts[i].c_str());
        }
    }
}

// Several chunks, lines split at every chunk boundary, batches handed on as they fill.
// Every number, however long and with whatever exponent, is the double that strtod gives it
// (the C locale's point), or zero below the smallest double; one too large is no number.
void TestLoadHistory::numbersReadAsStrtodReadsThem()
{
    std::mt19937 rng(5);
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i) {
        std::string t = rng() % 3 == 0 ? "-" : (rng() % 5 == 0 ? "+" : "");
        const int digits = 1 + int(rng() % 30);
        for (int d = 0; d < digits; ++d)
            t.push_back(char('0' + rng() % 10));
        if (rng() % 2)
            t.insert(t.size() - rng() % digits, ".");
        if (rng() % 2)
            t += (rng() % 2 ? "e" : "E")
                + std::to_string(int(rng() % unsigned(640 - digits)) - 340);
        texts.push_back(t);
    }
    std::string text;
    for (const std::string &t : texts)
        text += t + '\n';
    const Read r = readText(text, byNumber(1));
    QCOMPARE(r.values.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const double expected = std::strtod(texts[i].c_str(), nullptr);
        QVERIFY(std::isfinite(expected)); // the exponents stay below overflow
        QVERIFY2(
            std::bit_cast<std::uint64_t>(r.values[i]) == std::bit_cast<std::uint64_t>(expected),
            texts[i].c_str());
    }
}

void TestLoadHistory::piecesReadAsTheStream_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<HistoryFormat>("format");
    std::mt19937 rng(9);
    QByteArray blanks = "Rig 2\ntime force\n";
    QByteArray semicolons = "t;F\n";
    for (int i = 0; i < 3000; ++i) {
        const QByteArray v = QByteArray::number(int(rng() % 20001) - 10000) + "."
            + QByteArray::number(int(rng() % 1000));
        blanks += (i % 11 == 0 ? "  " : "") + QByteArray::number(i) + " " + v
            + (i % 7 == 0 ? "\r\n" : "\n") + (i % 50 == 0 ? "# remark\n\n" : "");
        semicolons += QByteArray::number(i) + ";" + QByteArray(v).replace('.', ',') + "\n";
    }
    QTest::newRow("blanks, column 2") << blanks << byName("force");
    QTest::newRow("blanks, no last line end") << blanks.chopped(1) << byNumber(2);
    QTest::newRow("semicolons, decimal commas") << semicolons << byName("F");
    QTest::newRow("one column, shorter than a piece") << QByteArray("1\n-2\n3.5\n") << byNumber(1);
    // Lines longer than what a piece first reads past its end: long mantissas and runs of blanks.
    QByteArray longLines = "force\n";
    for (int i = 0; i < 40; ++i) {
        longLines += i % 2 ? QByteArray(5000 + 97 * i, ' ') + QByteArray::number(i) + "\n"
                           : "0." + QByteArray(3000 + 131 * i, '0') + "17e3010\r\n";
    }
    QTest::newRow("lines longer than a look-ahead") << longLines << byNumber(1);
}

// A file read in pieces on several threads hands on the stream's values in the stream's order
// and counts the same lines, wherever the pieces are cut.
void TestLoadHistory::piecesReadAsTheStream()
{
    QFETCH(QByteArray, text);
    QFETCH(HistoryFormat, format);
    const Read stream = readText(text.toStdString(), format);
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(text);
    file.flush();
    for (std::size_t pieceBytes : { 1, 7, 100, 4096, 1 << 20 }) {
        HistoryPieces pieces;
        pieces.threads = 3;
        pieces.pieceBytes = pieceBytes;
        std::vector<std::vector<double>> kept(HistoryPieceSlots(pieces.threads));
        std::vector<double> got;
        pieces.work = [&](std::size_t slot, std::span<const double> v) {
            kept[slot].assign(v.begin(), v.end());
        };
        pieces.join = [&](std::size_t slot) {
            got.insert(got.end(), kept[slot].begin(), kept[slot].end());
        };
        const HistoryReadStats stats
            = ReadHistoryFileInPieces(file.fileName().toStdString(), format, pieces);
        QCOMPARE(got, stream.values);
        QCOMPARE(stats.samples, stream.stats.samples);
        QCOMPARE(stats.lines, stream.stats.lines);
        QCOMPARE(stats.bytes, stream.stats.bytes);
        QCOMPARE(stats.column, stream.stats.column);
        QCOMPARE(stats.separator, stream.stats.separator);
    }
}

void TestLoadHistory::streamsAcrossChunks()
{
    std::string text = "index value\n";
    std::vector<double> expected;
    for (int i = 0; i < 100000 || text.size() < 3 * kHistoryChunkBytes + 12345; ++i) {
        const double v = (i % 1000) * 0.001 - (i % 7);
        expected.push_back(v);
        text += std::to_string(i) + ' ' + std::to_string(v) + (i % 3 ? "\n" : "\r\n");
    }
    for (auto &v : expected)
        v = std::stod(std::to_string(v));
    std::vector<double> got;
    std::size_t largestBatch = 0;
    std::istringstream in(text);
    const HistoryReadStats stats = ReadHistory(in, byName("value"), [&](std::span<const double> v) {
        largestBatch = std::max(largestBatch, v.size());
        got.insert(got.end(), v.begin(), v.end());
    });
    QCOMPARE(got, expected);
    QCOMPARE(stats.samples, std::uint64_t(expected.size()));
    QCOMPARE(stats.lines, std::uint64_t(expected.size() + 1));
    QVERIFY(largestBatch < expected.size() / 4);
}

void TestLoadHistory::progressAndCancel()
{
    const std::string text = std::string(3 * kHistoryChunkBytes, '\n') + "1\n2\n";
    std::vector<std::uint64_t> seen;
    ReadControl control;
    control.progress = [&](std::uint64_t done, std::uint64_t total) {
        QCOMPARE(total, std::uint64_t(text.size()));
        seen.push_back(done);
    };
    {
        std::istringstream in(text);
        ReadHistory(
            in, byNumber(1), [](std::span<const double>) {}, control, text.size());
    }
    QVERIFY(seen.size() >= 3);
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QCOMPARE(seen.back(), std::uint64_t(text.size()));

    std::atomic<bool> cancel { false };
    control.cancel = &cancel;
    control.progress = [&](std::uint64_t, std::uint64_t) { cancel = true; };
    std::size_t received = 0;
    std::istringstream in(text);
    QVERIFY_THROWS_EXCEPTION(HistoryCancelled,
        ReadHistory(
            in, byNumber(1), [&](std::span<const double> v) { received += v.size(); }, control));
    QCOMPARE(received, std::size_t(0));
}

void TestLoadHistory::files()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("force\n1\n2\n");
    file.flush();
    std::vector<double> got;
    const auto sink = [&](std::span<const double> v) { got.insert(got.end(), v.begin(), v.end()); };
    ReadHistoryFile(file.fileName().toStdString(), byName("force"), sink);
    QCOMPARE(got, (std::vector<double> { 1, 2 }));

    std::FILE *f = std::fopen(file.fileName().toLocal8Bit().constData(), "rb");
    QVERIFY(f);
    got.clear();
    ReadHistory(f, byNumber(1), sink);
    std::fclose(f);
    QCOMPARE(got, (std::vector<double> { 1, 2 }));

    const HistoryPreview p = PreviewHistoryFile(file.fileName().toStdString(), 5);
    QCOMPARE(p.names, std::vector<std::string> { "force" });

    QTemporaryDir dir;
    try {
        ReadHistoryFile(dir.path().toStdString(), byNumber(1), sink);
        QFAIL("read a folder");
    } catch (const HistoryError &e) {
        QCOMPARE(QString(e.what()), "\"" + dir.path() + "\" is not a regular file.");
    }
    try {
        ReadHistoryFile((dir.path() + "/none.txt").toStdString(), byNumber(1), sink);
        QFAIL("read a missing file");
    } catch (const HistoryError &e) {
        QCOMPARE(QString(e.what()), "The file \"" + dir.path() + "/none.txt\" does not exist.");
    }
}

void TestLoadHistory::chosenColumn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<EnteredIn>("place");
    QTest::addColumn<int>("column"); // 0: none
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");
    const auto dialog = EnteredIn::Dialog;
    const auto cli = EnteredIn::CommandLine;
    const QString inDialog = "Choose the column by its number or its header name.";
    const QString onCli = "--column takes a column number from 1 to 999999, or a header name";

    QTest::newRow("a number in the dialog") << "2" << dialog << 2 << ""
                                            << "";
    QTest::newRow("a number on the command line") << "2" << cli << 2 << ""
                                                  << "";
    QTest::newRow("a name in the dialog") << "force" << dialog << 0 << "force"
                                          << "";
    QTest::newRow("a name on the command line") << "force" << cli << 0 << "force"
                                                << "";
    QTest::newRow("digits among letters are a name") << "12abc" << dialog << 0 << "12abc"
                                                     << "";
    QTest::newRow("nothing typed in the dialog") << "" << dialog << 0 << "" << inDialog;
    QTest::newRow("no column on the command line is column 1") << "" << cli << 1 << ""
                                                               << "";
    QTest::newRow("column 0 in the dialog") << "0" << dialog << 0 << "" << inDialog;
    QTest::newRow("column 0 on the command line") << "0" << cli << 0 << "" << onCli;
    QTest::newRow("a sign in the dialog") << "+3" << dialog << 3 << ""
                                          << "";
    QTest::newRow("a negative number in the dialog") << "-1" << dialog << 0 << "" << inDialog;
    QTest::newRow("the smallest int in the dialog")
        << "-2147483648" << dialog << 0 << "" << inDialog;
    QTest::newRow("a sign on the command line is a name") << "+3" << cli << 0 << "+3"
                                                          << "";
    QTest::newRow("a minus on the command line is a name") << "-1" << cli << 0 << "-1"
                                                           << "";
    QTest::newRow("leading zeros in the dialog") << "0000003" << dialog << 3 << ""
                                                 << "";
    QTest::newRow("six digits on the command line") << "000003" << cli << 3 << ""
                                                    << "";
    QTest::newRow("seven digits on the command line") << "0000003" << cli << 0 << "" << onCli;
    QTest::newRow("the largest column on the command line") << "999999" << cli << 999999 << ""
                                                            << "";
    QTest::newRow("past the largest on the command line") << "1000000" << cli << 0 << "" << onCli;
    QTest::newRow("the largest int in the dialog") << "2147483647" << dialog << 2147483647 << ""
                                                   << "";
    QTest::newRow("past an int in the dialog is a name")
        << "2147483648" << dialog << 0 << "2147483648"
        << "";
}

void TestLoadHistory::chosenColumn()
{
    QFETCH(QString, text);
    QFETCH(EnteredIn, place);
    QFETCH(int, column);
    QFETCH(QString, name);
    QFETCH(QString, refusal);

    const ColumnChoice choice = ChooseHistoryColumn(text.toStdString(), place);
    QCOMPARE(QString::fromStdString(choice.refusal), refusal);
    QCOMPARE(choice.format.has_value(), refusal.isEmpty());
    if (!choice.format)
        return;
    QCOMPARE(QString::fromStdString(choice.format->columnName), name);
    if (name.isEmpty())
        QCOMPARE(choice.format->column, column);
    QCOMPARE(choice.format->separator, HistorySeparator::Auto);
}

QTEST_GUILESS_MAIN(TestLoadHistory)
#include "tst_loadhistory.moc"
