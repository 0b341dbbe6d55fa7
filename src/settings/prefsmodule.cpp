#include "prefsmodule.h"

namespace prefsModule {

QList<velk::Date> myOverlapDates;
QStringList myAirportCode;
QStringList myCityName;

} // namespace prefsModule
