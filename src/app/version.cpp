/*
 * Returns VELK_VERSION, which must be a string literal for QStringLiteral.
 */
#include "app/version.h"

namespace velk {

QString versionText()
{
    return QStringLiteral(VELK_VERSION);
}

} // namespace velk
