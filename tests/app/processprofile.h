#pragma once

#include <QProcessEnvironment>
#include <QString>

#include "packagegen.h"

namespace WebBidService {
class Server;
}

namespace velktest {

class FuseDisk;

// A package of the demo month of today, of the size the web bid service
// gives: 12 pairings, 8 lines.
PackageGen::Options demoMonthPackage();

// Makes the demo profile of today's month at `profile` without its FTP
// folder (no FTP server serves it): answers the month's package folder, or
// nothing with `failure` saying why.
QString prepareDemoMonth(const QString &profile, QString &failure);

// The environment of a Velk run as a program of its own on the profile at
// `profile`: its home, settings, data and run-time folder there, no screen,
// no leak report.
QProcessEnvironment profileEnvironment(const QString &profile);

// Points the maker's services in the settings of the profile at `profile`
// at this machine's: the FTP server's account and the web bid service.
// Answers whether the settings were saved.
bool useLocalServices(const QString &profile, const WebBidService::Server &service);

// Copies the files under `from` (hidden ones too) to the same places under
// `to`.
void copyTree(const QString &from, const QString &to);

// Puts the demo month of `profile` on `disk`, linked in under its name, as a
// pilot keeps his months on a network disk; "Sort Order" there holds
// `sortOrder`. Answers the month's folder, empty when it could not.
QString monthOnDisk(const QString &profile, const FuseDisk &disk, const QByteArray &sortOrder);

// A copy of the program at `program` in the folder `folder`, where the
// pilot (user 65534) can reach and run it: the build may lie in a folder
// only root may enter (a checkout made under mktemp -d). Answers its path,
// empty when it could not be made so.
QString programForThePilot(const QString &program, const QString &folder);

// Whether the process `pid` holds `signal` for a thread of its own to take,
// as the system tells it: from the first line of a Velk's main on, a
// request to end reaches it.
bool holdsSignal(qint64 pid, int signal);

} // namespace velktest
