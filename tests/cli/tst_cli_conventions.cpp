// vizo-cli's conventions as a user meets them: commands that name themselves, messages that
// name the program, a help that lines up, "-" for standard input, refusals in the log beside
// JSON and CSV, and report dates in the window's format.
#include "CliRun.h"
#include "Files.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestCliConventions : public QObject, private ScratchFolder {
    Q_OBJECT

private slots:
    void initTestCase();
    void unknownCommand_data();
    void unknownCommand();
    void everyMessageNamesTheProgram_data();
    void everyMessageNamesTheProgram();
    void helpOptionsLineUp_data();
    void helpOptionsLineUp();
    void rainflowFromStandardInput();
    void reportOverItsInput_data();
    void reportOverItsInput();
    void refusalsAlsoOnStandardError_data();
    void refusalsAlsoOnStandardError();
    void reportDateAsTheWindowWritesIt_data();
    void reportDateAsTheWindowWritesIt();
};

namespace {

// The example history of ASTM E1049-85's rainflow counting.
const QByteArray kAstm = "-2\n1\n-3\n5\n-1\n3\n-4\n4\n-2\n";

QJsonObject objectOf(const QByteArray &out) { return QJsonDocument::fromJson(out).object(); }

QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestCliConventions::initTestCase()
{
    QVERIFY(m_dir.isValid());
    write("astm.txt", kAstm);
    saveReport(path("case.txt"), defaultCase());
}

void TestCliConventions::unknownCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    const QByteArray commands
        = "; the commands are calc and rainflow (vizo-cli --help tells more)\n";
    QTest::newRow("help as a word")
        << QStringList { "help" } << "vizo-cli: \"help\" is no command" + commands;
    QTest::newRow("a misspelt command") << QStringList { "frobnicate", "x.txt" }
                                        << "vizo-cli: \"frobnicate\" is no command" + commands;
    QTest::newRow("none at all") << QStringList {} << "vizo-cli: no command given" + commands;
}

void TestCliConventions::unknownCommand()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    const Run r = cli(arguments);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.err, message);
}

void TestCliConventions::everyMessageNamesTheProgram_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("an unknown option") << QStringList { "calc", "--xml", "-" } << 2;
    QTest::newRow("a value out of range") << QStringList { "rainflow", "--levels", "30", "x" } << 2;
    QTest::newRow("a choice not offered")
        << QStringList { "rainflow", "--residue", "third", "x" } << 2;
    QTest::newRow("no history") << QStringList { "rainflow" } << 2;
    QTest::newRow("no FILE") << QStringList { "calc" } << 2;
    QTest::newRow("no threads") << QStringList { "calc", "-j", "0", "-" } << 2;
    QTest::newRow("JSON and CSV") << QStringList { "calc", "--json", "--csv", "-" } << 2;
    QTest::newRow("a list that is not there")
        << QStringList { "calc", "--files-from", "/nonexistent/list" } << 2;
    QTest::newRow("a negative gate") << QStringList { "rainflow", "--gate", "-1", "x" } << 2;
    QTest::newRow("a missing file") << QStringList { "calc", "/nonexistent/case.txt" } << 1;
    QTest::newRow("a missing history") << QStringList { "rainflow", "/nonexistent/h.txt" } << 1;
}

void TestCliConventions::everyMessageNamesTheProgram()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    const Run r = cli(arguments);
    QCOMPARE(r.status, status);
    const QList<QByteArray> lines = linesOf(r.err);
    QVERIFY(!lines.isEmpty());
    for (const QByteArray &line : lines)
        QVERIFY2(line.startsWith("vizo-cli: "), line.constData());
    QVERIFY2(!r.err.contains("Run with"), r.err.constData());
}

void TestCliConventions::helpOptionsLineUp_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("the program") << QStringList { "--help" };
    QTest::newRow("calc") << QStringList { "calc", "--help" };
    QTest::newRow("rainflow") << QStringList { "rainflow", "--help" };
}

void TestCliConventions::helpOptionsLineUp()
{
    QFETCH(QStringList, arguments);
    const Run r = cli(arguments);
    QCOMPARE(r.status, 0);
    const QList<QByteArray> lines = r.out.split('\n');
    const qsizetype first = lines.indexOf("OPTIONS") + 1;
    QVERIFY(first > 0);
    // Each option: four blanks, its names and value, the description from column 31; a name too
    // long for that has the description on the next line, at the same column.
    const QRegularExpression option(QStringLiteral("^    (-\\S.*|FILE.*)$"));
    const QRegularExpression value(QStringLiteral("^[A-Za-z][A-Za-z|]*$"));
    constexpr int kColumn = 30;
    const auto describedAt = [](const QString &line) {
        return line.size() > kColumn && line.at(kColumn - 1) == QLatin1Char(' ')
            && line.at(kColumn) != QLatin1Char(' ');
    };
    int options = 0;
    for (qsizetype i = first; i < lines.size() && !lines[i].isEmpty(); ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        QVERIFY2(option.match(line).hasMatch(), qPrintable(line));
        QString names = line.left(kColumn).trimmed();
        if (!describedAt(line)) {
            names = line.trimmed();
            const QString next = QString::fromUtf8(lines.value(++i));
            QVERIFY2(describedAt(next) && next.left(kColumn).trimmed().isEmpty(),
                qPrintable(line + "\n" + next));
        }
        // "-j, --jobs N": names joined by ", ", then at most the value's name.
        const QStringList parts = names.split(QLatin1Char(' '));
        for (const QString &part : parts.mid(1))
            QVERIFY2(part.startsWith(QLatin1Char('-')) || value.match(part).hasMatch()
                    || part == QLatin1String("..."),
                qPrintable(names));
        QVERIFY2(!names.contains(QLatin1Char(':')), qPrintable(names));
        ++options;
    }
    QVERIFY(options >= 2);
    QVERIFY(r.out.contains("    -h, --help "));
}

void TestCliConventions::rainflowFromStandardInput()
{
    const QStringList options = { "rainflow", "--json", "--levels", "9", "--residue", "half" };
    const Run fromFile = cli(options + QStringList { path("astm.txt") });
    const Run fromInput = cli(options + QStringList { "-" }, kAstm);
    QCOMPARE(fromInput.status, 0);
    QCOMPARE(fromInput.err, QByteArray());
    QJsonObject file = objectOf(fromFile.out);
    QJsonObject input = objectOf(fromInput.out);
    QCOMPARE(input["file"].toString(), QStringLiteral("-"));
    file.remove("file");
    input.remove("file");
    QCOMPARE(input, file);
    QVERIFY(input["cycles"].toDouble() > 0);

    // And into a report, as from a file.
    const QString out = path("from-input.txt");
    const Run report = cli({ "rainflow", "--report", out, "-" }, kAstm);
    QCOMPARE(report.status, 0);
    QCOMPARE(cli({ "calc", "--json", out }).status, 0);
}

void TestCliConventions::reportOverItsInput_data()
{
    QTest::addColumn<QString>("report"); // a file name of the folder, copied from astm.txt
    QTest::addColumn<QStringList>("arguments"); // after rainflow --report REPORT
    QTest::addColumn<QString>("input"); // fed to standard input from this file, if any
    QTest::addColumn<QString>("message");
    QTest::newRow("the history itself")
        << "h1.txt" << QStringList { "h1.txt" } << QString() << "is the load history";
    QTest::newRow("the history by another name")
        << "h2.txt" << QStringList { "./h2.txt" } << QString() << "is the load history";
    QTest::newRow("the history on standard input") << "h3.txt" << QStringList { "-" } << "h3.txt"
                                                   << "is the load history";
    QTest::newRow("the case it is made from")
        << "case.txt" << QStringList { "--case", "case.txt", "astm.txt" } << QString()
        << "is the --case report";
}

void TestCliConventions::reportOverItsInput()
{
    QFETCH(QString, report);
    QFETCH(QStringList, arguments);
    QFETCH(QString, input);
    QFETCH(QString, message);
    if (report != QLatin1String("case.txt")) {
        QFile::remove(path(report));
        QVERIFY(QFile::copy(path("astm.txt"), path(report)));
    }
    const QByteArray before = fileBytes(path(report));
    QStringList absolute;
    for (const QString &argument : arguments)
        absolute += argument.endsWith(QLatin1String(".txt")) ? path(argument) : argument;
    const QStringList command = QStringList { "rainflow", "--report", path(report) } + absolute;
    // Standard input from the file itself, as the shell's "<" gives it.
    const Run r = input.isEmpty() ? cli(command)
                                  : run(QStringLiteral("sh"),
                                      QStringList { "-c", "f=$1; shift; exec \"$@\" < \"$f\"", "sh",
                                          path(input), QStringLiteral(VIZO_CLI) }
                                          + command);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.startsWith("vizo-cli: --report ") && r.err.contains(message.toUtf8()),
        r.err.constData());
    QCOMPARE(fileBytes(path(report)), before);
}

void TestCliConventions::refusalsAlsoOnStandardError_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("JSON") << "--json";
    QTest::newRow("CSV") << "--csv";
    QTest::newRow("table") << "";
}

void TestCliConventions::refusalsAlsoOnStandardError()
{
    QFETCH(QString, format);
    QStringList options = { "calc" };
    if (!format.isEmpty())
        options += format;
    // One line on standard error for each refused input, in input order; none for the others.
    const Run files = cli(options
        + QStringList {
            path("case.txt"), path("missing.txt"), path("astm.txt"), path("case.txt") });
    QCOMPARE(files.status, 1);
    const QList<QByteArray> fileLines = linesOf(files.err);
    QCOMPARE(fileLines.size(), 2);
    QCOMPARE(fileLines[0],
        "vizo-cli: " + path("missing.txt").toUtf8()
            + ": it cannot be opened: No such file or directory");
    QVERIFY2(fileLines[1].startsWith("vizo-cli: " + path("astm.txt").toUtf8() + ": "),
        fileLines[1].constData());

    const Run lines = cli(options + QStringList { "-" },
        "{}\n{\"x\":1}\n{}\n{\"name\":\"n\",\"y\":2}\n{\"EnduranceLimit\":-5}\n");
    QCOMPARE(lines.status, 1);
    const QList<QByteArray> lineErrors = linesOf(lines.err);
    QCOMPARE(lineErrors.size(), 3);
    QCOMPARE(lineErrors[0], QByteArray("vizo-cli: line 2: unknown key \"x\""));
    QCOMPARE(lineErrors[1], QByteArray("vizo-cli: line 4 (n): unknown key \"y\""));
    // A value the entry field would refuse.
    QVERIFY2(lineErrors[2].startsWith("vizo-cli: line 5: EnduranceLimit"), lineErrors[2]);

    if (format == QLatin1String("--json")) {
        const Run rainflow = cli({ "rainflow", "--json", path("missing.txt") });
        QCOMPARE(rainflow.status, 1);
        QVERIFY(objectOf(rainflow.out).contains("error"));
        QCOMPARE(linesOf(rainflow.err).size(), 1);
        QVERIFY(rainflow.err.startsWith("vizo-cli: " + path("missing.txt").toUtf8() + ": "));
    }
}

void TestCliConventions::reportDateAsTheWindowWritesIt_data()
{
    QTest::addColumn<QString>("locale");
    for (const char *name : { "C.UTF-8", "POSIX", "en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8",
             "en_GB.UTF-8", "sv_SE.UTF-8", "cs_CZ.UTF-8", "pl_PL.UTF-8" })
        QTest::newRow(name) << name;
}

void TestCliConventions::reportDateAsTheWindowWritesIt()
{
    // The window's Save to file writes the date of the locale's short format as QLocale has it.
    QFETCH(QString, locale);
    const QString folder = path("dated-" + locale);
    const QDate before = QDate::currentDate();
    const Run r = cli({ "calc", "--report", folder, "-" }, "{\"name\":\"dated.txt\"}\n", locale);
    const QDate after = QDate::currentDate();
    QCOMPARE(r.status, 0);
    const QList<QByteArray> report = fileBytes(QDir(folder).filePath("dated.txt")).split('\n');
    QVERIFY(report.size() > 5);
    const QString line = QString::fromLatin1(report[4]);
    QVERIFY2(line.startsWith(QLatin1String("  Date - ")), qPrintable(line));
    const QString date = line.mid(9, line.indexOf(QLatin1String("         Time")) - 9);
    const QLocale window(locale);
    QVERIFY2(date == window.toString(before, QLocale::ShortFormat)
            || date == window.toString(after, QLocale::ShortFormat),
        qPrintable(date + " / " + window.toString(before, QLocale::ShortFormat)));
}

QTEST_GUILESS_MAIN(TestCliConventions)
#include "tst_cli_conventions.moc"
