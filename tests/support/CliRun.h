// Runs vizo-cli as a user does, for the command-line tests; VIZO_CLI is the program's path.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <initializer_list>

struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// A stuck program fails its run (status -1) instead of hanging the test.
inline Run run(const QString &program, const QStringList &arguments, const QByteArray &input = {},
    const QString &locale = {})
{
    QProcess p;
    if (!locale.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), locale);
        p.setProcessEnvironment(environment);
    }
    p.start(program, arguments);
    Run r;
    if (!p.waitForStarted())
        return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

inline Run cli(
    const QStringList &arguments, const QByteArray &input = {}, const QString &locale = {})
{
    return run(QStringLiteral(VIZO_CLI), arguments, input, locale);
}

inline QList<QByteArray> linesOf(const QByteArray &out)
{
    QList<QByteArray> lines = out.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

inline QList<QJsonObject> objectsOf(const QByteArray &out)
{
    QList<QJsonObject> objects;
    for (const QByteArray &line : linesOf(out))
        objects.push_back(QJsonDocument::fromJson(line).object());
    return objects;
}

inline QByteArray jsonLines(const QList<QJsonObject> &cases)
{
    QByteArray input;
    for (const QJsonObject &c : cases)
        input += QJsonDocument(c).toJson(QJsonDocument::Compact) + '\n';
    return input;
}

inline QJsonArray numbers(std::initializer_list<double> values)
{
    QJsonArray array;
    for (double v : values)
        array.append(v);
    return array;
}
