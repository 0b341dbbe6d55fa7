#pragma once

#include <QStringList>

namespace sortprefs {

// The offered sort keys that the chosen ones leave for "List", in their
// order: each chosen key takes out one offered key of the same letters in
// any case; a chosen key that is not offered takes out none.
QStringList keysNotChosen(const QStringList &chosen);

} // namespace sortprefs
