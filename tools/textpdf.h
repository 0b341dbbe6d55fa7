#pragma once

#include <QByteArray>
#include <QStringList>

// A PDF of plain text for the tools' peers (the demo's hotel list): a title
// and lines of printable ASCII (anything else shows as "?") in Helvetica on
// as many Letter pages as they need, written by hand so that the tools stay
// free of the GUI library.
namespace TextPdf {

QByteArray pdfOf(const QString &title, const QStringList &lines);

} // namespace TextPdf
