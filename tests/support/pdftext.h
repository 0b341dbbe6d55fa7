#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace velktest {

// The text of a PDF file as poppler's pdftotext lays it out, pages
// separated by form feeds; empty when the file cannot be read.
inline QString pdfText(const QString &file)
{
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!run.waitForFinished(30000) || run.exitCode() != 0)
        return {};
    return QString::fromUtf8(run.readAllStandardOutput());
}

// The fonts a PDF file embeds, as poppler's pdffonts lists them.
inline QString pdfFonts(const QString &file)
{
    QProcess run;
    run.start(QStringLiteral("pdffonts"), {file});
    if (!run.waitForFinished(30000) || run.exitCode() != 0)
        return {};
    return QString::fromUtf8(run.readAllStandardOutput());
}

} // namespace velktest
