#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "framework/date.h"

// The settings globals, filled from the settings file at start-up and
// written back by the settings windows.
namespace prefsModule {

// The nine dates of the month-end overlap: the last six days of the month
// and the first three of the next.
extern QList<velk::Date> myOverlapDates;
// The station table: codes and their city names, parallel lists.
extern QStringList myAirportCode;
extern QStringList myCityName;

} // namespace prefsModule
