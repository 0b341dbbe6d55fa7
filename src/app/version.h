#pragma once

#include <QString>

namespace velk {

// The program's version as the build gives it ("1.6.7"): set on the
// application at start, shown by About and compared by the update check.
QString versionText();

} // namespace velk
