// A folder of saved reports through calc gives, byte for byte, the JSON lines and the CSV that
// earlier versions gave for it (the golden files beside this test), on one thread and on many:
// 16 cases of the four damage types, each of 20 levels on both sides of the endurance limit.
#include "CliRun.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCliFolderOutput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_folder = m_dir.filePath("reports");
        const QByteArray cases = fileBytes(QFINDTESTDATA("folder-cases.jsonl"));
        QVERIFY(!cases.isEmpty());
        const Run saved = cli({ "calc", "--json", "--report", m_folder, "-" }, cases);
        QCOMPARE(saved.status, 0);
    }

    void sameOutputAsBefore_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("jobs");
        QTest::addColumn<QString>("golden");
        QTest::newRow("JSON, one thread") << "--json"
                                          << "1"
                                          << "folder-output.jsonl";
        QTest::newRow("JSON, four threads") << "--json"
                                            << "4"
                                            << "folder-output.jsonl";
        QTest::newRow("CSV, one thread") << "--csv"
                                         << "1"
                                         << "folder-output.csv";
    }

    void sameOutputAsBefore()
    {
        QFETCH(QString, format);
        QFETCH(QString, jobs);
        QFETCH(QString, golden);
        const Run r = cli({ "calc", format, "-j", jobs, m_folder });
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        // The golden files name the folder FOLDER.
        QByteArray out = r.out;
        out.replace((m_folder + "/").toUtf8(), "FOLDER/");
        const QByteArray expected = fileBytes(QFINDTESTDATA(golden));
        QVERIFY(!expected.isEmpty());
        if (out != expected) {
            // The first line that differs, rather than two texts of some 60 kB.
            const QList<QByteArray> actualLines = out.split('\n');
            const QList<QByteArray> expectedLines = expected.split('\n');
            for (qsizetype n = 0; n < std::min(actualLines.size(), expectedLines.size()); ++n)
                QCOMPARE(actualLines[n], expectedLines[n]);
            QCOMPARE(actualLines.size(), expectedLines.size());
        }
    }

private:
    QTemporaryDir m_dir;
    QString m_folder;
};

QTEST_GUILESS_MAIN(TestCliFolderOutput)
#include "tst_cli_folder_output.moc"
