#pragma once

#include <QString>
#include <QStringList>

class app;

namespace velktest {

// What the next start of Velk opened, as the pilot sees it.
struct NextStart
{
    QString month;           // the package the main window opened; empty when none
    qsizetype lines = 0;     // its lines
    QStringList hotelHeader; // the header of the hotel file it read, "key=value"
    QStringList said;        // the messages it showed
};

// Starts Velk again on the test profile, its settings naming `lastPackage`
// as the last one opened and the network away (nothing is checked for
// online), and closes every window again.
NextStart startAgain(app &application, const QString &lastPackage);

} // namespace velktest
