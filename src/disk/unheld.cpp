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

bool unheldMakerGone(const QString &name)
{
    static const QRegularExpression recorded(QRegularExpression::anchoredPattern(
        QStringLiteral("\\.velk-unheld-(") + makerRecordPattern() +
        QStringLiteral(")\\.[A-Za-z0-9]{6}")));
    const QRegularExpressionMatch record = recorded.match(name);
    return record.hasMatch() && makerRecordEnded(record.capturedView(1));
}

} // namespace velk
