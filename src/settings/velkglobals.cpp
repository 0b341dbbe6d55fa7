#include "velkglobals.h"

namespace VelkGlobals {

QString domicile;
qint32 receiptNumber = 0;
QStringList overlapReleaseTime;

} // namespace VelkGlobals
