#pragma once
// Text of files the tests write, read back by the outside tools a user would use.
#include <QProcess>
#include <QString>
#include <QStringList>

// The text of a PDF as `pdftotext -layout` lays it out; empty when it cannot be read.
inline QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The lines of a PDF's text that hold something.
inline QStringList pdfLines(const QString &pdf)
{
    QStringList lines;
    for (const QString &line : pdfText(pdf).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line;
    }
    return lines;
}
