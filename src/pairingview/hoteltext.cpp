#include "hoteltext.h"

namespace hoteltext {

namespace {

// The hotel file writes the mark in lower case; a hotel whose name holds
// "Trans" (a "Transit Inn") is not split.
const QString kTrans = QStringLiteral("trans");
const QString kTransBlank = QStringLiteral("trans ");

} // namespace

GridLines gridLines(const QString &text)
{
    const qsizetype at = text.indexOf(kTrans);
    if (at < 1)
        return {text, QString(), false};
    GridLines lines;
    lines.hasTransport = true;
    lines.hotel = text.left(at).trimmed();
    // The transport text runs from the first "trans " to the next one; a
    // "trans" never followed by a blank leaves it empty.
    const qsizetype from = text.indexOf(kTransBlank);
    if (from >= 0) {
        const qsizetype start = from + kTransBlank.size();
        const qsizetype next = text.indexOf(kTransBlank, start);
        lines.transport = text.mid(start, next < 0 ? -1 : next - start).trimmed();
    }
    return lines;
}

QString hotelPart(const QString &text)
{
    return gridLines(text).hotel;
}

QStringList printedLines(const QString &text)
{
    if (text.size() <= kPrintedLineLength)
        return {text};
    // A text that begins with "trans" has no description to split off.
    const qsizetype at = text.indexOf(kTrans);
    if (at < 1)
        return {text};
    return {text.left(at), text.mid(at)};
}

QString findHotelIndex(const QString &entry, qsizetype n)
{
    const QStringList fields = entry.split(u',');
    return n >= 1 && n <= fields.size() ? fields.at(n - 1) : QString();
}

} // namespace hoteltext
