/*
 * Builds the names of unheld folders and reads the maker's record back out of them, so the pattern
 * and the expression must change together.
 */
#include "unheld.h"

#include <QRegularExpression>

#include "maker.h"

namespace velk {

QString unheldPattern()
{
    const QString record = thisMakerRecord();
    if (record.isEmpty())
        return QStringLiteral(".velk-unheld-XXXXXX");
    return QStringLiteral(".velk-unheld-") + record + QStringLiteral(".XXXXXX");
}

QString unheldMaker(const QString &name)
{
    static const QRegularExpression recorded(QRegularExpression::anchoredPattern(
        QStringLiteral("\\.velk-unheld-(") + makerRecordPattern() +
        QStringLiteral(")\\.[A-Za-z0-9]{6}")));
    // Without a match the capture is a null string, which unheldMakerGone answers with false.
    return recorded.match(name).captured(1);
}

bool unheldMakerGone(const QString &name)
{
    const QString record = unheldMaker(name);
    return !record.isEmpty() && makerRecordEnded(record);
}

} // namespace velk
