/*
 * Picks a fixed-pitch font from the families the machine really offers. fixedPitchFamily()
 * searches whatever list and test it is given; fixedPitchFont() supplies the font database and
 * builds a plain font from the result.
 */
#include "widgets/fixedfont.h"

#include <QFontDatabase>

namespace velk {

QString fixedPitchFamily(const QStringList &preferred, const QStringList &families,
                         const std::function<bool(const QString &)> &isFixedPitch)
{
    QStringList wanted = preferred;
    wanted.append(QString::fromLatin1(kInstalledFixedPitchFamily));
    // Wanted names form the outer loop, so their order wins over the order of the database.
    for (const QString &name : std::as_const(wanted)) {
        for (const QString &family : families) {
            if (family.compare(name, Qt::CaseInsensitive) == 0 && isFixedPitch(family))
                return family;
        }
    }
    for (const QString &family : families) {
        if (isFixedPitch(family))
            return family;
    }
    return {};
}

QFont fixedPitchFont(const QStringList &preferred)
{
    const QString family =
        fixedPitchFamily(preferred, QFontDatabase::families(),
                         [](const QString &name) { return QFontDatabase::isFixedPitch(name); });
    // An empty name must not reach QFont(family), which could resolve to a proportional face.
    QFont font =
        family.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont(family);
    font.setStyleHint(QFont::TypeWriter);
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}

} // namespace velk
